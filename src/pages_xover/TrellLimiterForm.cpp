/*
 * Shows a limiter strip for each output of the crossover and sends edited limiter records to the
 * device. ShowDevice fills the strips from the device's state and limiter functions, ShowLiveData
 * refreshes meters, gain reduction and overshoot lamps from each reply, and OnLimiterChanged takes
 * the edits the other way. Two numberings meet here: strips are stored by output index from 0,
 * while messages, names, mutes and locks use the global channel, which is FIRST higher.
 */
#include "pages_xover/TrellLimiterForm.h"

#include "app/kit/PageHost.h"
#include "bus/SerialMessage.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/xover/TrellLimiterFunction.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellPageMessages.h"
#include "pages_xover/TrellSynopticLogic.h"
#include "pages_xover/strips/TrellLimiterStrip.h"

namespace {
// Two pixels wider than the pitch, so each strip overlaps the next by two.
constexpr int STRIP_WIDTH = LIMITER_STRIP_PITCH + 2;
}  // namespace

// First of all: the bus worker may be posting to this page until it has left the lists.
CTrellLimiterForm::~CTrellLimiterForm() { StopNotifications(); }

CTrellLimiterForm::CTrellLimiterForm(QWidget* parent)
    : CTrellStripForm(parent, 594, 384, FIRST, STRIPS) {
    for (int k = 0; k < STRIPS; ++k) {
        auto* strip = new CTrellLimiterStrip(STRIP_WIDTH, LIMITER_FRAME_HEIGHT, this);
        strip->move(LIMITER_FRAME_LEFT + LIMITER_STRIP_PITCH * k, LIMITER_FRAME_TOP);
        strip->SetChannel(FIRST + k, {}, false, EmptyLimiterRecord(), PageFont(),
                          TrellChannelColor(FIRST + k));
        strips_[static_cast<std::size_t>(k)] = strip;
    }
}

std::optional<Channel> CTrellLimiterForm::StripChannel(int channel) const {
    const std::optional<Channel> slot = Channel::FromGlobal(channel, TRELL_SLOTS);
    // An input is a valid global channel but has no limiter strip, so it is refused like a number
    // out of range.
    if (!slot || !slot->IsOutput()) return std::nullopt;
    return slot;
}

void CTrellLimiterForm::ResetStrips() {
    for (int k = 0; k < STRIPS; ++k) {
        strips_[static_cast<std::size_t>(k)]->SetChannel(FIRST + k, {}, false, EmptyLimiterRecord(),
                                                         PageFont(), TrellChannelColor(FIRST + k));
    }
}

void CTrellLimiterForm::ShowDevice(CTrellDevice& device) {
    const TrellAccess access(GetSystem());
    const ChannelCounts counts = DeviceFamily<CTrellDevice>::CountsOf(device);
    const CTrellDeviceState& state = *device.GetTrellState();
    // Asked once with channel -1 and handed to every strip alike, unlike the limiter and mute
    // locks, which are asked for each channel.
    const bool ovHidden = device.IsFunctionLocked(LOCK_LIM_OV, -1) != 0;
    for (const Channel& output : SideChannels(Channel::Side::Output, counts)) {
        CTrellLimiterStrip* strip = strips_[static_cast<std::size_t>(output.Index())];
        // The loop covers all output slots, not just the model's, so that strips left over from a
        // larger model are hidden.
        if (!output.InModel()) {
            strip->hide();
            continue;
        }
        const auto* limiter = access.Function<CTrellLimiterFunction>(output, xo::FUNC_LIMITER);
        // One missing limiter function blanks all the strips, including those already filled, and
        // leaves before the floater is resized.
        if (limiter == nullptr) {
            ResetStrips();
            return;
        }
        const int c = output.Global();
        const std::string name = state.GetChannelName(c);
        strip->SetChannel(c, QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                          state.IsMuted(c), limiter->GetValues(), PageFont(),
                          LinkGroupColour(output, device.GetLinkMask(c, xo::FUNC_LIMITER)));
        strip->EnableControls(device.IsFunctionLocked(LOCK_LIMITER, c) != 0,
                              device.IsFunctionLocked(LOCK_MUTE, c) != 0, ovHidden);
        // Needed after a smaller model, whose turn may have hidden this strip.
        strip->show();
    }
    // Eight outputs give 98 x 8 + 21 = 805 pixels.
    if (PageHost* host = GetPageHost()) host->SetOuterWidth(LimiterWindowWidth(counts.outputs));
}

LResult CTrellLimiterForm::OnMessage(const PostedMessage& message) {
    switch (message.message) {
        case UWM_TRELL_LIMITER_CHANGED:
            LoadFromDevice();
            return 0;
        // Both messages must carry a pointer to a LimiterRecord in lParam; the cast cannot check
        // that, and only null is caught later.
        case UWM_LIMITER_CHANGED:
        case UWM_LIMITER_EDITED:
            OnLimiterChanged(static_cast<int>(message.wParam),
                             reinterpret_cast<const LimiterRecord*>(message.lParam));
            return 0;
        default:
            return CTrellStripForm::OnMessage(message);
    }
}

void CTrellLimiterForm::ShowLiveData(const MemBlock& reply) {
    const CTrellDevice* device = TrellAccess(GetSystem()).Active();
    // With no active device the mask is 0, so every overshoot lamp stays dark.
    const std::uint8_t orange = device ? device->GetStatusMasks().outputOrange : 0;
    const LiveLevels levels = ParseLiveLevels(reply);
    for (int k = 0; k < STRIPS; ++k) {
        const auto j = static_cast<std::size_t>(k);
        // Meters are indexed by global channel but gain reductions by output, hence FIRST + k here
        // and plain j for the limiters.
        const MeterReading& m = levels.meters[static_cast<std::size_t>(FIRST + k)];
        strips_[j]->SetLevels(m.bar, m.peak, m.clip, OvershootLit(orange, k));
        strips_[j]->SetReduction(levels.limiters[j]);
    }
}

void CTrellLimiterForm::OnLimiterChanged(int channel, const LimiterRecord* record) {
    const std::optional<Channel> output = StripChannel(channel);
    auto* limiter =
        output && record
            ? TrellAccess(GetSystem()).Function<CTrellLimiterFunction>(*output, xo::FUNC_LIMITER)
            : nullptr;
    // A channel that is no output, a null record and a missing function all end here, with nothing
    // sent and the form disabled.
    if (limiter == nullptr) {
        EnableForm(false);
        return;
    }
    limiter->SetValues(*record);
    // Send transmits what SetValues has just stored, so the order matters; any result but
    // RESULT_OK disables the form.
    if (limiter->Send() != CSerialMessage::RESULT_OK) EnableForm(false);
}

void CTrellLimiterForm::ShowMute(int channel, bool muted) { Strip(channel)->SetMute(muted); }
