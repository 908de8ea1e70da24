/*
 * Edits the input delays, the output and align delays, the air temperature and the display unit of
 * the active device. Delays are kept as sample counts; unit and speed of sound only decide how
 * they are shown and how an entry is read. A typed entry first waits as pending, and ApplyPending
 * hands it to the setter that stores, shows and sends it, while step buttons call the setters at
 * once. LoadFromDevice runs the other way and replaces the page's values with the device's. Output
 * totals depend on the routing and the input delays, so they are recomputed whenever either
 * changes.
 */
#include "pages_xover/TrellDelayForm.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "app/kit/LostDevice.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "controls/ControlMessages.h"
#include "controls/Figure.h"
#include "controls/NumEdit.h"
#include "model/xover/TrellDelayFunction.h"
#include "model/xover/TrellInputSourceFunction.h"
#include "model/xover/TrellOwnerLocks.h"
#include "pages_xover/TrellDelayPaint.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellOutputDelayCtrl.h"
#include "pages_xover/TrellPageMessages.h"
#include "pages_xover/TrellStepButtons.h"
#include "platform/Profile.h"

namespace {
// 19.0 °C, used when the profile has no entry.
constexpr int DEFAULT_TENTHS = 190;
constexpr const char* TEMPERATURE_ENTRY = "Temperature";
constexpr double MIN_FAHRENHEIT = -58.0;
constexpr double MAX_FAHRENHEIT = 122.0;
constexpr int ROWS_LEFT = 500;
constexpr int ROWS_TOP = 36;
constexpr int ROW_PITCH = 40;

// Rounds to the nearest tenth, halves upward: 18.9999 gives 190, where a bare cast would cut it to
// 189, and -5.25 gives -52.
std::int16_t Tenths(double value) {
    return static_cast<std::int16_t>(std::floor(value * 10.0 + 0.5));
}

QLabel* Label(QWidget* parent, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 16);
    return label;
}
}  // namespace

CTrellDelayForm::CTrellDelayForm(CSystem* system, QWidget* parent)
    : CTrellClientForm(parent), views_(this, TrellViewRegistration::Lists::Events) {
    SetSystem(system);
    resize(970, 370);
    if (system != nullptr) {
        // The profile holds tenths of a degree, so 190 reads as 19.0. The clamp keeps an entry
        // outside the range from reaching the speed of sound.
        temperature_ = ClampTemperature(
            system->GetProfile().GetProfileInt("", TEMPERATURE_ENTRY, DEFAULT_TENTHS) * 0.1);
    }
    // Needs temperature_ already set, as it ends by working out the speed of sound and filling the
    // edits.
    CreateControls();
    CreateDiagram();
}

CTrellDelayForm::~CTrellDelayForm() {
    // The temperature is stored when the user changes it, not here: the equaliser delay page
    // keeps the same value, and a page closing later must not put back what it read at start
    // or took from a device.
    views_.Release();
}

