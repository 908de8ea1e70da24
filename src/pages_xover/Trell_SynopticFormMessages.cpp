#include <QLineEdit>

#include "app/ChildView.h"
#include "app/Floater.h"
#include "bus/Device.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "controls/RouteSelector.h"
#include "controls/TrellRClickButton.h"
#include "model/DSPFunction.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellGainFunction.h"
#include "model/xover/TrellInputSourceFunction.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellInputStrip.h"
#include "pages_xover/TrellOutputStrip.h"
#include "pages_xover/TrellSynopticLogic.h"
#include "pages_xover/Trell_SynopticForm.h"
#include "platform/MemBlock.h"

namespace {
constexpr WParam INPUT_SIDE = 1;
constexpr WParam OUTPUT_SIDE = 2;

CTrellDeviceState& ActiveState(const CSystem& system) {
    auto* state = dynamic_cast<CTrellDeviceState*>(system.GetDevice(-1, xo::CLASS_MASK));
    if (state == nullptr) throw CorvanixError("wrong device_class");
    return *state;
}

std::string ToDevice(const QString& text, int characters) {
    return text.left(characters).toLatin1().toStdString();
}

// The floater each block message opens.
int FloaterOf(std::uint32_t message) {
    switch (message) {
        case UWM_STRIP_DELAY:
            return CTrell_SynopticForm::DELAY;
        case UWM_STRIP_EQ:
            return CTrell_SynopticForm::EQ;
        case UWM_STRIP_PARAMETRIC:
            return CTrell_SynopticForm::PARAMETRIC;
        case UWM_STRIP_SHELVING:
            return CTrell_SynopticForm::SHELVING;
        case UWM_STRIP_HPLP:
            return CTrell_SynopticForm::HPLP;
        case UWM_STRIP_GAIN:
            return CTrell_SynopticForm::GAIN;
        case UWM_STRIP_LIMITER:
            return CTrell_SynopticForm::LIMITER;
        default:
            return -1;
    }
}

// The strip's global channel: input strips report 1-4, output strips 1-8; -1 for anything else.
int ChannelOf(WParam side, LParam number) {
    if (side == INPUT_SIDE && number >= 1 && number <= 4) return static_cast<int>(number) - 1;
    if (side == OUTPUT_SIDE && number >= 1 && number <= 8) return static_cast<int>(number) + 3;
    return -1;
}
}  // namespace

LResult CTrell_SynopticForm::OnMessage(const PostedMessage& message) {
    switch (message.message) {
        case UWM_LIVE_DATA:
            OnLiveData(reinterpret_cast<const MemBlock*>(message.lParam));
            return 0;
        case UWM_DEVICE_STATUS_CHANGED:
            OnDeviceStatusChanged(message.wParam, static_cast<std::uint32_t>(message.lParam));
            return 0;
        case UWM_DEVICE_DETACHED:
            OnDeviceDetached();
            return 0;
        case UWM_DEVICE_STATE_CHANGED:
            LoadFromDevice();
            return 0;
        case UWM_GRAPHIC_EQ_CHANGED:
            RefreshEqButtons();
            return 0;
        case UWM_BASS_CHANGED:
        case UWM_TREBLE_CHANGED:
            RefreshShelvingButtons();
            return 0;
        case UWM_HIGH_PASS_CHANGED:
        case UWM_LOW_PASS_CHANGED:
            RefreshPassButtons();
            return 0;
        case UWM_TRELL_PARAMETRIC_CHANGED:
            RefreshParametricButtons();
            return 0;
        case UWM_ROUTE_SELECTED:
            OnRouteSelected(reinterpret_cast<const CRouteSelector*>(message.lParam));
            return 0;
        case UWM_SELECT_CHANNEL:
            OnSelectChannel(static_cast<int>(message.wParam));
            return 0;
        case UWM_RENAME_CHANNEL:
            OnRenameChannel(static_cast<int>(message.wParam));
            return 0;
        case UWM_STRIP_DELAY:
        case UWM_STRIP_GAIN:
        case UWM_STRIP_EQ:
        case UWM_STRIP_PARAMETRIC:
        case UWM_STRIP_SHELVING:
        case UWM_STRIP_HPLP:
        case UWM_STRIP_LIMITER:
            OnStripBlock(message.message, message.wParam, message.lParam);
            return 0;
        case UWM_STRIP_POLARITY:
            OnStripPolarity(message.wParam, message.lParam);
            return 0;
        case UWM_STRIP_MUTE:
            OnStripMute(message.wParam, message.lParam);
            return 0;
        case UWM_STRIP_OUTPUT_MODE:
            OnStripOutputMode(message.wParam, message.lParam);
            return 0;
        default:
            return CTrellClientForm::OnMessage(message);
    }
}

