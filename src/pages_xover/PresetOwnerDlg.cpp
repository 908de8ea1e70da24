/*
 * Builds the lock dialog and keeps its controls in step with one state object. A click on a toggle
 * or channel button changes the state directly, while the strips report their changes as messages,
 * which OnMessage turns into a spread to linked channels. Most changes end in Refresh, which reads
 * the controls' values back from the state, since one lock can alter what several controls show.
 * The build methods must therefore have filled the pointer arrays before the first Refresh.
 */
#include "pages_xover/PresetOwnerDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/IconToggleButton.h"
#include "controls/RouteSelector.h"
#include "controls/StateButton.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellDeviceState.h"
#include "pages_xover/TrellPageMessages.h"
#include "pages_xover/strips/TrellInputLockStrip.h"
#include "pages_xover/strips/TrellLockButton.h"
#include "pages_xover/strips/TrellOutputLockStrip.h"

namespace {
using Change = CPresetOwnerState::Change;
using GlobalLock = CPresetOwnerState::GlobalLock;

constexpr int INPUT_TOP = 12;
constexpr int INPUT_ROW = 34;
constexpr int OUTPUT_TOP = 160;
constexpr int OUTPUT_ROW = 30;
constexpr int GLOBAL_TOP = 408;

// Translates a strip's message into the kind of change to spread. Other messages give no value,
// which lets OnMessage ignore them without a refresh.
std::optional<Change> ChangeOf(std::uint32_t message) {
    switch (message) {
        case UWM_STRIP_DELAY:
            return Change::Delay;
        case UWM_STRIP_EQ:
            return Change::EQ;
        case UWM_STRIP_PARAMETRIC:
            return Change::Parametric;
        case UWM_STRIP_SHELVING:
            return Change::Shelving;
        case UWM_STRIP_HPLP:
            return Change::HpLp;
        case UWM_STRIP_GAIN:
            return Change::Gain;
        case UWM_STRIP_LIMITER:
            return Change::Limiter;
        case UWM_STRIP_POLARITY:
            return Change::Polarity;
        case UWM_STRIP_MUTE:
            return Change::Mute;
        case UWM_STRIP_LOCK_TOGGLED:
            return Change::LockToggled;
        case UWM_STRIP_OUTPUT_MODE:
            return Change::OutputMode;
        default:
            return std::nullopt;
    }
}
}  // namespace