void CTrellDelayForm::CreateControls() {
    Label(this, QStringLiteral("Display delay in:"), 10, 8, 110);
    units_ = new QButtonGroup(this);
    // The order must match the values of DelayUnit: the index becomes the button's id, and SetUnit
    // and ShowInputs find the radio button by casting the unit to that id.
    const char* names[] = {"ms", "samples", "meters", "feet"};
    for (int u = 0; u < DELAY_UNITS; ++u) {
        auto* radio = new QRadioButton(QString::fromLatin1(names[u]), this);
        radio->setGeometry(124 + 76 * u, 6, 74, 20);
        units_->addButton(radio, u);
        connect(radio, &QRadioButton::clicked, this,
                [this, u] { SetUnit(static_cast<DelayUnit>(u)); });
    }
    Label(this, QStringLiteral("environment temperature"), 10, 34, 150);
    const auto temperatureEdit = [this](int id, int x, double low, double high) {
        auto* edit = new CNumEdit(this);
        edit->setGeometry(x, 32, 46, 20);
        // The id comes back with the edit's change message and tells ApplyPending which value to
        // take.
        edit->SetControlId(id);
        edit->SetFormat("%.1f");
        edit->SetRange(low, high);
        // The page's event filter sees the edit's keys first, so Enter and Tab can apply the
        // entry.
        edit->installEventFilter(this);
        return edit;
    };
    celsius_ = temperatureEdit(ID_CELSIUS, 166, MIN_CELSIUS, MAX_CELSIUS);
    celsiusSpin_ = new CTrellStepButtons(this);
    celsiusSpin_->setGeometry(212, 32, 15, 20);
    celsiusSpin_->SetOnStep([this](int step) {
        // One step is a tenth of a degree: 19.0 becomes 190, then 191, then 19.1. The bounds are
        // -50.0 and 50.0.
        const int position = std::clamp(Tenths(temperature_) + step, -500, 500);
        ChangeTemperature(position * 0.1);
    });
    Label(this, QStringLiteral("°C"), 230, 34, 20);
    fahrenheit_ = temperatureEdit(ID_FAHRENHEIT, 254, MIN_FAHRENHEIT, MAX_FAHRENHEIT);
    fahrenheitSpin_ = new CTrellStepButtons(this);
    fahrenheitSpin_->setGeometry(300, 32, 15, 20);
    fahrenheitSpin_->SetOnStep([this](int step) {
        // Steps in tenths of a Fahrenheit degree, so that this display moves evenly: 19.0 °C is
        // 66.2 °F, one step up is 66.3 °F, and that goes on as about 19.06 °C. The bounds are the
        // Celsius ones converted, -58.0 and 122.0.
        const int position =
            std::clamp(Tenths(CelsiusToFahrenheit(temperature_)) + step, -580, 1220);
        ChangeTemperature(FahrenheitToCelsius(position * 0.1));
    });
    Label(this, QStringLiteral("°F"), 318, 34, 20);
    Label(this, QStringLiteral("speed of sound at selected temperature"), 10, 56, 230);
    speedMs_ = Label(this, QStringLiteral("331.00"), 244, 56, 50);
    Label(this, QStringLiteral("m/s"), 296, 56, 30);
    speedFt_ = Label(this, {}, 330, 56, 56);
    Label(this, QStringLiteral("ft/s"), 388, 56, 30);

    apply_ = new QPushButton(QStringLiteral("\u2714"), this);
    apply_->setGeometry(440, 30, 24, 24);
    // A click leaves the focus in the edit whose entry it applies.
    apply_->setFocusPolicy(Qt::NoFocus);
    apply_->hide();
    apply_->setEnabled(false);
    connect(apply_, &QPushButton::clicked, this, [this] { ApplyPending(); });

    for (int i = 0; i < INPUTS; ++i) {
        const int y = INPUT_ROWS[static_cast<std::size_t>(i)];
        auto* edit = new CNumEdit(this);
        // The edit is 18 pixels high, so starting 9 above y centres it on the input's row.
        edit->setGeometry(120, y - 9, 56, 18);
        // Ids run on from ID_FIRST_INPUT without gaps; ApplyPending subtracts it to get the input
        // back.
        edit->SetControlId(ID_FIRST_INPUT + i);
        edit->SetFormat("%.2f");
        edit->SetRange(0, MAX_CHANNEL_DELAY);
        edit->setAlignment(Qt::AlignRight);
        edit->installEventFilter(this);
        ShowEditPending(*edit, false);
        inputEdits_[static_cast<std::size_t>(i)] = edit;
        auto* spin = new CTrellStepButtons(this);
        spin->setGeometry(176, y - 9, 15, 18);
        spin->SetOnStep([this, i](int step) {
            // Widened to signed 64 bits before the step is added: stepping down from 0 gives -1
            // for the clamp to handle, where unsigned 32-bit arithmetic would wrap to 4294967295.
            SetInputDelay(i, std::int64_t{inputDelays_[static_cast<std::size_t>(i)]} + step);
        });
        inputSpins_[static_cast<std::size_t>(i)] = spin;
    }
    Label(this, QStringLiteral("Channel Delay"), ROWS_LEFT + 8, ROWS_TOP - 18, 86);
    Label(this, QStringLiteral("Align"), ROWS_LEFT + 100, ROWS_TOP - 18, 60);
    Label(this, QStringLiteral("Total (in to out)"), ROWS_LEFT + 300, ROWS_TOP - 18, 110);
    for (int j = 0; j < OUTPUTS; ++j) {
        // The control is numbered from 1, while rows_ counts from 0.
        auto* row = new CTrellOutputDelayCtrl(j + 1, this);
        row->move(ROWS_LEFT, ROWS_TOP + ROW_PITCH * j);
        row->DelayEdit()->installEventFilter(this);
        row->AlignEdit()->installEventFilter(this);
        rows_[static_cast<std::size_t>(j)] = row;
    }
    // The speed comes before the two calls below, which show it and convert the input delays with
    // it.
    speed_ = SpeedOfSound(temperature_);
    ShowTemperatureEdits();
    ShowInputs();
}