void CTrell_SynopticForm::OnLiveData(const MemBlock* reply) {
    if (reply == nullptr) return;
    // Every strip, also those the model lacks: they are hidden, not dead.
    const LiveLevels levels = ParseLiveLevels(*reply);
    for (int i = 0; i < 4; ++i) {
        const MeterReading& m = levels.meters[static_cast<std::size_t>(i)];
        inputStrips_[static_cast<std::size_t>(i)]->SetLevel(m.bar, m.peak, m.clip);
    }
    for (int j = 0; j < 8; ++j) {
        const auto k = static_cast<std::size_t>(j);
        const MeterReading& m = levels.meters[4 + k];
        outputStrips_[k]->SetLevel(m.bar, m.peak, m.clip);
        outputStrips_[k]->SetLimiterLevel(levels.limiters[k]);
    }
}

void CTrell_SynopticForm::OnDeviceStatusChanged(WParam wParam, std::uint32_t status) {
    CSystem* system = GetSystem();
    if (wParam != 0 || system == nullptr || system->GetActiveDeviceClass() != DEVICE_CLASS_XO)
        return;
    ShowAesStatus(status);
    ShowMutes();
}

void CTrell_SynopticForm::ShowAesStatus(std::uint32_t status) {
    const auto show = [](CStateButton* button, ColorRef colour) {
        button->SetColorChoice(1);
        button->SetSecondColor(colour);
        button->update();
    };
    show(aesButtons_[0], AesStatusColour(status, 5, 6));
    if (inputCount_ != 2) show(aesButtons_[1], AesStatusColour(status, 0, 1));
}

void CTrell_SynopticForm::ShowMutes() {
    try {
        const CTrellDeviceState& state = ActiveState(*GetSystem());
        for (int i = 0; i < 4; ++i)
            inputStrips_[static_cast<std::size_t>(i)]->SetMuted(state.IsMuted(i));
        for (int j = 0; j < 8; ++j)
            outputStrips_[static_cast<std::size_t>(j)]->SetMuted(state.IsMuted(j + 4));
    } catch (...) {
        // The strips keep what they showed.
    }
}

void CTrell_SynopticForm::OnDeviceDetached() {
    if (shownIndex_ == DEVICE_INDEX_NONE) return;
    ReleaseShownDevice();
    shownIndex_ = DEVICE_INDEX_NONE;
}

void CTrell_SynopticForm::RefreshEqButtons() {
    if (shownIndex_ == DEVICE_INDEX_NONE) return;
    for (int i = 0; i < 4; ++i) {
        try {
            const CDSPFunction* eq = GetSystem()->GetFunction(
                shownIndex_, static_cast<std::uint16_t>(i), xo::FUNC_GRAPHIC_EQ, xo::CLASS_MASK);
            if (eq) inputStrips_[static_cast<std::size_t>(i)]->SetEQBypassed(eq->IsBypassed());
        } catch (...) {
        }
    }
}

void CTrell_SynopticForm::RefreshParametricButtons() {
    if (shownIndex_ == DEVICE_INDEX_NONE) return;
    for (int channel = 0; channel < 12; ++channel) {
        try {
            bool allBypassed = true;
            for (int band = 0; band < xo::PARAMETRIC_BANDS; ++band) {
                const CDSPFunction* f = GetSystem()->GetFunction(
                    shownIndex_, static_cast<std::uint16_t>(channel),
                    static_cast<std::uint16_t>(xo::FUNC_PARAMETRIC + band), xo::CLASS_MASK);
                allBypassed = allBypassed && (f == nullptr || f->IsBypassed());
            }
            if (channel < 4) {
                inputStrips_[static_cast<std::size_t>(channel)]->SetParametricBypassed(allBypassed);
            } else {
                outputStrips_[static_cast<std::size_t>(channel - 4)]->SetParametricBypassed(
                    allBypassed);
            }
        } catch (...) {
        }
    }
}

