// The equaliser block diagram's messages, clicks and choices.
#include <QLabel>
#include <thread>

#include "app/Floater.h"
#include "app/ShellMessages.h"
#include "app/kit/EQFamily.h"
#include "app/kit/LostDevice.h"
#include "app/kit/PageHost.h"
#include "bus/Device.h"
#include "bus/SerialMessage.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "controls/BitmapStatic.h"
#include "controls/ColorButton.h"
#include "controls/ControlMessages.h"
#include "controls/GainSlider.h"
#include "controls/RouteSelector.h"
#include "controls/SegmentMeter.h"
#include "controls/StateButton.h"
#include "controls/StereoLevelMeter.h"
#include "controls/SynopticEdit.h"
#include "model/DSPFunction.h"
#include "model/eq/EQDSP.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceState.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/GainFunction.h"
#include "model/eq/RoutingFunction.h"
#include "pages_eq/MonoStereoDlg.h"
#include "pages_eq/SynopticForm.h"
#include "platform/MemBlock.h"

namespace {
const QString ARE_YOU_SURE =
    QStringLiteral("Are you sure?\n\nNote : the volume will be automatically reduced to -80dB.");
constexpr double DROPPED_LEVEL = -80.0;

std::optional<Channel> EQChannel(int n) { return Channel::Input(n, EQ_SLOTS); }
}  // namespace

// The eight block messages share one handler because the address in lParam, not the message
// number, tells which block changed. Pointers travel as plain integers and are cast back here.
LResult CSynopticForm::OnMessage(const PostedMessage& message) {
    switch (message.message) {
        case UWM_LIVE_DATA:
            OnLiveData(reinterpret_cast<const MemBlock*>(message.lParam));
            return 0;
        case UWM_GRAPHIC_EQ_CHANGED:
        case UWM_PARAMETRIC_CHANGED:
        case UWM_BASS_CHANGED:
        case UWM_TREBLE_CHANGED:
        case UWM_HIGH_PASS_CHANGED:
        case UWM_LOW_PASS_CHANGED:
        case UWM_COMPRESSOR_CHANGED:
        case UWM_HARD_LIMITER_CHANGED:
            OnBlockMessage(message.message, message.lParam);
            return 0;
        case UWM_GAIN_CHANGED:
            level_->OnGainChanged();
            return 0;
        case UWM_DEVICE_STATUS_CHANGED:
            OnDeviceStatusChanged(message.wParam);
            return 0;
        case UWM_DEVICE_STATE_CHANGED:
            OnDeviceStateChanged();
            return 0;
        case UWM_DEVICE_DETACHED:
            OnDeviceDetached();
            return 0;
        case UWM_ROUTE_SELECTED:
            // Both selectors post the same message, so the sender's address decides which choice
            // was made. A message from any other sender does nothing and still returns 0.
            if (reinterpret_cast<const CRouteSelector*>(message.lParam) == inputSelector_) {
                OnInputSelected();
            } else if (reinterpret_cast<const CRouteSelector*>(message.lParam) == sourceSelector_) {
                OnSourceSelected();
            }
            return 0;
        case UWM_GUEST_COMPRESSOR_ACCESS:
            SetCompressorAccess(message.wParam != 0);
            return 0;
        case UWM_ACTIVE_DEVICE_CHANGED:
            CEQClientForm::OnMessage(message);
            level_->OnGainChanged();
            return 0;
        default:
            return CEQClientForm::OnMessage(message);
    }
}

// Splits one poll reply into the four meters. The mute toggles are passed in because a muted
// channel's outputs are shown at -100 whatever the reply holds, and the indicator words come from
// the last status handled, not from this reply.
void CSynopticForm::OnLiveData(const MemBlock* reply) {
    if (reply == nullptr) return;
    const eqsyn::LiveLevels l = eqsyn::ParseLiveData(*reply, toggles_[MUTE1_TOGGLE]->GetCheck(),
                                                     toggles_[MUTE2_TOGGLE]->GetCheck());
    inputMeter_->SetLevels(l.input[0], l.input[1], l.input[2], l.input[3], inputIndicators_);
    outputMeter_->SetLevels(l.output[0], l.output[1], l.output[2], l.output[3], outputIndicators_);
    const eqsyn::CompressorBars bars =
        eqsyn::CompressorMeter(l, mode_, twoBands_, BlockOn(eq::FUNC_COMPRESSOR));
    compressorMeter_->SetLevels(bars.band1, bars.band2, bars.mode);
    if (BlockOn(eq::FUNC_LIMITER)) {
        limiterMeter_->SetLevels(l.limiter[0], l.limiter[1], mode_);
    } else {
        // A limiter that is switched off shows zeros, so its meter does not keep the last reading
        // from when it was on.
        limiterMeter_->SetLevels(0, 0, mode_);
    }
    // The meters repaint themselves when a level they show has changed.
}

