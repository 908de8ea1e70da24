/*
 * Keeps the program's picture of a two-channel equaliser: two channel objects, the device state
 * and the preset entries. The selected channel is 0, 1 or 2, where 2 means linked; channel 0's
 * objects then stand for both channels and channel 0 takes number 2. SelectChannel keeps to this
 * when the mode changes, and LoadConfiguration sets the number again after reading. Status polls
 * replace one status word, from which the questions about changed settings and select requests are
 * answered.
 */
#include "model/eq/EQDevice.h"

#include <algorithm>
#include <cstdio>

#include "bus/BusConstants.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/PollingPause.h"
#include "model/eq/CompressorFunction.h"
#include "model/eq/EQDSP.h"
#include "model/eq/EQDeviceState.h"
#include "model/eq/EQFunctionIds.h"

namespace {
// A display line without the blanks that centre it on the front display: file names and
// window titles take the name itself.
std::string Unpadded(const std::string& line) {
    // Strips blanks at both ends but not inside; a line of nothing but blanks gives an empty name.
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}
}  // namespace

CEQDevice::CEQDevice(CSystem* system, std::uint16_t serial, std::uint16_t type)
    : CDevice(system, serial, type) {
    class_ = DEVICE_CLASS_EQ;
    presetCount_ = PRESETS;
    // The directory's 40 records and one entry more, as the device keeps them.
    for (std::size_t i = 0; i <= PRESETS; ++i) {
        SetPresetEntry(i, std::make_unique<CPreset>());
        // The extra entry has no directory record, so it stays unattached.
        if (i < PRESETS) presets_[i]->AttachEntry(static_cast<int>(i), &directory_);
    }
    channel0_ = std::make_unique<CEQDSP>(system, this, 0);
    channel1_ = std::make_unique<CEQDSP>(system, this, 1);
    state_ = std::make_unique<CEQDeviceState>(system, this);
}

CEQDevice::~CEQDevice() = default;

CEQDeviceState* CEQDevice::GetEQState() const { return static_cast<CEQDeviceState*>(state_.get()); }

void CEQDevice::Attach(const std::uint16_t* reply, const std::uint16_t* stateImage,
                       const std::uint16_t* identity, std::uint16_t status, std::uint16_t slot) {
    CDevice::Attach(reply, stateImage, identity, status, slot);
    status_ = status;
    if (identity) std::copy_n(identity, IDENTITY_WORDS, identity_.begin());
    if (stateImage) state_->ParseStateBlock(stateImage);
}

void CEQDevice::OnStatusPoll() {
    const CSerialMessage& poll = StatusPollMessage();
    // The low word comes first: 0x0001 and 0x0002 give 0x00020001. The exchange below stores the
    // new status and returns the old one in a single step, so a poll that brings no change
    // notifies nobody.
    const std::uint32_t now =
        poll.ReplyPayloadWord(0) | static_cast<std::uint32_t>(poll.ReplyPayloadWord(1)) << 16;
    if (status_.exchange(now) != now)
        NotifyViews(UWM_DEVICE_STATUS_CHANGED, 0, static_cast<LParam>(now));
}

bool CEQDevice::IsSettingsChanged() const { return (status_ & STATUS_CHANGED) != 0; }

bool CEQDevice::GetSelectRequest(std::uint16_t* channel) const {
    // Filled in whether or not a request is pending; a null pointer means the caller does not want
    // it.
    if (channel) *channel = GetSelectedChannel();
    return (status_ & STATUS_SELECT) != 0;
}

std::string CEQDevice::GetDeviceName() const {
    const CEQDeviceState* state = GetEQState();
    switch (state->GetSelectedChannel()) {
        case 0:
            return Unpadded(state->GetDisplayLine(1));
        case 1:
            return Unpadded(state->GetDisplayLine(2));
        case 2: {
            // Linked: both lines, a blank between them only where both have text.
            const std::string first = Unpadded(state->GetDisplayLine(1));
            const std::string second = Unpadded(state->GetDisplayLine(2));
            return first.empty() || second.empty() ? first + second : first + " " + second;
        }
        default:
            return "";
    }
}

CDSPFunction* CEQDevice::GetFunction(std::uint16_t channel, std::uint16_t id) {
    // 0xFFFF is channel -1: the selected one.
    if (channel == 0xFFFF) channel = GetSelectedChannel();
    if (id >= CEQDSP::FUNCTIONS) return nullptr;
    // While linked, edits go to channel 0's objects; CopyChannel brings those of channel 1 level
    // when the link ends.
    if (channel == 0 || channel == 2) return channel0_->GetFunction(id);
    if (channel == 1) return channel1_->GetFunction(id);
    return nullptr;
}

