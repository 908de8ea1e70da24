/*
 * Builds the limiter page and carries its values between the controls and the limiter function of
 * the edited channel. The up-down controls hold the current numbers: a slider move is converted
 * into them first, and SendToDevice reads them and the on check, not the sliders. LoadFromDevice
 * runs the other way and also stores the channel mode, which OnLiveData later hands to the meter.
 * The function is looked up again at each use, so each path copes with there being none.
 */
#include "pages_eq/HardLimiterForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include "app/kit/LostDevice.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "controls/SegmentMeter.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/HardLimiterFunction.h"
#include "pages_eq/CompressorLogic.h"
#include "pages_eq/EQCurrentFunction.h"
#include "pages_eq/EQFormControls.h"
#include "pages_eq/UpDownCtrl.h"
#include "platform/MemBlock.h"
#include "platform/qt/DialogUnits.h"

namespace {
constexpr ColorRef METER_UNLIT = 0x000080;
constexpr ColorRef METER_LIT = 0x0000FF;
constexpr double METER_RANGE = 9.0;

// The sunken box starts empty; ShowTexts fills it from the up-down's position.
QLabel* ValueText(QWidget* parent, int x, int y) {
    QLabel* text = MakeLabel(parent, "", x, y, 28, 11, Qt::AlignRight | Qt::AlignVCenter);
    text->setFrameShape(QFrame::Panel);
    text->setFrameShadow(QFrame::Sunken);
    return text;
}
}  // namespace

// First of all: the bus worker may be posting to this page until it has left the lists.
CHardLimiterFrom::~CHardLimiterFrom() { StopNotifications(); }

// The controls are children of the page, so Qt deletes them with it. Signals are connected last: a
// slider whose value shifts while its range is being set can then not start a send from a
// half-built page.
CHardLimiterFrom::CHardLimiterFrom(QWidget* parent)
    : CEQLiveForm(parent, UWM_HARD_LIMITER_CHANGED) {
    resize(DialogRect(0, 0, WIDTH_DU, HEIGHT_DU).size());
    MakeGroup(this, "System Limiter", 5, 3, 182, 128);
    MakeLabel(this, "Threshold", 12, 14, 44, 8, Qt::AlignCenter);
    thresholdSlider_ = MakeSlider(this, Qt::Vertical, LIMITER_THRESHOLD_RANGE.minimum,
                                  LIMITER_THRESHOLD_RANGE.maximum, 24, 24, 20, 76);
    thresholdText_ = ValueText(this, 12, 104);
    thresholdUpDown_ = new CUpDownCtrl(this);
    thresholdUpDown_->setGeometry(DialogRect(41, 103, 9, 13));
    thresholdUpDown_->SetRange(LIMITER_THRESHOLD_RANGE.minimum, LIMITER_THRESHOLD_RANGE.maximum);
    MakeLabel(this, "dB", 20, 118, 20, 8, Qt::AlignCenter);

    MakeLabel(this, "Release", 62, 14, 44, 8, Qt::AlignCenter);
    releaseSlider_ = MakeSlider(this, Qt::Vertical, LIMITER_RELEASE_RANGE.minimum,
                                LIMITER_RELEASE_RANGE.maximum, 74, 24, 20, 76);
    releaseText_ = ValueText(this, 62, 104);
    releaseUpDown_ = new CUpDownCtrl(this);
    releaseUpDown_->setGeometry(DialogRect(91, 103, 9, 13));
    releaseUpDown_->SetRange(LIMITER_RELEASE_RANGE.minimum, LIMITER_RELEASE_RANGE.maximum);
    MakeLabel(this, "ms", 70, 118, 20, 8, Qt::AlignCenter);

    on_ = MakeCheck(this, "On", 112, 116, 30, 10);
    MakeLabel(this, "Gain reduction", 112, 14, 70, 8, Qt::AlignCenter);
    meter_ = new CSegmentMeter(this);
    meter_->setGeometry(DialogRect(130, 24, 34, 88));
    meter_->SetRange(0.0, METER_RANGE);
    // The same unlit and lit pair is given three times, so the meter has no separate colours by
    // level.
    meter_->SetColors(METER_UNLIT, METER_LIT, METER_UNLIT, METER_LIT, METER_UNLIT, METER_LIT);

    // A slider position is not the value itself, so it is converted here. The up-down must be set
    // before the send, because SendToDevice takes the threshold from there.
    connect(thresholdSlider_, &QSlider::valueChanged, this, [this](int position) {
        thresholdUpDown_->SetPos(LimiterThresholdFromSlider(position));
        SendToDevice();
    });
    connect(releaseSlider_, &QSlider::valueChanged, this, [this](int position) {
        releaseUpDown_->SetPos(LimiterReleaseFromSlider(position));
        SendToDevice();
    });
    connect(thresholdUpDown_, &CUpDownCtrl::Scrolled, this, [this] { SendToDevice(); });
    connect(releaseUpDown_, &CUpDownCtrl::Scrolled, this, [this] { SendToDevice(); });
    // The clicked signal comes from the user's action and not from setChecked, so loading the page
    // does not switch the device. This path changes the bypass alone and sends no threshold or
    // release. The check means "on" and the function stores "bypassed", hence the negation.
    connect(on_, &QCheckBox::clicked, this, [this](bool on) {
        if (CHardLimiterFunction* function = Function()) {
            IgnoreLostDevice(WorkDevice(GetSystem()), "switching the system limiter",
                             [&] { function->SetBypass(!on); });
        }
    });
}