// Finds the toggle of the block that changed by walking the functions of the edited channel until
// one has the posted address. A block of the other channel or of another device matches nothing
// and is ignored.
void CSynopticForm::OnBlockMessage(std::uint32_t message, LParam function) {
    // Only the address is compared, never read through: the object may be another device's,
    // even one deleted since it posted. A block of the channel the page shows is read through
    // that channel's own function.
    const auto* named = reinterpret_cast<const CDSPFunction*>(function);
    if (named == nullptr) return;
    const EQAccess access(GetSystem());
    if (access.Active() == nullptr) return;
    const std::optional<Channel> channel = EQChannel(CEQDevice::EditedChannel(mode_));
    const CDSPFunction* f = nullptr;
    int id = 0;
    // If the device is lost during the search, f stays null and the handler leaves the form as it
    // was.
    IgnoreLostDevice(WorkDevice(GetSystem()), "finding a changed block", [&] {
        for (int k = 0; k < FUNCTION_BLOCKS && f == nullptr; ++k) {
            if (const CDSPFunction* block = access.Function(*channel, k); block == named) {
                f = block;
                id = k;
            }
        }
    });
    if (f == nullptr) return;
    // The loop index doubles as the toggle index, so function ids and the first FUNCTION_BLOCKS
    // toggles must stay in the same order. The toggle shows "on", the opposite of the model's
    // bypass flag.
    toggles_[static_cast<std::size_t>(id)]->SetCheck(!f->IsBypassed());
    if (message == UWM_COMPRESSOR_CHANGED) ShowBandMode();
    ShowBlockButtons();
}

void CSynopticForm::OnDeviceStatusChanged(WParam wParam) {
    CSystem* system = GetSystem();
    // A status message with a non-zero wParam is ignored.
    if (wParam != 0 || system == nullptr) return;
    CEQDevice* device = EQAccess(system).Active();
    if (device == nullptr) return;
    const CEQDeviceState* state = device->GetEQState();
    // Without a state the page is treated as stereo, mode 2, in which neither mute is ruled out by
    // the channel choice.
    const int mode = state != nullptr ? state->GetSelectedChannel() : 2;
    const eqsyn::StatusView status = eqsyn::StatusViewOf(device->GetStatus(), mode);
    toggles_[MUTE1_TOGGLE]->SetCheck(status.mute1);
    toggles_[MUTE2_TOGGLE]->SetCheck(status.mute2);
    inputIndicators_ = status.inputIndicators;
    outputIndicators_ = status.outputIndicators;
    // A guest's controls were enabled or disabled by LoadForm. Setting them here would hand the
    // mutes back to a guest.
    if (!system->IsGuest()) {
        toggles_[MUTE1_TOGGLE]->setEnabled(status.mute1Enabled);
        toggles_[MUTE2_TOGGLE]->setEnabled(status.mute2Enabled);
    }
    ShowAesColour(device->GetStatus());
    // The route colours read the mute toggles, so this has to follow the SetCheck calls above.
    UpdateRouteColours();
}

void CSynopticForm::OnDeviceStateChanged() {
    ShowDelayBlock();
    if (const CEQDeviceState* state = EQAccess(GetSystem()).State()) {
        // While this is set, OnDisplayLineEdited returns at once, so text that came from the
        // device is not sent back to it as if the user had typed it.
        loading_ = true;
        // The echo of what is being typed leaves the edit and its cursor alone.
        ShowDisplayLine(line1_, state->GetDisplayLine(1));
        ShowDisplayLine(line2_, state->GetDisplayLine(2));
        loading_ = false;
    }
}

void CSynopticForm::OnDeviceDetached() {
    if (registeredDevice_ == nullptr) return;
    CDevice* device = registeredDevice_;
    // The member is cleared before RemoveView because letting go of the device may delete it, and
    // the form must not be left holding a dead pointer. A second detach message then finds null
    // and does nothing.
    registeredDevice_ = nullptr;
    registeredIndex_ = DEVICE_INDEX_NONE;
    device->RemoveView(this);
}

