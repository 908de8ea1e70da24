/*
 * Shows and edits the setup values of the active equaliser. Loading runs from the device's state
 * into nominal_ and positions_ and from there, with signals blocked, into the widgets. A user's
 * change runs the other way: a widget's signal updates those arrays, and SendLevels packs all
 * three stages into one SetLevels call. What is sent comes from the arrays, not from the widgets.
 * Microphone gain, phantom power and ground lift bypass them and go straight to the state.
 */
#include "pages_eq/DeviceSetupForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include "app/DeviceReadout.h"
#include "app/kit/EQFamily.h"
#include "app/kit/LostDevice.h"
#include "bus/System.h"
#include "pages_eq/EQFormControls.h"
#include "platform/qt/DialogUnits.h"

namespace {
// Stage s owns sliders 2s and 2s + 1, and this order is also the argument order of GetLevels and
// SetLevels.
constexpr std::array<TrimStage, CDeviceSetupForm::STAGES> STAGE_OF{
    TrimStage::Input, TrimStage::Output, TrimStage::Sidechain};
// A caption's index is its radio button's id and the nominal value exchanged with the device
// state, so reordering the captions would change what a click sends.
constexpr std::array<const char*, NOMINAL_LEVELS> INPUT_NOMINALS{"+6 dBu", "+4 dBu", "0  dBu",
                                                                 "-10 dBV"};
constexpr std::array<const char*, NOMINAL_LEVELS> NOMINALS{"+6 dBu", "+4 dBu", "0 dBu", "-10 dBV"};
constexpr std::array<const char*, 4> MIC_GAINS{"55 dB", "45 dB", "35 dB", "25 dB"};
// Index 2 is the 0 dBu caption.
constexpr int DEFAULT_NOMINAL = 2;

// Checks the button with this id. An id that no button has leaves the whole group unchecked: a
// microphone gain of 7, for instance, matches none of the ids 0 to 3.
void CheckQuietly(QButtonGroup& group, int id) {
    const QSignalBlocker quiet(group);
    if (QAbstractButton* button = group.button(id)) {
        button->setChecked(true);
        return;
    }
    // None: an exclusive group keeps one checked unless it lets go for a moment.
    group.setExclusive(false);
    for (QAbstractButton* button : group.buttons()) button->setChecked(false);
    group.setExclusive(true);
}
}  // namespace

// Builds the widgets without touching a device; the timer is set up here but starts in
// OnInitialUpdate.
CDeviceSetupForm::CDeviceSetupForm(QWidget* parent)
    : CEQClientForm(parent), target_(this, DEVICE_CLASS_EQ) {
    resize(DialogRect(0, 0, WIDTH_DU, HEIGHT_DU).size());
    BuildStage(0, 5, "Input");
    BuildStage(1, 80, "Output");
    BuildStage(2, 155, "Sidechain");

    MakeGroup(this, "Nominal levels", 5, 156, 220, 66);
    for (int stage = 0; stage < STAGES; ++stage) {
        auto* group = new QButtonGroup(this);
        for (int n = 0; n < NOMINAL_LEVELS; ++n) {
            const char* caption = stage == 0 ? INPUT_NOMINALS[static_cast<std::size_t>(n)]
                                             : NOMINALS[static_cast<std::size_t>(n)];
            // The id n is what idClicked hands back. Stage 1 with n = 2 lands at x = 12 + 75 = 87,
            // y = 167 + 26 = 193, in the column under the Output sliders.
            group->addButton(MakeRadio(this, caption, 12 + 75 * stage, 167 + 13 * n, 60, 10), n);
        }
        // idClicked follows clicks and not setChecked, so loading the page sends nothing back. One
        // stage's click still sends the levels of all three.
        connect(group, &QButtonGroup::idClicked, this, [this, stage](int id) {
            nominal_[static_cast<std::size_t>(stage)] = id;
            SendLevels();
        });
        nominals_[static_cast<std::size_t>(stage)] = group;
    }

    MakeGroup(this, "Microphone", 230, 3, 97, 94);
    phantom_ = MakeCheck(this, "Phantom", 237, 14, 60, 10);
    micGain_ = new QButtonGroup(this);
    for (int g = 0; g < 4; ++g) {
        micGain_->addButton(
            MakeRadio(this, MIC_GAINS[static_cast<std::size_t>(g)], 237, 28 + 13 * g, 60, 10), g);
    }
    groundLift_ = MakeCheck(this, "Groundlift", 237, 82, 60, 10);
    identity_ = MakeLabel(this, "", 232, 101, 95, 84, Qt::AlignLeft | Qt::AlignTop);
    MakeLabel(this, "Comm.:", 232, 190, 30, 10);
    commErrors_ = MakeLabel(this, "0", 264, 190, 60, 10);
    MakeLabel(this, "Status :", 232, 204, 30, 10);
    status_ = MakeLabel(this, "0", 264, 204, 60, 10);

    connect(micGain_, &QButtonGroup::idClicked, this, [this](int gain) {
        // The state is looked up at each click because the active device can change while the page
        // is open; without one the click sends nothing.
        if (CEQDeviceState* state = State()) {
            IgnoreLostDevice(WorkDevice(GetSystem()), "sending the microphone gain",
                             [&] { state->SetMicGain(static_cast<std::uint16_t>(gain)); });
        }
    });
    connect(phantom_, &QCheckBox::clicked, this, [this](bool on) {
        if (CEQDeviceState* state = State()) {
            IgnoreLostDevice(WorkDevice(GetSystem()), "switching the phantom power",
                             [&] { state->SetPhantomPower(on); });
        }
    });
    connect(groundLift_, &QCheckBox::clicked, this, [this](bool on) {
        if (CEQDeviceState* state = State()) {
            IgnoreLostDevice(WorkDevice(GetSystem()), "switching the ground lift",
                             [&] { state->SetGroundLift(on); });
        }
    });
    timer_ = new QTimer(this);
    timer_->setInterval(TIMER_MS);
    connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
}