// The device is read during construction and its pointer is not kept, so it must not be null here,
// but later edits do not touch it. Refresh comes last because it uses the controls made by the
// three build methods.
CPresetOwnerDlg::CPresetOwnerDlg(CTrellDevice* device, QWidget* parent)
    : MessageWindow<QDialog>(parent),
      state_(*device),
      inputCount_(device->GetInputCount()),
      outputCount_(device->GetOutputCount()) {
    setWindowTitle("Preset Owner");
    setFixedSize(720, 520);
    BuildInputs(*device);
    BuildOutputs(*device);
    BuildGlobals();
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    ok->setDefault(true);
    ok->setGeometry(520, 480, 80, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    cancel->setGeometry(610, 480, 80, 26);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    Refresh();
}

void CPresetOwnerDlg::accept() {
    // The base accept closes the dialog, so it runs only after the commit returned true or when
    // none is set.
    if (!commit_ || commit_()) QDialog::accept();
}

// The parent owns the toggle. Its object name is the decimal control id, by which it can be found
// among the dialog's children.
CIconToggleButton* CPresetOwnerDlg::AddToggle(int id, int x, int y) {
    auto* toggle = new CIconToggleButton(this);
    toggle->SubclassWithIcons(id, 305, 306);
    toggle->setObjectName(QString::number(id));
    toggle->setGeometry(x, y, 16, 16);
    return toggle;
}

// Makes a row for each possible input, also for those the device lacks, and hides the surplus. The
// arrays thus hold no null pointers, and Refresh can walk them without checks.
void CPresetOwnerDlg::BuildInputs(const CTrellDevice& device) {
    const CTrellDeviceState* deviceState = device.GetTrellState();
    for (int i = 0; i < CPresetOwnerState::INPUTS; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const int y = INPUT_TOP + i * INPUT_ROW;
        const bool shown = i < inputCount_;
        auto* button = new CStateButton(QString(QChar('A' + i)), this);
        button->setObjectName(QString::number(ID_FIRST_INPUT_BUTTON + i));
        button->setGeometry(10, y + 5, 24, 20);
        connect(button, &QPushButton::clicked, this, [this, i] { OnInputButton(i); });
        inputButtons_[index] = button;

        nameLocks_[index] = AddToggle(ID_FIRST_NAME_LOCK + i, 40, y + 7);
        // The full refresh is needed because the name lock counts towards the state of the input's
        // channel button.
        connect(nameLocks_[index], &CIconToggleButton::Clicked, this, [this, i, index] {
            state_.SetInputName(i, nameLocks_[index]->GetState() != 0);
            Refresh();
        });
        auto* name = new QLineEdit(this);
        name->setObjectName(QString::number(ID_FIRST_NAME_EDIT + i));
        name->setGeometry(60, y + 5, 70, 20);
        // The name is shown for orientation and cannot be edited here; the toggle beside it locks
        // it.
        name->setEnabled(false);
        if (deviceState != nullptr)
            name->setText(QString::fromLatin1(deviceState->GetChannelName(i)));

        auto* strip = new CTrellInputLockStrip(i, state_, this);
        strip->move(136, y);
        inputs_[index] = strip;

        auto* selector = new CRouteSelector(this);
        selector->setObjectName(QString::number(ID_FIRST_ROUTE_SELECTOR + i));
        selector->setGeometry(470, y, 60, INPUT_ROW - 4);
        // Its two sources (the input and the AES/EBU receiver) and the origin; no route is
        // chosen here.
        selector->AddPoint(selector->mapToGlobal(QPoint(8, 8)), false);
        selector->AddPoint(selector->mapToGlobal(QPoint(8, INPUT_ROW - 12)), false);
        selector->SetOrigin(selector->mapToGlobal(QPoint(52, 8)));
        selector->setEnabled(false);

        for (QWidget* widget : {static_cast<QWidget*>(button), static_cast<QWidget*>(name),
                                static_cast<QWidget*>(nameLocks_[index]),
                                static_cast<QWidget*>(strip), static_cast<QWidget*>(selector)}) {
            widget->setVisible(shown);
        }
    }
    // Pair 0 stands for inputs 0 and 1, pair 1 for inputs 2 and 3. The toggle sits between its two
    // rows: y is 12 + 0 + 17 + 8 = 37 for the first pair and 12 + 68 + 17 + 8 = 105 for the
    // second.
    for (int pair = 0; pair < 2; ++pair) {
        const int id = pair == 0 ? ID_SELECTOR_LOCK_AB : ID_SELECTOR_LOCK_CD;
        auto* toggle = AddToggle(id, 540, INPUT_TOP + (2 * pair) * INPUT_ROW + INPUT_ROW / 2 + 8);
        // A selector lock counts for both inputs of its pair, so two channel buttons may change
        // with it.
        connect(toggle, &CIconToggleButton::Clicked, this, [this, pair, toggle] {
            state_.SetSelector(pair, toggle->GetState() != 0);
            Refresh();
        });
        // The first input of the pair decides: a device with three inputs still shows the second
        // toggle, one with two does not.
        toggle->setVisible(2 * pair < inputCount_);
        selectorLocks_[static_cast<std::size_t>(pair)] = toggle;
    }
}

// As with the inputs, strips beyond the device's count are made but hidden. Channel names are
// numbered through inputs and outputs together, so output o has the name at INPUTS + o.
void CPresetOwnerDlg::BuildOutputs(const CTrellDevice& device) {
    const CTrellDeviceState* deviceState = device.GetTrellState();
    for (int o = 0; o < CPresetOwnerState::OUTPUTS; ++o) {
        auto* strip = new CTrellOutputLockStrip(o, state_, this);
        strip->move(40, OUTPUT_TOP + o * OUTPUT_ROW);
        if (deviceState != nullptr)
            strip->SetChannelName(
                QString::fromLatin1(deviceState->GetChannelName(CPresetOwnerState::INPUTS + o)));
        strip->setVisible(o < outputCount_);
        outputs_[static_cast<std::size_t>(o)] = strip;
    }
}

void CPresetOwnerDlg::BuildGlobals() {
    struct Item {
        GlobalLock lock;
        int id;
        const char* caption;
    };
    // The order here sets the place on screen, left to right. The toggle is stored under its enum
    // value instead, and Refresh looks it up that way, so each GlobalLock needs an entry or its
    // pointer stays null.
    const Item items[] = {{GlobalLock::Label, ID_LABEL_LOCK, "Label"},
                          {GlobalLock::InputOutput, 1294, "Input/Output"},
                          {GlobalLock::Groundlift, 1295, "Groundlift"},
                          {GlobalLock::EqQ, 1297, "Equalizer Q"},
                          {GlobalLock::Led, 1298, "Led Brightness"},
                          {GlobalLock::Linking, 1299, "Linking"},
                          {GlobalLock::LimOv, 1300, "Lim Ov"}};
    // Seven columns of 100 pixels start at 20: the last toggle is at 620 and its label ends at
    // 718, just inside the width of 720.
    int x = 20;
    for (const Item& item : items) {
        CIconToggleButton* toggle = AddToggle(item.id, x, GLOBAL_TOP + 30);
        const GlobalLock lock = item.lock;
        // No refresh is needed here, as no other control's display depends on a global lock.
        connect(toggle, &CIconToggleButton::Clicked, this,
                [this, lock, toggle] { state_.SetGlobal(lock, toggle->GetState() != 0); });
        auto* label = new QLabel(item.caption, this);
        label->setGeometry(x + 20, GLOBAL_TOP + 30, 78, 16);
        globals_[static_cast<std::size_t>(item.lock)] = toggle;
        x += 100;
    }
}

// The accessors use at(), so an index outside the array throws; a negative one becomes a huge
// unsigned value and throws too.
CTrellInputLockStrip* CPresetOwnerDlg::InputStrip(int input) const {
    return inputs_.at(static_cast<std::size_t>(input));
}
CTrellOutputLockStrip* CPresetOwnerDlg::OutputStrip(int output) const {
    return outputs_.at(static_cast<std::size_t>(output));
}
CStateButton* CPresetOwnerDlg::InputButton(int input) const {
    return inputButtons_.at(static_cast<std::size_t>(input));
}
CIconToggleButton* CPresetOwnerDlg::NameLock(int input) const {
    return nameLocks_.at(static_cast<std::size_t>(input));
}
CIconToggleButton* CPresetOwnerDlg::SelectorLock(int pair) const {
    return selectorLocks_.at(static_cast<std::size_t>(pair));
}
CIconToggleButton* CPresetOwnerDlg::GlobalLockToggle(GlobalLock lock) const {
    return globals_.at(static_cast<std::size_t>(lock));
}

// Toggling may also change the pair's selector lock and linked inputs, so the whole dialog is
// shown anew.
void CPresetOwnerDlg::OnInputButton(int input) {
    state_.ToggleInputChannel(input);
    Refresh();
}

// Goes over hidden rows as well, and takes the channel buttons from a computed value that is true
// only while the input's locks are all set.
void CPresetOwnerDlg::Refresh() {
    for (int i = 0; i < CPresetOwnerState::INPUTS; ++i) {
        const auto index = static_cast<std::size_t>(i);
        inputs_[index]->Refresh();
        ShowLock(*inputButtons_[index], state_.InputChannel(i));
        nameLocks_[index]->SetState(state_.InputName(i) ? 1 : 0);
    }
    for (int pair = 0; pair < 2; ++pair)
        selectorLocks_[static_cast<std::size_t>(pair)]->SetState(state_.Selector(pair) ? 1 : 0);
    for (CTrellOutputLockStrip* strip : outputs_) strip->Refresh();
    for (std::size_t lock = 0; lock < globals_.size(); ++lock)
        globals_[lock]->SetState(state_.Global(static_cast<GlobalLock>(lock)) ? 1 : 0);
}

// Handles a strip's report: wParam names the side and lParam the channel, counted from 1.
// Spreading copies the lock as state_ holds it, so the strip must have stored its change there
// beforehand.
LResult CPresetOwnerDlg::OnMessage(const PostedMessage& message) {
    const std::optional<Change> change = ChangeOf(message.message);
    if (!change) return 0;
    const int channel = static_cast<int>(message.lParam) - 1;
    if (message.wParam == STRIP_INPUT_SIDE) {
        state_.SpreadInput(channel, *change);
    } else if (message.wParam == STRIP_OUTPUT_SIDE) {
        state_.SpreadOutput(channel, *change);
    }
    // Also needed for changes that do not spread, such as mute, because they can alter the channel
    // button of their input.
    Refresh();
    return 0;
}
