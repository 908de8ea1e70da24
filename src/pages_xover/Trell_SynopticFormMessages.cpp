/*
 * Handles the messages posted to the synoptic page, in two directions. Messages from the bus
 * refresh the meters, mutes, AES colours and bypass displays of the strips; messages from the
 * strips and selectors, like edits of names and label, are written to the active device's state or
 * functions. The refresh methods look functions up by shownIndex_ and do nothing while no device
 * is shown. Selecting a channel does not change selectedChannel_ here: the request goes to the
 * system, and the page follows when the new active device is announced. Strip loops run over all
 * slots of the page, including strips hidden for a smaller model.
 */
#include <QLineEdit>

#include "app/Floater.h"
#include "app/kit/PageHost.h"
#include "app/kit/TrellFamily.h"
#include "bus/Device.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "controls/ControlMessages.h"
#include "controls/RouteSelector.h"
#include "controls/TrellRClickButton.h"
#include "model/DSPFunction.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellGainFunction.h"
#include "model/xover/TrellInputSourceFunction.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellPageMessages.h"
#include "pages_xover/TrellSynopticLogic.h"
#include "pages_xover/Trell_SynopticForm.h"
#include "pages_xover/strips/TrellInputStrip.h"
#include "pages_xover/strips/TrellOutputStrip.h"
#include "platform/MemBlock.h"

namespace {
// Cuts before converting; Latin-1 has one byte per character, so the result is at most the given
// number of bytes. A name of ten characters with a limit of 8 keeps its first eight.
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
            // Tells OnStripBlock that the message has no floater. AES_EBU is never returned, as no
            // strip message maps to it.
            return -1;
    }
}
}  // namespace

// Strip numbers start at 1: number 3 on the output side becomes the output with index 2. Callers
// must test the result, since an unknown side gives none.
std::optional<Channel> CTrell_SynopticForm::StripChannel(WParam side, LParam number) const {
    if (side != STRIP_INPUT_SIDE && side != STRIP_OUTPUT_SIDE) return std::nullopt;
    const Channel::Side strip =
        side == STRIP_INPUT_SIDE ? Channel::Side::Input : Channel::Side::Output;
    // Every strip the page has: one the model lacks is hidden, not dead.
    return Channel::Of(strip, static_cast<int>(number) - 1, TRELL_SLOTS);
}

CTrellStripBase* CTrell_SynopticForm::StripOf(const Channel& channel) const {
    // The index counts within the channel's own side, so it fits either array once the side is
    // known.
    const auto k = static_cast<std::size_t>(channel.Index());
    if (channel.IsInput()) return inputStrips_.at(k);
    return outputStrips_.at(k);
}

void CTrell_SynopticForm::SetStripMuted(const Channel& channel, bool muted) {
    const auto k = static_cast<std::size_t>(channel.Index());
    if (channel.IsInput()) {
        inputStrips_.at(k)->SetMuted(muted);
    } else {
        outputStrips_.at(k)->SetMuted(muted);
    }
}

// A handled message returns 0 and goes no further; the rest go to the base class. Pointers carried
// in lParam are only read here, not freed.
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
        // Bass and treble share one button on the strip, so a change of either recomputes it from
        // both.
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
    for (CTrellInputStrip* strip : inputStrips_) {
        // Meters are indexed by the global channel number, which covers inputs and outputs in one
        // row.
        const MeterReading& m =
            levels.meters.at(static_cast<std::size_t>(strip->GetChannel().Global()));
        strip->SetLevel(m.bar, m.peak, m.clip);
    }
    for (CTrellOutputStrip* strip : outputStrips_) {
        const Channel& channel = strip->GetChannel();
        const MeterReading& m = levels.meters.at(static_cast<std::size_t>(channel.Global()));
        strip->SetLevel(m.bar, m.peak, m.clip);
        // Limiters exist for outputs only, so their index is the output's own and not the global
        // one used for the meter.
        strip->SetLimiterLevel(levels.limiters.at(static_cast<std::size_t>(channel.Index())));
    }
}