void CTrellDelayForm::OnInitialUpdate() {
    // A repeated call does nothing, so the page registers once and does not send its temperature
    // again.
    if (initialised_) return;
    initialised_ = true;
    CTrellClientForm::OnInitialUpdate();
    CSystem* system = GetSystem();
    // Sends the profile's temperature to the device, if one is active.
    SetTemperature(temperature_);
    if (system == nullptr) return;
    // Loading has to follow the send above: it overwrites temperature_ with the device's value, so
    // in the other order the profile's temperature would never be sent.
    if (system->GetActiveDeviceClass() == DEVICE_CLASS_XO) LoadFromDevice();
    views_.Register(system);
}

// Both edits show the one temperature_, and the speed is taken from speed_ as it stands, so
// callers update both first.
void CTrellDelayForm::ShowTemperatureEdits() {
    celsius_->SetValue(temperature_);
    fahrenheit_->SetValue(CelsiusToFahrenheit(temperature_));
    speedMs_->setText(QString::fromStdString(FormatFixed(speed_, 2)));
    speedFt_->setText(QString::fromStdString(FormatFixed(speed_ * FEET_PER_METER, 2)));
}

// Takes a temperature without storing it in the profile; ChangeTemperature does that for the
// user's changes. The delays in samples stay the same, only their display as a distance moves with
// the speed of sound.
void CTrellDelayForm::SetTemperature(double celsius) {
    temperature_ = ClampTemperature(celsius);
    speed_ = SpeedOfSound(temperature_);
    ShowTemperatureEdits();
    for (CTrellOutputDelayCtrl* row : rows_) row->SetTemperature(temperature_);
    ShowInputs();
    SendDelayTemperature();
}

void CTrellDelayForm::ChangeTemperature(double celsius) {
    SetTemperature(celsius);
    if (CSystem* system = GetSystem())
        system->GetProfile().WriteProfileInt("", TEMPERATURE_ENTRY, Tenths(temperature_));
}

// The value goes out as signed tenths, -5.0 as -50; LoadFromDevice casts it back to 16 signed bits
// so that temperatures below zero survive.
void CTrellDelayForm::SendDelayTemperature() {
    CTrellDeviceState* state = TrellAccess(GetSystem()).State();
    if (state == nullptr) return;
    // Without the device the page keeps the temperature for the next send.
    IgnoreLostDevice(WorkDevice(GetSystem()), "sending the delay temperature",
                     [&] { state->SetDelayTemperature(Tenths(temperature_)); });
}

void CTrellDelayForm::SetUnit(DelayUnit unit) {
    unit_ = unit;
    // Does not call SetUnit again: the radio buttons are connected to clicked, which Qt emits for
    // the user's clicks and not for setChecked.
    if (QAbstractButton* radio = units_->button(static_cast<int>(unit))) radio->setChecked(true);
    for (CTrellOutputDelayCtrl* row : rows_) row->SetUnit(unit);
    ShowInputs();
    CTrellDeviceState* state = TrellAccess(GetSystem()).State();
    if (state == nullptr) return;
    IgnoreLostDevice(WorkDevice(GetSystem()), "sending the delay unit",
                     [&] { state->SetDelayUnit(static_cast<std::uint32_t>(unit)); });
}

void CTrellDelayForm::ShowInputs() {
    for (int i = 0; i < INPUTS; ++i) ShowInput(i);
    // Repeated here because LoadFromDevice changes unit_ without going through SetUnit.
    if (QAbstractButton* radio = units_->button(static_cast<int>(unit_))) radio->setChecked(true);
    update();
}

void CTrellDelayForm::ShowInput(int input) {
    inputEdits_[static_cast<std::size_t>(input)]->SetValue(
        SamplesToUnit(inputDelays_[static_cast<std::size_t>(input)], unit_, speed_));
}

// Takes the delay in samples, from an entry or a step. Callers pass an input from 0 to INPUTS - 1,
// which the array index and the dereferenced channel rely on. Without a delay function to send to,
// the page still keeps and shows the new value.
void CTrellDelayForm::SetInputDelay(int input, std::int64_t samples) {
    const std::int32_t s = ClampChannelDelay(samples);
    inputDelays_[static_cast<std::size_t>(input)] = static_cast<std::uint32_t>(s);
    ShowInput(input);
    const TrellAccess access(GetSystem());
    const auto channel = Channel::Input(input, TRELL_SLOTS);
    if (auto* delay = access.Function<CTrellDelayFunction>(*channel, xo::FUNC_DELAY)) {
        IgnoreLostDevice(WorkDevice(GetSystem()), "sending an input delay",
                         [&] { delay->SetDelay(s); });
    }
    // The outputs' totals follow the input.
    for (int j = 0; j < OUTPUTS; ++j) {
        // The row holds its own delay and align values; they are read and handed back unchanged,
        // just to give it the new total.
        std::uint32_t d = 0;
        std::uint16_t a = 0;
        rows_[static_cast<std::size_t>(j)]->GetValues(d, a);
        rows_[static_cast<std::size_t>(j)]->SetValues(d, a, TotalOf(j, d, a));
    }
}