// Runs after the toggle has changed its picture: the new check state is read and its opposite
// becomes the bypass flag of the edited channel's block. The id serves as both function id and
// toggle index.
void CSynopticForm::OnBlockClicked(int id) {
    const EQAccess access(GetSystem());
    const CEQDevice* device = access.Active();
    if (device == nullptr) return;
    const std::optional<Channel> channel = EQChannel(device->EditedChannel());
    // Without the device the toggle keeps its new picture.
    IgnoreLostDevice(WorkDevice(GetSystem()), "switching a block", [&] {
        if (CDSPFunction* f = access.Function(*channel, id))
            f->SetBypass(!toggles_[static_cast<std::size_t>(id)]->GetCheck());
    });
    ShowBlockButtons();
}

// Delay time and bypass are set by one call, so the present time is passed back unchanged when
// just the bypass is switched.
void CSynopticForm::OnDelayClicked() {
    if (CEQDeviceState* state = EQAccess(GetSystem()).State()) {
        IgnoreLostDevice(WorkDevice(GetSystem()), "switching the delay", [&] {
            state->SetDelay(state->GetDelay(), !toggles_[DELAY_TOGGLE]->GetCheck());
        });
    }
    ShowBlockButtons();
}

// Either mute button ends up here. One mask carries both mutes, so both toggles are read whichever
// was clicked.
void CSynopticForm::OnMuteClicked() {
    CSystem* system = GetSystem();
    CEQDevice* device = EQAccess(system).Active();
    if (device == nullptr) return;
    CSerialMessage message(device);
    message.BuildMuteMask(
        eqsyn::MuteMask(toggles_[MUTE1_TOGGLE]->GetCheck(), toggles_[MUTE2_TOGGLE]->GetCheck()));
    system->SendAndWait(&message);
    UpdateRouteColours();
}

// Switching stereo off goes to channel mode 0. Switching it on first needs a direction from the
// dialog, then selects mode 2 and brings the link words of both channels into line with the chosen
// input.
void CSynopticForm::OnStereoToggled() {
    CSystem* system = GetSystem();
    if (system == nullptr) return;
    const std::uint16_t index = system->GetActiveDevice(nullptr);
    if (index == DEVICE_INDEX_NONE) return;
    // Without the device the toggle keeps its picture; the next load shows the device.
    IgnoreLostDevice(WorkDevice(system, index), "switching stereo", [&] {
        if (!toggles_[STEREO_TOGGLE]->GetCheck()) {
            system->SetActiveDevice(index, 0, false);
            return;
        }
        // An injected stereoDialog_ takes the place of the real dialog. An empty result means the
        // user backed out, which is different from a direction of false.
        const std::optional<bool> direction =
            stereoDialog_ ? stereoDialog_() : CMonoStereoDlg::Ask(this);
        if (!direction) {
            toggles_[STEREO_TOGGLE]->SetCheck(false);
            return;
        }
        system->SetActiveDevice(index, 2, *direction);
        // Both channels must carry the same link in stereo: 3 sets the bits of both for the
        // mic/side input, 0 clears them for the others.
        SetStereoLinks(inputSelector_->GetSelected() == eqsyn::INPUT_MIC_SIDE ? 3u : 0u);
    });
}

void CSynopticForm::OnDisplayLineEdited() {
    // Text written by a load or a state change also reaches this slot and must not be sent.
    if (loading_) return;
    CEQDeviceState* state = EQAccess(GetSystem()).State();
    if (state == nullptr) return;
    // What the user typed, as the device's 8-bit text (the edits take Latin-1 only).
    IgnoreLostDevice(WorkDevice(GetSystem()), "sending the display lines", [&] {
        // Both lines go out together, each cut to 16 characters, the same length DisplayLineHolds
        // compares when the device echoes them.
        state->SetDisplayLines(line1_->text().left(16).toLatin1().toStdString(),
                               line2_->text().left(16).toLatin1().toStdString());
    });
}

// With no ask_ callback set the answer is no, so the callers put the old choice back or do
// nothing.
bool CSynopticForm::Ask() { return ask_ && ask_(ARE_YOU_SURE); }