void CTrell_SynopticForm::OnDeviceStatusChanged(WParam wParam, std::uint32_t status) {
    CSystem* system = GetSystem();
    // Only a status with wParam 0 is used, and only while the active device is of the crossover
    // class.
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
    // A model with two inputs has a single AES pair, so the second button is left untouched.
    if (channels_.inputs != 2) show(aesButtons_[1], AesStatusColour(status, 0, 1));
}

void CTrell_SynopticForm::ShowMutes() {
    // Without the device the strips keep what they showed.
    const CTrellDeviceState* state = TrellAccess(GetSystem()).State();
    if (state == nullptr) return;
    // Reads all slots from the state, so strips that a smaller model hides are kept current too.
    for (const Channel& channel : AllChannels(TRELL_SLOTS))
        SetStripMuted(channel, state->IsMuted(channel.Global()));
}

void CTrell_SynopticForm::OnDeviceDetached() {
    // A repeated detach message ends here, so the device is released once. Clearing the index
    // afterwards makes the refresh methods return early.
    if (shownIndex_ == DEVICE_INDEX_NONE) return;
    ReleaseShownDevice();
    shownIndex_ = DEVICE_INDEX_NONE;
}

void CTrell_SynopticForm::RefreshEqButtons() {
    if (shownIndex_ == DEVICE_INDEX_NONE) return;
    const TrellAccess access(GetSystem());
    for (CTrellInputStrip* strip : inputStrips_) {
        const CDSPFunction* eq =
            access.Function(strip->GetChannel(), xo::FUNC_GRAPHIC_EQ, shownIndex_);
        // Only inputs have a graphic EQ button. If the function is not found, the button keeps its
        // last look.
        if (eq) strip->SetEQBypassed(eq->IsBypassed());
    }
}

void CTrell_SynopticForm::RefreshParametricButtons() {
    if (shownIndex_ == DEVICE_INDEX_NONE) return;
    const TrellAccess access(GetSystem());
    for (const Channel& channel : AllChannels(TRELL_SLOTS)) {
        // The button shows bypassed only if every band is: one active band is enough to make this
        // false. A band that is not found counts as bypassed, so a channel without any bands shows
        // bypassed.
        bool allBypassed = true;
        for (int band = 0; band < xo::PARAMETRIC_BANDS; ++band) {
            // The bands have consecutive function ids, starting at FUNC_PARAMETRIC.
            const CDSPFunction* f =
                access.Function(channel, xo::FUNC_PARAMETRIC + band, shownIndex_);
            allBypassed = allBypassed && (f == nullptr || f->IsBypassed());
        }
        const auto k = static_cast<std::size_t>(channel.Index());
        if (channel.IsInput()) {
            inputStrips_[k]->SetParametricBypassed(allBypassed);
        } else {
            outputStrips_[k]->SetParametricBypassed(allBypassed);
        }
    }
}

void CTrell_SynopticForm::RefreshShelvingButtons() {
    if (shownIndex_ == DEVICE_INDEX_NONE) return;
    const TrellAccess access(GetSystem());
    for (const Channel& channel : AllChannels(TRELL_SLOTS)) {
        const auto bypassed = [&](int id) {
            const CDSPFunction* f = access.Function(channel, id, shownIndex_);
            // As with the parametric bands, a missing filter counts as bypassed; with bass missing
            // and treble active the button shows active.
            return f == nullptr || f->IsBypassed();
        };
        const bool both = bypassed(xo::FUNC_BASS) && bypassed(xo::FUNC_TREBLE);
        const auto k = static_cast<std::size_t>(channel.Index());
        if (channel.IsInput()) {
            inputStrips_[k]->SetShelvingBypassed(both);
        } else {
            outputStrips_[k]->SetShelvingBypassed(both);
        }
    }
}

void CTrell_SynopticForm::RefreshPassButtons() {
    if (shownIndex_ == DEVICE_INDEX_NONE) return;
    const TrellAccess access(GetSystem());
    for (CTrellOutputStrip* strip : outputStrips_) {
        const CDSPFunction* hp =
            access.Function(strip->GetChannel(), xo::FUNC_HIGH_PASS, shownIndex_);
        const CDSPFunction* lp =
            access.Function(strip->GetChannel(), xo::FUNC_LOW_PASS, shownIndex_);
        // High pass and low pass have separate displays, so each is set by itself, and a missing
        // function leaves its own unchanged.
        if (hp) strip->SetHighPassBypassed(hp->IsBypassed());
        if (lp) strip->SetLowPassBypassed(lp->IsBypassed());
    }
}