// Reads routing_ and inputDelays_ as they are now, so both must be up to date before a row gets
// its total.
std::int64_t CTrellDelayForm::TotalOf(int output, std::uint32_t delay, std::uint16_t align) const {
    return TotalDelay(routing_, output, inputDelays_, delay, align);
}

// One entry waits at a time: a change in another edit takes over pendingId_, and the red marking
// moves with it.
void CTrellDelayForm::OnNumEditChanged(WParam id) {
    pending_ = true;
    pendingId_ = id;
    apply_->show();
    apply_->setEnabled(true);
    ShowOwnEditsPending();
}

void CTrellDelayForm::ShowOwnEditsPending() {
    // The edit whose entry waits is red; an output row colours its own.
    for (CNumEdit* edit : {celsius_, fahrenheit_}) {
        ShowEditPending(*edit, pending_ && pendingId_ == static_cast<WParam>(edit->ControlId()));
    }
    for (CNumEdit* edit : inputEdits_) {
        ShowEditPending(*edit, pending_ && pendingId_ == static_cast<WParam>(edit->ControlId()));
    }
}

void CTrellDelayForm::ApplyPending() {
    if (!pending_) return;
    apply_->hide();
    apply_->setEnabled(false);
    // Cleared before the edits are coloured again, since the colouring reads it; this takes the
    // red off the applied edit.
    pending_ = false;
    ShowOwnEditsPending();
    const WParam id = pendingId_;
    if (id == ID_CELSIUS) {
        ChangeTemperature(celsius_->GetValue());
    } else if (id == ID_FAHRENHEIT) {
        ChangeTemperature(FahrenheitToCelsius(fahrenheit_->GetValue()));
    } else if (id >= ID_FIRST_INPUT && id < static_cast<WParam>(ID_FIRST_INPUT + INPUTS)) {
        const int i = static_cast<int>(id) - ID_FIRST_INPUT;
        // The entry is read in the unit on display. SetInputDelay then rewrites the edit from
        // whole samples, so the number shown can differ slightly from the one typed.
        SetInputDelay(i, UnitToSamples(inputEdits_[static_cast<std::size_t>(i)]->GetValue(), unit_,
                                       speed_, true));
    } else if (const WParam k = id >> 16; k >= 1 && k <= static_cast<WParam>(OUTPUTS)) {
        // An output row's id carries its number, from 1, above the low 16 bits: 0x30001 gives k =
        // 3 and so rows_[2].
        rows_[static_cast<std::size_t>(k - 1)]->Apply();
    }
}

void CTrellDelayForm::OnOutputDelayChanged(int output) {
    // The number comes from a posted message and counts from 0, unlike the one the row was built
    // with; others are dropped before they index rows_.
    if (output < 0 || output >= OUTPUTS) return;
    CTrellOutputDelayCtrl* row = rows_[static_cast<std::size_t>(output)];
    std::uint32_t d = 0;
    std::uint16_t a = 0;
    row->GetValues(d, a);
    const TrellAccess access(GetSystem());
    const auto channel = Channel::Output(output, TRELL_SLOTS);
    IgnoreLostDevice(WorkDevice(GetSystem()), "sending an output delay", [&] {
        if (auto* delay = access.Function<CTrellDelayFunction>(*channel, xo::FUNC_DELAY))
            delay->SetDelay(static_cast<std::int32_t>(d));
        if (auto* align = access.Function<CTrellDelayLink>(*channel, xo::FUNC_ALIGN_DELAY))
            align->SetAlignDelay(a);
    });
    // Runs with or without a device, so the total on the page follows the edit either way.
    row->SetValues(d, a, TotalOf(output, d, a));
}

void CTrellDelayForm::OnDeviceStateChanged(WParam wParam, LParam lParam) {
    CTrellClientForm::OnDeviceStateChanged(wParam, lParam);
    LoadFromDevice();
}

