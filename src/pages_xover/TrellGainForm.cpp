/*
 * Shows gain, polarity, mute and level for the crossover's channels and writes the user's edits
 * back to the device's functions. Device data flows from ShowDevice and ShowLiveData into the
 * strips; edits come back as messages from the strips, which OnMessage sends to the handler for
 * each kind, leaving the rest to the base form. Strips are indexed by global channel, inputs
 * first, and all of them exist from construction on, so a change of model only moves, shows or
 * hides them.
 */
#include "pages_xover/TrellGainForm.h"

#include "app/kit/PageHost.h"
#include "bus/System.h"
#include "controls/ControlMessages.h"
#include "model/xover/TrellGainFunction.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellGainLogic.h"
#include "pages_xover/TrellPageMessages.h"
#include "pages_xover/TrellSynopticLogic.h"
#include "pages_xover/strips/TrellGainStrip.h"
#include "platform/CorvanixError.h"

// First of all: the bus worker may be posting to this page until it has left the lists.
CTrellGainForm::~CTrellGainForm() { StopNotifications(); }

CTrellGainForm::CTrellGainForm(QWidget* parent) : CTrellStripForm(parent, 646, 332, 0, STRIPS) {
    for (int c = 0; c < STRIPS; ++c) {
        auto* strip =
            new CTrellGainStrip(GainPageLayout::STRIP_WIDTH, GainPageLayout::FRAME_HEIGHT, this);
        strip->SetChannel(c, {}, false, false, 0, PageFont(), TrellChannelColor(c));
        strips_[static_cast<std::size_t>(c)] = strip;
    }
    // The counts are still the family's full slots here, so the first layout places the strips as
    // on the largest model.
    const GainPageLayout layout = MakeGainPageLayout(inputs_, outputs_);
    for (int c = 0; c < STRIPS; ++c)
        strips_[static_cast<std::size_t>(c)]->move(layout.left[static_cast<std::size_t>(c)],
                                                   GainPageLayout::FRAME_TOP);
}

std::optional<Channel> CTrellGainForm::StripChannel(int channel) const {
    // Converted against the family's slots, not the active model's counts, so the number means the
    // same strip on every model.
    return Channel::FromGlobal(channel, TRELL_SLOTS);
}

void CTrellGainForm::ApplyLayout(int inputs, int outputs) {
    const GainPageLayout layout = MakeGainPageLayout(inputs, outputs);
    for (int c = 0; c < STRIPS; ++c) {
        const auto k = static_cast<std::size_t>(c);
        strips_[k]->move(layout.left[k], GainPageLayout::FRAME_TOP);
        strips_[k]->setVisible(layout.shown[k]);
    }
    // Stored before the host is looked up, so that ShowDevice compares with the layout really
    // applied even when there is no host to resize.
    inputs_ = inputs;
    outputs_ = outputs;
    PageHost* host = GetPageHost();
    if (host == nullptr) return;
    // The floater's right edge 10 pixels right of the last output strip.
    const QWidget* floater = window();
    // The layout counts from this page's left edge, but the host takes an outer width, so the
    // page's offset in the floater and the left frame border are added. With four inputs and eight
    // outputs windowRight is 347 + 7 x 78 + 80 + 10 = 983.
    const int clientRight = mapTo(floater, QPoint(layout.windowRight, 0)).x();
    const int frameLeft = floater->geometry().x() - floater->frameGeometry().x();
    host->SetOuterWidth(clientRight + frameLeft);
}

void CTrellGainForm::ResetStrips() {
    for (int c = 0; c < STRIPS; ++c) {
        strips_[static_cast<std::size_t>(c)]->SetChannel(c, {}, false, false, 0, PageFont(),
                                                         TrellChannelColor(c));
    }
}

void CTrellGainForm::ShowDevice(CTrellDevice& device) {
    const ChannelCounts counts = DeviceFamily<CTrellDevice>::CountsOf(device);
    // Strips are moved and the floater resized only when the model's counts differ from those last
    // laid out.
    if (counts.inputs != inputs_ || counts.outputs != outputs_)
        ApplyLayout(counts.inputs, counts.outputs);
    const CTrellDeviceState& state = *device.GetTrellState();
    for (const Channel& channel : AllChannels(counts)) {
        // Slots beyond the model have no strip on show, so theirs keep their old contents.
        if (!channel.InModel()) continue;
        const int c = channel.Global();
        const std::string name = state.GetChannelName(c);
        CTrellGainStrip* strip = strips_[static_cast<std::size_t>(c)];
        // The shift binds tighter than the mask: bit c of the polarity mask is channel c's
        // inversion.
        strip->SetChannel(c, QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                          (state.GetPolarityMask() >> c & 1u) != 0, state.IsMuted(c),
                          state.GetGain(c), PageFont(),
                          LinkGroupColour(channel, device.GetLinkMask(c, xo::FUNC_GAIN)));
        strip->EnableControls(device.IsFunctionLocked(LOCK_POLARITY, c) != 0,
                              device.IsFunctionLocked(LOCK_MUTE, c) != 0,
                              device.IsFunctionLocked(LOCK_GAIN, c) != 0);
    }
}

LResult CTrellGainForm::OnMessage(const PostedMessage& message) {
    switch (message.message) {
        case UWM_FADER_CHANGED:
            OnFaderChanged(static_cast<int>(message.wParam), message.lParam);
            return 0;
        case UWM_STRIP_POLARITY_TOGGLED:
            OnPolarityToggled(static_cast<int>(message.wParam));
            return 0;
        default:
            return CTrellStripForm::OnMessage(message);
    }
}

void CTrellGainForm::ShowLiveData(const MemBlock& reply) {
    const LiveLevels levels = ParseLiveLevels(reply);
    for (int c = 0; c < STRIPS; ++c) {
        const MeterReading& m = levels.meters[static_cast<std::size_t>(c)];
        strips_[static_cast<std::size_t>(c)]->SetLevel(m.bar, m.peak, m.clip);
    }
}

void CTrellGainForm::OnFaderChanged(int channel, LParam tenths) {
    const std::optional<Channel> slot = StripChannel(channel);
    auto* gain = slot ? TrellAccess(GetSystem()).Function<CTrellGainFunction>(*slot, xo::FUNC_GAIN)
                      : nullptr;
    // Without a function to write to, the edit is dropped and the whole form disabled.
    if (gain == nullptr) {
        EnableForm(false);
        return;
    }
    gain->SetGain(static_cast<std::int16_t>(tenths));
}

void CTrellGainForm::OnPolarityToggled(int channel) {
    const std::optional<Channel> slot = StripChannel(channel);
    CTrellPolarityFunction* polarity = nullptr;
    // A lookup that throws leaves the pointer null, so it ends in the same disabled form as a
    // lookup that finds nothing.
    try {
        if (slot) {
            polarity =
                TrellAccess(GetSystem()).Function<CTrellPolarityFunction>(*slot, xo::FUNC_POLARITY);
        }
    } catch (const CorvanixError&) {
        // The inputs have no polarity of their own.
    }
    if (polarity == nullptr) {
        EnableForm(false);
        return;
    }
    // The strip flips its own state before it sends the message, so this is the new polarity and
    // not the one to be inverted.
    polarity->SetInverted(strips_[static_cast<std::size_t>(channel)]->GetPolarity());
}

void CTrellGainForm::ShowMute(int channel, bool muted) { Strip(channel)->SetMute(muted); }