// May be called at any time, since each of the four returns at once while no device is shown.
void CTrell_SynopticForm::RefreshBlockButtons() {
    RefreshEqButtons();
    RefreshShelvingButtons();
    RefreshParametricButtons();
    RefreshPassButtons();
}

void CTrell_SynopticForm::OnStripBlock(std::uint32_t message, WParam side, LParam number) {
    const std::optional<Channel> channel = StripChannel(side, number);
    const int floater = FloaterOf(message);
    if (!channel || floater < 0) return;
    // A block of another channel selects that channel and shows the floater even if it is already
    // open, because the user wants to see the new channel in it. Only a block of the selected
    // channel toggles its floater.
    if (channel->Global() != selectedChannel_) {
        // The new selection comes back with the active-device announcement.
        if (shownIndex_ != DEVICE_INDEX_NONE) {
            GetSystem()->SetActiveDevice(shownIndex_, channel->GlobalWord(), false);
        }
        ShowFloater(floater);
        return;
    }
    CFloater* window = floaters_[static_cast<std::size_t>(floater)];
    if (window == nullptr) return;
    // Pressing the same block twice on the selected channel therefore opens the floater and closes
    // it again.
    if (window->isVisible()) {
        window->hide();
    } else {
        ShowFloater(floater);
    }
}

void CTrell_SynopticForm::OnStripPolarity(WParam side, LParam number) {
    const std::optional<Channel> channel = StripChannel(side, number);
    if (!channel || !channel->IsOutput()) return;
    if (auto* polarity = TrellAccess(GetSystem())
                             .Function<CTrellPolarityFunction>(*channel, xo::FUNC_POLARITY)) {
        // The strip's own state is the source here: it is read as it stands and copied to the
        // device, not toggled.
        polarity->SetInverted(
            outputStrips_[static_cast<std::size_t>(channel->Index())]->IsInverted());
    }
}

void CTrell_SynopticForm::OnStripMute(WParam side, LParam number) {
    // A side other than the input's counts as an output.
    const std::optional<Channel> channel =
        StripChannel(side == STRIP_INPUT_SIDE ? STRIP_INPUT_SIDE : STRIP_OUTPUT_SIDE, number);
    if (!channel) return;
    const auto k = static_cast<std::size_t>(channel->Index());
    const bool lit =
        channel->IsInput() ? inputStrips_[k]->IsMuteLit() : outputStrips_[k]->IsMuteLit();
    // The lit state of the mute button is copied as it is, so a repeated message sets the same
    // value and does not flip the mute.
    if (CTrellDeviceState* state = TrellAccess(GetSystem()).State())
        state->SetMute(channel->Global(), lit);
}

void CTrell_SynopticForm::OnStripOutputMode(WParam side, LParam number) {
    // Only the first output of a pair switches the pair.
    const std::optional<Channel> channel = StripChannel(side, number);
    // Numbers start at 1, so the first output of each pair is odd and the even ones are ignored.
    if (!channel || !channel->IsOutput() || number % 2 == 0) return;
    CTrellDeviceState* state = TrellAccess(GetSystem()).State();
    if (state == nullptr) return;
    // Each pair has one bit: number 3 shifts to 1 and flips 0x2, the bit of outputs 3 and 4, while
    // number 1 flips 0x1.
    const auto mask = static_cast<std::uint8_t>(state->GetAesOutputMask() ^ (1u << (number >> 1)));
    state->SetAesOutputMask(mask);
    // The mask is read back from the state, so the strip shows what the state holds and not just
    // what was asked for.
    outputStrips_[static_cast<std::size_t>(channel->Index())]->SetOutputModeMask(
        state->GetAesOutputMask());
}