// With no active device the page keeps its values. Otherwise the order matters: routing, unit,
// temperature and input delays are in place before the first total is worked out and the edits are
// filled.
void CTrellDelayForm::LoadFromDevice() {
    const TrellAccess access(GetSystem());
    CTrellDevice* device = access.Active();
    if (device == nullptr) return;
    const CTrellDeviceState& state = *device->GetTrellState();
    const auto first = Channel::Input(0, TRELL_SLOTS);
    if (const auto* source =
            access.Function<CTrellInputSourceFunction>(*first, xo::FUNC_INPUT_SOURCE)) {
        // Bits 0 and 1 of the first input's source become the two flags: a source of 2 gives
        // false, true.
        aes_ = {(source->GetSource() & 1u) != 0, (source->GetSource() & 2u) != 0};
    }
    counts_ = DeviceFamily<CTrellDevice>::CountsOf(*device);
    routing_ = state.GetRouting();
    unit_ = DelayUnitOf(state.GetDelayUnit());
    // The device's temperature is the page's, shown and used for every value; a stored value
    // outside the page's range is held at its bound, so that the speed of sound stays real.
    temperature_ = ClampTemperature(static_cast<std::int16_t>(state.GetDelayTemperature()) * 0.1);
    speed_ = SpeedOfSound(temperature_);
    ShowTemperatureEdits();
    // The rows get unit and temperature before their values, so that they convert with the new
    // ones.
    for (CTrellOutputDelayCtrl* row : rows_) {
        row->SetUnit(unit_);
        row->SetTemperature(temperature_);
    }
    // The input delays are collected in a loop of their own, ahead of the outputs, because TotalOf
    // reads them all.
    for (const Channel& channel : AllChannels(TRELL_SLOTS)) {
        const std::int32_t delay = ClampChannelDelay(state.GetDelay(channel.Global()));
        if (channel.IsInput()) {
            inputDelays_[static_cast<std::size_t>(channel.Index())] =
                static_cast<std::uint32_t>(delay);
        }
    }
    for (const Channel& output : SideChannels(Channel::Side::Output, counts_)) {
        const int j = output.Index();
        const auto d =
            static_cast<std::uint32_t>(ClampChannelDelay(state.GetDelay(output.Global())));
        const std::uint16_t a = ClampAlignDelay(state.GetAlignDelay(output.Global()));
        CTrellOutputDelayCtrl* row = rows_[static_cast<std::size_t>(j)];
        row->SetValues(d, a, TotalOf(j, d, a));
        row->SetChannelName(QString::fromLatin1(state.GetChannelName(output.Global()).c_str()));
        // Rows of outputs the model lacks are filled like the others but hidden, so a later load
        // from a larger model just shows them again.
        row->setVisible(output.InModel());
        row->ApplyLocks(device->GetOutputLocks(j));
    }
    for (const Channel& input : SideChannels(Channel::Side::Input, counts_)) {
        const auto k = static_cast<std::size_t>(input.Index());
        const bool shown = input.InModel();
        inputEdits_[k]->setVisible(shown);
        inputSpins_[k]->setVisible(shown);
        // The lock works by disabling the edit and its step buttons together; SetInputDelay does
        // not test it.
        const bool locked = device->IsFunctionLocked(LOCK_DELAY, input.Global()) != 0;
        inputEdits_[k]->setEnabled(!locked);
        inputSpins_[k]->setEnabled(!locked);
    }
    // Comes last, when delays, unit and speed are all the device's; it also sets the unit's radio
    // button and repaints.
    ShowInputs();
}

LResult CTrellDelayForm::OnMessage(const PostedMessage& message) {
    switch (message.message) {
        case UWM_INPUT_SOURCE_CHANGED:
            // The source flags are read nowhere else, so a changed source reloads the whole page.
            LoadFromDevice();
            return 0;
        case UWM_NUMEDIT_CHANGED:
            OnNumEditChanged(message.wParam);
            return 0;
        case UWM_OUTPUT_DELAY_CHANGED:
            OnOutputDelayChanged(static_cast<int>(message.wParam));
            return 0;
        default:
            return CTrellClientForm::OnMessage(message);
    }
}

bool CTrellDelayForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Always taken, also without an entry: Enter closes or presses nothing else.
            ApplyPending();
            return true;
        }
        // The key is not consumed: the entry is applied first, then Qt moves the focus as usual.
        // With nothing pending the call returns at once.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) ApplyPending();  // focus moves on
    }
    return CTrellClientForm::eventFilter(watched, event);
}