// Assignment takes over configuration indices too, as the compressor's CopyAll shows. That fits
// here because both channels are built with the same indices.
void CEQDevice::CopyChannel(bool firstToSecond) {
    const CEQDSP& from = firstToSecond ? *channel0_ : *channel1_;
    CEQDSP& to = firstToSecond ? *channel1_ : *channel0_;
    for (std::size_t i = 0; i < to.GetFunctionCount(); ++i) {
        *to.GetFunction(static_cast<int>(i)) = *from.GetFunction(static_cast<int>(i));
    }
}

void CEQDevice::BuildDefaultImage(ConfigImage& image, bool neutral) {
    channel0_->DefaultConfiguration(image, neutral);
    image.SetValue(CEQDSP::BYPASS_MASK_INDEX, DEFAULT_BYPASS_MASK);
}

void CEQDevice::ApplyChannelNumber() { channel0_->SetChannel(GetSelectedChannel() == 2 ? 2 : 0); }

void CEQDevice::AnnounceActiveDevice() {
    if (system_ == nullptr) return;
    system_->Broadcast(DEVICE_CLASS_EQ, UWM_ACTIVE_DEVICE_CHANGED,
                       system_->GetActiveDevice(nullptr),
                       static_cast<LParam>(GetSelectedChannel()));
}

int CEQDevice::Exchange(CSerialMessage& message) {
    if (system_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    system_->SendAndWait(&message);
    return message.GetResult();
}

bool CEQDevice::Write(std::uint32_t address, std::span<const std::uint16_t> words) {
    return WriteMemory(address, static_cast<int>(words.size()), words.data()) == 0;
}

void CEQDevice::LoadConfiguration(bool withState) {
    PollingPause pause(system_);
    if (configurationLoaded_ == 0) {
        // Channel 0 may carry number 2 while linked; it reads its own image either way. A
        // failed read leaves the configuration not loaded, so that the next load reads again.
        const bool first = channel0_->ReadConfigurationImage();
        // Both reads are made before either result is tested, so channel 1 is still read when
        // channel 0 fails.
        const bool second = channel1_->ReadConfigurationImage();
        if (withState) state_->ReadStateBlock();
        if (first && second) configurationLoaded_ = 1;
    }
    // Done on each call, even with the configuration already loaded, and after the state read, so
    // that the number follows the selection held by then.
    ApplyChannelNumber();
    ReadPresetDirectory();
}

void CEQDevice::ReloadConfiguration() {
    // Without this reset LoadConfiguration would skip the channel images and the state block if
    // they had been loaded before.
    configurationLoaded_ = 0;
    LoadConfiguration(true);
    AnnounceActiveDevice();
}

bool CEQDevice::SelectChannel(std::uint16_t mode, bool firstToSecond) {
    const std::uint16_t old = GetSelectedChannel();
    // Choosing the current mode does nothing. Going between 0 and 1 changes only the selection
    // here; the mode message is sent just when the link is made or broken.
    if (mode == old) return false;
    CSerialMessage message(this);
    message.BuildChannelMode(serial_, type_, mode, firstToSecond ? 0 : 1);
    if (old != 2 && mode == 2) {
        Exchange(message);
        CopyChannel(firstToSecond);
        auto* compressor =
            static_cast<CCompressorFunction*>(channel0_->GetFunction(eq::FUNC_COMPRESSOR));
        // Set after the copy, which would overwrite the flag when channel 1 is the source.
        compressor->linked = true;
        compressor->Send();
    } else if (old == 2 && mode != 2) {
        Exchange(message);
        // Channel 0 held the settings of both while linked, so channel 1's objects take them over
        // whatever firstToSecond says.
        CopyChannel(true);
    }
    state_->SetSelectedChannel(mode);
    ApplyChannelNumber();
    if (mode == 2) state_->ReadStateBlock();
    return true;
}

void CEQDevice::AcknowledgeChange() {
    CSerialMessage message(this);
    message.BuildAcknowledgeChange(GetEQState()->GetCurrentPreset());
    // Has to be set before Exchange, which sends at once and waits.
    message.SetTimeout(300);
    Exchange(message);
}

CEQDevice::TileContent CEQDevice::GetTileContent() const {
    TileContent tile;
    tile.slot = slot_;
    tile.mode = GetSelectedChannel();
    // The lines keep their padding here, unlike in GetDeviceName.
    tile.line1 = GetEQState()->GetDisplayLine(1);
    tile.line2 = GetEQState()->GetDisplayLine(2);
    tile.status = status_;
    return tile;
}