void CTrell_SynopticForm::RefreshShelvingButtons() {
    if (shownIndex_ == DEVICE_INDEX_NONE) return;
    for (int channel = 0; channel < 12; ++channel) {
        try {
            const auto bypassed = [&](int id) {
                const CDSPFunction* f =
                    GetSystem()->GetFunction(shownIndex_, static_cast<std::uint16_t>(channel),
                                             static_cast<std::uint16_t>(id), xo::CLASS_MASK);
                return f == nullptr || f->IsBypassed();
            };
            const bool both = bypassed(xo::FUNC_BASS) && bypassed(xo::FUNC_TREBLE);
            if (channel < 4) {
                inputStrips_[static_cast<std::size_t>(channel)]->SetShelvingBypassed(both);
            } else {
                outputStrips_[static_cast<std::size_t>(channel - 4)]->SetShelvingBypassed(both);
            }
        } catch (...) {
        }
    }
}

void CTrell_SynopticForm::RefreshPassButtons() {
    if (shownIndex_ == DEVICE_INDEX_NONE) return;
    for (int j = 0; j < 8; ++j) {
        try {
            const auto channel = static_cast<std::uint16_t>(j + 4);
            const CDSPFunction* hp =
                GetSystem()->GetFunction(shownIndex_, channel, xo::FUNC_HIGH_PASS, xo::CLASS_MASK);
            const CDSPFunction* lp =
                GetSystem()->GetFunction(shownIndex_, channel, xo::FUNC_LOW_PASS, xo::CLASS_MASK);
            CTrellOutputStrip* strip = outputStrips_[static_cast<std::size_t>(j)];
            if (hp) strip->SetHighPassBypassed(hp->IsBypassed());
            if (lp) strip->SetLowPassBypassed(lp->IsBypassed());
        } catch (...) {
        }
    }
}

void CTrell_SynopticForm::RefreshBlockButtons() {
    RefreshEqButtons();
    RefreshShelvingButtons();
    RefreshParametricButtons();
    RefreshPassButtons();
}

void CTrell_SynopticForm::OnStripBlock(std::uint32_t message, WParam side, LParam number) {
    const int channel = ChannelOf(side, number);
    const int floater = FloaterOf(message);
    if (channel < 0 || floater < 0) return;
    if (channel != selectedChannel_) {
        // The new selection comes back with the active-device announcement.
        if (shownIndex_ != DEVICE_INDEX_NONE) {
            GetSystem()->SetActiveDevice(shownIndex_, static_cast<std::uint16_t>(channel), false);
        }
        ShowFloater(floater);
        return;
    }
    CFloater* window = floaters_[static_cast<std::size_t>(floater)];
    if (window == nullptr) return;
    if (window->isVisible()) {
        window->hide();
    } else {
        ShowFloater(floater);
    }
}

void CTrell_SynopticForm::OnStripPolarity(WParam side, LParam number) {
    const int channel = ChannelOf(side, number);
    if (side != OUTPUT_SIDE || channel < 0) return;
    try {
        auto* polarity = dynamic_cast<CTrellPolarityFunction*>(GetSystem()->GetFunction(
            -1, static_cast<std::uint16_t>(channel), xo::FUNC_POLARITY, xo::CLASS_MASK));
        if (polarity)
            polarity->SetInverted(
                outputStrips_[static_cast<std::size_t>(number - 1)]->IsInverted());
    } catch (...) {
    }
}

void CTrell_SynopticForm::OnStripMute(WParam side, LParam number) {
    const int channel = ChannelOf(side == INPUT_SIDE ? INPUT_SIDE : OUTPUT_SIDE, number);
    if (channel < 0) return;
    const bool lit = channel < 4
                         ? inputStrips_[static_cast<std::size_t>(channel)]->IsMuteLit()
                         : outputStrips_[static_cast<std::size_t>(channel - 4)]->IsMuteLit();
    try {
        ActiveState(*GetSystem()).SetMute(channel, lit);
    } catch (...) {
    }
}