CDeviceSetupForm::~CDeviceSetupForm() {
    // target_ is a member, so it has to leave the system's list before it is destroyed.
    // registered_ spares a page that was never added.
    if (CSystem* system = GetSystem(); system != nullptr && registered_) {
        system->RemoveView(&target_);
    }
}

void CDeviceSetupForm::BuildStage(int stage, int left, const char* title) {
    MakeGroup(this, title, left, 3, 70, 150);
    for (int side = 0; side < 2; ++side) {
        // Stage 2, right side, gives slider 5 (SIDE_RIGHT) at x = 155 + 7 + 30 = 192.
        const int slider = 2 * stage + side;
        const int x = left + 7 + 30 * side;
        auto* control = MakeSlider(this, Qt::Vertical, TRIM_MIN, TRIM_MAX, x, 14, 20, 100);
        MakeLabel(this, side == 0 ? "Left" : "Right", x - 3, 116, 26, 8, Qt::AlignCenter);
        values_[static_cast<std::size_t>(slider)] =
            MakeLabel(this, "0.0", x - 3, 126, 26, 10, Qt::AlignCenter);
        // Connected after MakeSlider has set the range: a value forced by the range would
        // otherwise run OnSliderMoved before links_ is filled.
        connect(control, &QSlider::valueChanged, this,
                [this, slider](int position) { OnSliderMoved(slider, position); });
        sliders_[static_cast<std::size_t>(slider)] = control;
    }
    links_[static_cast<std::size_t>(stage)] = MakeCheck(this, "Link", left + 7, 138, 50, 10);
}

void CDeviceSetupForm::OnInitialUpdate() {
    CEQClientForm::OnInitialUpdate();
    CSystem* system = GetSystem();
    // Replaces the -1 of construction, so that SendLevels has a valid caption index even when no
    // device has been loaded.
    nominal_.fill(DEFAULT_NOMINAL);
    // Without a system the page stays unregistered and its timer stopped.
    if (system == nullptr) return;
    if (EQAccess(system).Active() != nullptr) LoadFromDevice();
    system->AddView(&target_);
    registered_ = true;
    timer_->start();
}

CEQDeviceState* CDeviceSetupForm::State() const { return EQAccess(GetSystem()).State(); }