// Pulls the gain down to -80 before a change of signal path, on the edited channel or on both. It
// then blocks the calling thread for levelDropPause_, so the caller's next step comes after the
// drop.
void CSynopticForm::DropLevel(bool bothChannels) {
    const EQAccess access(GetSystem());
    const CEQDevice* device = access.Active();
    if (device == nullptr) return;
    const int current = device->EditedChannel();
    for (int n = 0; n < 2; ++n) {
        if (!bothChannels && n != current) continue;
        if (auto* gain = access.Function<CGainFunction>(*EQChannel(n), eq::FUNC_GAIN))
            gain->SetGains(0.0, DROPPED_LEVEL);
    }
    // The level settles before the source changes.
    std::this_thread::sleep_for(levelDropPause_);
}

// Keeps link_ and the routing of both channels equal. The same word is written to each channel,
// since it holds the bits of both.
void CSynopticForm::SetStereoLinks(std::uint32_t link) {
    const EQAccess access(GetSystem());
    link_ = link;
    for (int n = 0; n < 2; ++n) {
        if (auto* routing = access.Function<CRoutingFunction>(*EQChannel(n), eq::FUNC_ROUTING))
            routing->SetStereoLink(link);
    }
}

// A refused question restores the old selection. Otherwise the steps run in a fixed order: work
// out the link, drop the level, write the link, then set the AES flag, so that the switch happens
// at low volume.
void CSynopticForm::OnInputSelected() {
    if (!Ask()) {
        inputSelector_->SetSelected(input_);
        inputSelector_->update();
        return;
    }
    const int chosen = inputSelector_->GetSelected();
    // The old input is kept because DropsBothChannels needs both ends of the change, and input_ is
    // overwritten on the next line.
    const int old = input_;
    input_ = chosen;
    // Without the device, straight to the repaint.
    IgnoreLostDevice(WorkDevice(GetSystem()), "selecting the input", [&] {
        const std::uint32_t link = eqsyn::LinkForInput(mode_, link_, chosen);
        DropLevel(eqsyn::DropsBothChannels(old, chosen));
        SetStereoLinks(link);
        if (CEQDeviceState* state = EQAccess(GetSystem()).State())
            state->SetAESInput(chosen == eqsyn::INPUT_AES);
    });
    ShowInputHighlights();
    UpdateRouteColours();
}

void CSynopticForm::OnSourceSelected() {
    // The source is heard just while the edited channel's link bit is set. With the bit clear the
    // choice is stored without a question or a level drop.
    const bool inUse = (link_ & eqsyn::ChannelMask(mode_)) != 0;
    if (inUse && !Ask()) {
        // The selector's value for "nothing chosen" is -1, while source_ uses SOURCE_NONE, so the
        // two are translated here.
        sourceSelector_->SetSelected(source_ == eqsyn::SOURCE_NONE ? -1 : source_);
        sourceSelector_->update();
        return;
    }
    source_ = sourceSelector_->GetSelected();
    IgnoreLostDevice(WorkDevice(GetSystem()), "selecting the source", [&] {
        if (inUse) DropLevel(false);
        if (CEQDeviceState* state = EQAccess(GetSystem()).State())
            state->SetInputSource(eqsyn::SourceCode(source_));
    });
    UpdateRouteColours();
}

// Turning the noise on asks first, turning it off does not, but the level is dropped in both
// directions. noise_ is flipped before the device work, so the bypass flag and the colours follow
// the new state.
void CSynopticForm::ToggleNoise() {
    if (!noise_ && !Ask()) return;
    noise_ = !noise_;
    IgnoreLostDevice(WorkDevice(GetSystem()), "switching the pink noise", [&] {
        DropLevel(false);
        const EQAccess access(GetSystem());
        if (const CEQDevice* device = access.Active()) {
            const int current = device->EditedChannel();
            if (CDSPFunction* pink = access.Function(*EQChannel(current), eq::FUNC_PINK_NOISE)) {
                pink->SetBypass(!noise_);
                if (noise_) pink->Send();
            }
        }
    });
    ShowHighlightColour();
    ShowInputHighlights();
    UpdateRouteColours();
}

// The index must lie within floaters_, or at() throws. A slot whose window does not exist is
// skipped.
void CSynopticForm::ToggleFloater(int index) {
    CFloater* floater = floaters_.at(static_cast<std::size_t>(index));
    if (floater == nullptr) return;
    floater->setVisible(!floater->isVisible());
}

void CSynopticForm::TogglePresets() {
    if (PageHost* host = GetPageHost()) host->ToggleFloater(FloaterKind::Presets);
}

void CSynopticForm::ToggleSetup() {
    if (PageHost* host = GetPageHost()) host->ToggleFloater(FloaterKind::DeviceSetup);
}