void CTrell_SynopticForm::OnStripOutputMode(WParam side, LParam number) {
    // Only the first output of a pair switches the pair.
    if (side != OUTPUT_SIDE || number < 1 || number > 8 || number % 2 == 0) return;
    try {
        CTrellDeviceState& state = ActiveState(*GetSystem());
        const auto mask =
            static_cast<std::uint8_t>(state.GetAesOutputMask() ^ (1u << (number >> 1)));
        state.SetAesOutputMask(mask);
        outputStrips_[static_cast<std::size_t>(number - 1)]->SetOutputModeMask(
            state.GetAesOutputMask());
    } catch (...) {
    }
}

void CTrell_SynopticForm::OnSelectChannel(int output) {
    CSystem* system = GetSystem();
    if (system == nullptr || output < 1 || output > 8) return;
    const std::uint16_t active = system->GetActiveDevice(nullptr);
    if (active == DEVICE_INDEX_NONE) return;
    system->SetActiveDevice(active, static_cast<std::uint16_t>(output + 3), false);
}

void CTrell_SynopticForm::OnRenameChannel(int output) {
    if (output < 1 || output > 8) return;
    try {
        const QString name = outputStrips_[static_cast<std::size_t>(output - 1)]->NameText();
        ActiveState(*GetSystem()).SetChannelName(output + 3, ToDevice(name, NAME_CHARACTERS));
    } catch (...) {
    }
}

void CTrell_SynopticForm::OnRouteSelected(const CRouteSelector* selector) {
    // The two inputs of a pair share their receiver: both selectors show the same choice.
    static constexpr std::array<int, 4> PARTNER = {1, 0, 3, 2};
    for (int i = 0; i < 4; ++i) {
        if (selectors_[static_cast<std::size_t>(i)] != selector) continue;
        CRouteSelector* partner =
            selectors_[static_cast<std::size_t>(PARTNER[static_cast<std::size_t>(i)])];
        partner->SetSelected(selector->GetSelected());
        partner->update();
        try {
            auto* source = dynamic_cast<CTrellInputSourceFunction*>(
                GetSystem()->GetFunction(-1, 0, xo::FUNC_INPUT_SOURCE, xo::CLASS_MASK));
            if (source) {
                source->SetSource(
                    InputSourceWord(selectors_[0]->GetSelected(), selectors_[2]->GetSelected()));
            }
        } catch (...) {
        }
        return;
    }
}

void CTrell_SynopticForm::OnLabelEdited() {
    try {
        ActiveState(*GetSystem()).SetDeviceLabel(ToDevice(labelEdit_->text(), LABEL_CHARACTERS));
    } catch (...) {
    }
}

void CTrell_SynopticForm::OnNameEdited(int input) {
    try {
        const QString name = nameEdits_[static_cast<std::size_t>(input)]->text();
        ActiveState(*GetSystem()).SetChannelName(input, ToDevice(name, NAME_CHARACTERS));
    } catch (...) {
    }
}

void CTrell_SynopticForm::OnChannelButton(int input) {
    CSystem* system = GetSystem();
    if (system == nullptr) return;
    const std::uint16_t active = system->GetActiveDevice(nullptr);
    if (active == DEVICE_INDEX_NONE) return;
    system->SetActiveDevice(active, static_cast<std::uint16_t>(input), false);
}

void CTrell_SynopticForm::ShowFloater(int index) {
    if (index < 0 || index >= FLOATERS) return;
    if (CFloater* floater = floaters_[static_cast<std::size_t>(index)]) {
        floater->show();
        floater->raise();
    }
}

void CTrell_SynopticForm::ShowPresets() {
    if (presets_ == nullptr) {
        for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
            if (auto* view = dynamic_cast<CChildView*>(w)) {
                presets_ = view->GetPresetsFloater();
                break;
            }
        }
    }
    if (presets_) {
        presets_->show();
        presets_->raise();
    }
}