void CTrell_SynopticForm::OnSelectChannel(int output) {
    CSystem* system = GetSystem();
    // The message counts outputs from 1, unlike OnChannelButton, which takes an index from 0.
    const std::optional<Channel> channel = Channel::Output(output - 1, TRELL_SLOTS);
    if (system == nullptr || !channel) return;
    const std::uint16_t active = system->GetActiveDevice(nullptr);
    if (active == DEVICE_INDEX_NONE) return;
    // The active device stays the same; only the channel word passed with it changes.
    system->SetActiveDevice(active, channel->GlobalWord(), false);
}

void CTrell_SynopticForm::OnRenameChannel(int output) {
    const std::optional<Channel> channel = Channel::Output(output - 1, TRELL_SLOTS);
    CTrellDeviceState* state = TrellAccess(GetSystem()).State();
    if (!channel || state == nullptr) return;
    // The message carries only the output number, so the new text is fetched from the strip.
    const QString name = outputStrips_[static_cast<std::size_t>(channel->Index())]->NameText();
    state->SetChannelName(channel->Global(), ToDevice(name, NAME_CHARACTERS));
}

void CTrell_SynopticForm::OnRouteSelected(const CRouteSelector* selector) {
    // The two inputs of a pair share their receiver: both selectors show the same choice.
    static constexpr std::array<int, INPUTS> PARTNER = {1, 0, 3, 2};
    for (int i = 0; i < INPUTS; ++i) {
        // The sender is found by comparing pointers; a selector that is not one of the page's
        // changes nothing.
        if (selectors_[static_cast<std::size_t>(i)] != selector) continue;
        CRouteSelector* partner =
            selectors_[static_cast<std::size_t>(PARTNER[static_cast<std::size_t>(i)])];
        // The partner must be set before the source word is built, because the word reads only
        // selectors 0 and 2. A choice made on selector 1 reaches the device through selector 0,
        // which has just been given the same value.
        partner->SetSelected(selector->GetSelected());
        partner->update();
        // One source word for the device, kept with the first input.
        if (auto* source = TrellAccess(GetSystem())
                               .Function<CTrellInputSourceFunction>(
                                   Channel::Input(0, TRELL_SLOTS).value(), xo::FUNC_INPUT_SOURCE)) {
            source->SetSource(
                InputSourceWord(selectors_[0]->GetSelected(), selectors_[2]->GetSelected()));
        }
        return;
    }
}

void CTrell_SynopticForm::OnLabelEdited() {
    // Without a device state the edit goes nowhere and the text simply stays in the box.
    if (CTrellDeviceState* state = TrellAccess(GetSystem()).State())
        state->SetDeviceLabel(ToDevice(labelEdit_->text(), LABEL_CHARACTERS));
}

void CTrell_SynopticForm::OnNameEdited(int input) {
    // The input must be a valid index from 0, as value() throws on an empty result.
    const Channel channel = Channel::Input(input, TRELL_SLOTS).value();
    if (CTrellDeviceState* state = TrellAccess(GetSystem()).State()) {
        const QString name = nameEdits_[static_cast<std::size_t>(channel.Index())]->text();
        state->SetChannelName(channel.Global(), ToDevice(name, NAME_CHARACTERS));
    }
}

void CTrell_SynopticForm::OnChannelButton(int input) {
    CSystem* system = GetSystem();
    if (system == nullptr) return;
    const std::uint16_t active = system->GetActiveDevice(nullptr);
    if (active == DEVICE_INDEX_NONE) return;
    // Asks the system to make this input the selected channel of the device that is already
    // active.
    system->SetActiveDevice(active, Channel::Input(input, TRELL_SLOTS).value().GlobalWord(), false);
}

void CTrell_SynopticForm::ShowFloater(int index) {
    // Also rejects -1, the value FloaterOf gives for an unknown message.
    if (index < 0 || index >= FLOATERS) return;
    if (CFloater* floater = floaters_[static_cast<std::size_t>(index)]) {
        floater->show();
        // show() alone would leave a floater that is already visible behind other windows.
        floater->raise();
    }
}

void CTrell_SynopticForm::ShowPresets() {
    // A floater set on the page has precedence; the page host is asked only when there is none,
    // and without either the button does nothing.
    if (presets_) {
        presets_->show();
        presets_->raise();
    } else if (PageHost* host = GetPageHost()) {
        host->ShowPresets();
    }
}