// Fills the arrays and the widgets from the active device's state; without a device or state it
// disables the form and leaves the old values standing.
void CDeviceSetupForm::LoadFromDevice() {
    CEQDevice* device = EQAccess(GetSystem()).Active();
    const CEQDeviceState* state = device ? device->GetEQState() : nullptr;
    if (state == nullptr) {
        EnableForm(false);
        return;
    }
    // Selection 2 means that both channels are linked. Otherwise the link boxes are cleared and
    // disabled, so each slider moves alone.
    const bool linked = state->GetSelectedChannel() == 2;
    for (QCheckBox* link : links_) {
        link->setEnabled(linked);
        SetCheckedQuietly(*link, linked);
    }
    std::array<std::uint16_t, STAGES> words{};
    std::array<std::uint32_t, STAGES> nominals{};
    state->GetLevels(words[0], nominals[0], words[1], nominals[1], words[2], nominals[2]);
    for (std::size_t s = 0; s < STAGES; ++s) {
        nominal_[s] = static_cast<int>(nominals[s]);
        CheckQuietly(*nominals_[s], nominal_[s]);
        // Decoding a word takes the stage's nominal as well, which is why nominal_ is set first.
        const TrimPair pair = TrimPositions(STAGE_OF[s], words[s], nominal_[s]);
        positions_[2 * s] = pair.left;
        positions_[2 * s + 1] = pair.right;
    }
    for (std::size_t i = 0; i < SLIDERS; ++i) {
        values_[i]->setText(QString::fromStdString(TrimText(positions_[i])));
        // Unblocked, a slider that changes here would run OnSliderMoved and send the levels just
        // read back to the device.
        SetSliderQuietly(*sliders_[i], positions_[i]);
    }
    SetCheckedQuietly(*phantom_, state->IsPhantomPower());
    CheckQuietly(*micGain_, state->GetMicGain());
    SetCheckedQuietly(*groundLift_, state->GetGroundLift());
    identity_->setText(QString::fromStdString(DeviceIdentityText(device->Identity())));
}

void CDeviceSetupForm::OnSliderMoved(int slider, int position) {
    const auto i = static_cast<std::size_t>(slider);
    // The slider has already moved, so positions_ is the one place that still holds its former
    // position, which MoveLinked needs.
    const int old = positions_[i];
    positions_[i] = position;
    const std::size_t stage = i / 2;
    if (links_[stage]->isChecked()) {
        // Partners share a stage: slider 3 belongs to stage 1 and pairs with 2, slider 4 to stage
        // 2 and pairs with 5.
        const std::size_t partner = i % 2 == 0 ? i + 1 : i - 1;
        const TrimPair moved = MoveLinked(old, position, positions_[partner]);
        // Here left means the dragged slider and right its partner, whichever side was dragged:
        // for slider 3, moved.left goes to positions_[3] and moved.right to positions_[2].
        positions_[i] = moved.left;
        positions_[partner] = moved.right;
        // The dragged slider is set too, so that it shows what MoveLinked returned. Blocking keeps
        // the two calls from re-entering this handler.
        SetSliderQuietly(*sliders_[i], positions_[i]);
        SetSliderQuietly(*sliders_[partner], positions_[partner]);
    }
    SendLevels();
}

void CDeviceSetupForm::SendLevels() {
    std::array<std::uint16_t, STAGES> words{};
    for (std::size_t s = 0; s < STAGES; ++s) {
        // One word carries both sides of a stage, so moving a single slider resends its
        // neighbour's position as well.
        words[s] = TrimWord(STAGE_OF[s], positions_[2 * s], positions_[2 * s + 1], nominal_[s]);
    }
    // The labels are refreshed before the state is checked, so they follow the sliders even
    // without a device.
    for (std::size_t i = 0; i < SLIDERS; ++i) {
        values_[i]->setText(QString::fromStdString(TrimText(positions_[i])));
    }
    CEQDeviceState* state = State();
    if (state == nullptr) return;
    // Without the device the state keeps the values; the page shows what the user set.
    IgnoreLostDevice(WorkDevice(GetSystem()), "sending the levels", [&] {
        state->SetLevels(words[0], static_cast<std::uint32_t>(nominal_[0]), words[1],
                         static_cast<std::uint32_t>(nominal_[1]), words[2],
                         static_cast<std::uint32_t>(nominal_[2]));
    });
}

void CDeviceSetupForm::OnTimer() {
    // Both counters are atomic in the device: the bus worker writes them.
    const CDevice* device = FindDevice(GetSystem(), -1, CLASS_MASK_ALL);
    // Without a device both readouts format a plain 0.
    commErrors_->setText(
        QString::fromStdString(CommErrorText(device ? device->GetCommErrors() : 0)));
    status_->setText(QString::fromStdString(StatusWordText(device ? device->GetStatus() : 0)));
}