// Null when there is no such function to edit; callers test for it before use.
CHardLimiterFunction* CHardLimiterFrom::Function() const {
    return EditedEQFunction<CHardLimiterFunction>(GetSystem(), eq::FUNC_LIMITER);
}

void CHardLimiterFrom::ShowTexts() {
    thresholdText_->setText(QString::number(thresholdUpDown_->Pos()));
    releaseText_->setText(QString::asprintf("%.0f", static_cast<double>(releaseUpDown_->Pos())));
}

void CHardLimiterFrom::LoadFromDevice() {
    CHardLimiterFunction* function = Function();
    const CEQDeviceState* state = EQAccess(GetSystem()).State();
    // Without a function or a state the page is left showing what it showed.
    if (function == nullptr || state == nullptr) return;
    // The cast drops any fraction towards zero, so 2.7 would load as 2. The slider is then placed
    // from the up-down's position rather than from the function, which keeps the two controls on
    // the same value.
    thresholdUpDown_->SetPos(static_cast<int>(function->threshold));
    SetSliderQuietly(*thresholdSlider_, LimiterThresholdSlider(thresholdUpDown_->Pos()));
    releaseUpDown_->SetPos(static_cast<int>(function->release));
    SetSliderQuietly(*releaseSlider_, LimiterReleaseSlider(releaseUpDown_->Pos()));
    ShowTexts();
    SetCheckedQuietly(*on_, !function->IsBypassed());
    // Kept here because OnLiveData does not ask for the device state when a reply arrives.
    channelMode_ = state->GetSelectedChannel();
}

void CHardLimiterFrom::SendToDevice() {
    CHardLimiterFunction* function = Function();
    if (function == nullptr) return;
    // Both values are taken even if one control moved, so function and page agree on the pair
    // before the send.
    function->threshold = thresholdUpDown_->Pos();
    function->release = releaseUpDown_->Pos();
    ShowTexts();
    // Without the device the function keeps the values; the page shows what the user set.
    IgnoreLostDevice(WorkDevice(GetSystem()), "sending the system limiter", [&] {
        // In step with the on check already, whose click switches it.
        function->SetBypass(!on_->isChecked());
        // The two values were only stored in the function above; this call passes them on.
        function->Send();
    });
}

void CHardLimiterFrom::OnLiveData(const MemBlock& reply) {
    const auto levels = ParseLimiterLive(reply);
    if (on_->isChecked()) {
        meter_->SetLevels(levels[0], levels[1], channelMode_);
    } else {
        // While the limiter is off the meter is driven to zero instead of being left alone, or it
        // would stay frozen at the last level from before the switch.
        meter_->SetLevels(0.0, 0.0, channelMode_);
    }
}
