/*
 * Ties the parts of one crossover device together: the input and output containers, the state
 * block, the preset entries, the owner locks and the link table. Attach takes over the first
 * replies, CheckFirmware decides whether the device can be used, and LoadConfiguration reads
 * images and tables into the owned objects. OnStatusPoll keeps the status word and the masks
 * current and tells the views of changes. The masks are swapped and copied under masksMutex_, so a
 * reader gets those of a single poll.
 */
#include "model/xover/TrellDevice.h"

#include <algorithm>
#include <bit>

#include "bus/BusConstants.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/PollingPause.h"
#include "model/xover/TrellInputDSP.h"
#include "model/xover/TrellOutputDSP.h"
#include "platform/CorvanixError.h"
#include "platform/UiServices.h"

namespace {
constexpr std::size_t IDENTITY_CONTROLLER = 2;
constexpr std::size_t IDENTITY_FIRMWARE = 3;
constexpr std::uint16_t CONTROLLER_ID = 1;
// Compared for equality, so newer firmware is refused as well as older.
constexpr std::uint16_t FIRMWARE_VERSION = 0x0311;
constexpr int ID_BASS = 13;
constexpr int ID_TREBLE = 14;

constexpr const char* WRONG_FIRMWARE =
    "The GUI does not support the firmware version.\n Please perform a firmware download "
    "[Maintenance menu].";
constexpr const char* ASK_DUMP =
    "An internal error has occured in the device, should I perform a memory dump before "
    "recovering the device?\n\nP.S. You don't have to perform a memory dump if you are "
    "upgrading.";

// The lowest key of a mask, or -1.
int LowestBit(unsigned mask) { return mask == 0 ? -1 : std::countr_zero(mask); }

// Six channels give 0x3F; eight give 0xFF, the most that fits the result.
std::uint8_t ModelBits(int count) { return static_cast<std::uint8_t>((1u << count) - 1); }
}  // namespace

CTrellDevice::CTrellDevice(CSystem* system, std::uint16_t serial, std::uint16_t type)
    : CDevice(system, serial, type) {
    class_ = DEVICE_CLASS_XO;
    presetCount_ = PRESETS;
    for (std::size_t i = 0; i < PRESETS; ++i) {
        // The entry has to be in place before AttachEntry can be called on it. Entries are
        // numbered from 0 here, while the current preset counts from 1.
        SetPresetEntry(i, std::make_unique<CTrellPresetEntry>());
        presets_[i]->AttachEntry(static_cast<int>(i), &directory_);
    }
    inputs_ = std::make_unique<CTrellInputDSP>(system, this);
    outputs_ = std::make_unique<CTrellOutputDSP>(system, this);
    state_ = std::make_unique<CTrellDeviceState>(system, this);
    owners_.Clear();
    links_.Reset();
}

CTrellDevice::~CTrellDevice() = default;

void CTrellDevice::Attach(const std::uint16_t* reply, const std::uint16_t* stateImage,
                          const std::uint16_t* identity, std::uint16_t status, std::uint16_t slot) {
    CDevice::Attach(reply, stateImage, identity, status, slot);
    status_ = status;
    // Makes the next poll count as the first one, so that it sets the mutes again. Below, a null
    // identity or stateImage keeps what an earlier attach stored.
    polled_ = false;
    if (identity) std::copy_n(identity, IDENTITY_WORDS, identity_.begin());
    if (stateImage) state_->ParseStateBlock(stateImage);
}

CTrellDeviceState* CTrellDevice::GetTrellState() const {
    return static_cast<CTrellDeviceState*>(state_.get());
}

int CTrellDevice::GetInputCount() const { return type_ == DEVICE_TYPE_R40 ? 4 : 2; }

int CTrellDevice::GetOutputCount() const {
    switch (type_) {
        case DEVICE_TYPE_R40:
            return 8;
        case DEVICE_TYPE_R10:
            return 4;
        // Any other type counts as a model with six outputs, and GetInputCount gives it two
        // inputs.
        default:
            return 6;
    }
}

TrellStatusMasks CTrellDevice::GetStatusMasks() const {
    std::lock_guard lock(masksMutex_);
    return masks_;
}

void CTrellDevice::OnStatusPoll() {
    const CSerialMessage& poll = StatusPollMessage();
    std::array<std::uint16_t, 5> w{};
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = poll.ReplyPayloadWord(i);
    const TrellStatusMasks now = TrellStatusMasks::FromReply(w[1], w[2], w[3], w[4]);
    TrellStatusMasks before;
    {
        // The lock covers only the swap; the state and the views are called after its release, so
        // they may call GetStatusMasks themselves.
        std::lock_guard lock(masksMutex_);
        before = masks_;
        masks_ = now;
    }
    const std::uint32_t oldStatus = status_.exchange(w[0]);
    // The first reply always sets the state's mutes: the block it was read from may be stale.
    const bool first = !polled_.exchange(true);
    if (first || before.inputMute != now.inputMute || before.outputMute != now.outputMute) {
        GetTrellState()->UpdateMuteMask(now.MuteMask());
    }
    if (before != now || oldStatus != w[0]) {
        NotifyViews(UWM_DEVICE_STATUS_CHANGED, 0, static_cast<LParam>(w[0]));
    }
}

// Gives the channel whose select key is down, outputs before inputs: outputSelect 0b0110 gives
// output 1, which is channel 5. Without a key the result is false and channel receives the present
// selection. channel may be null.
bool CTrellDevice::GetSelectRequest(std::uint16_t* channel) const {
    const TrellStatusMasks masks = GetStatusMasks();
    // Keys beyond the model's channels are not taken; of several keys the lowest wins.
    const int output = LowestBit(masks.outputSelect & ModelBits(GetOutputCount()));
    const int input = LowestBit(masks.inputSelect & ModelBits(GetInputCount()));
    std::uint16_t chosen = GetSelectedChannel();
    if (output >= 0) {
        chosen = static_cast<std::uint16_t>(output + CTrellLinkTable::INPUTS);
    } else if (input >= 0) {
        chosen = static_cast<std::uint16_t>(input);
    }
    if (channel) *channel = chosen;
    return output >= 0 || input >= 0;
}

// Tells whether the selection changed, so a channel out of range and the one already selected both
// give false.
bool CTrellDevice::SelectChannel(std::uint16_t channel, bool /*flag*/) {
    if (channel >= CHANNELS) return false;
    const bool changed = state_->GetSelectedChannel() != channel;
    state_->SetSelectedChannel(channel);
    return changed;
}

std::string CTrellDevice::GetDeviceName() const { return GetTrellState()->GetDeviceLabel(); }

std::string CTrellDevice::GetDeviceName(bool withChannel) const {
    std::string name = GetDeviceName();
    if (withChannel) {
        const std::uint16_t channel = GetSelectedChannel();
        if (channel < CHANNELS) name += ":" + GetTrellState()->GetChannelName(channel);
    }
    return name;
}

// Channel 6 with id 21 goes to the output container as channel 2, but with id 13 to the input
// container, still as channel 6.
CTrellDevice::FunctionRoute CTrellDevice::RouteFunction(int channel, int id) {
    if (channel < 0 || channel >= CHANNELS) throw CorvanixError("Invalid channel number");
    if (channel < CTrellLinkTable::INPUTS || id == ID_BASS || id == ID_TREBLE) {
        // The input DSP holds the shelving filters of every channel.
        return {INPUT_CONTAINER, channel};
    }
    return {OUTPUT_CONTAINER, channel - CTrellLinkTable::INPUTS};
}

CDSPFunction* CTrellDevice::GetFunction(std::uint16_t channel, std::uint16_t id) {
    const FunctionRoute route = RouteFunction(channel, id);
    if (route.container == INPUT_CONTAINER) return inputs_->GetFunction(id, route.channel);
    return outputs_->GetFunction(id, route.channel);
}

// Goes through identity, front firmware and health in this order and leaves at the first test that
// fails. Only a device that passes all three has its preset directory read here and becomes valid.
void CTrellDevice::CheckFirmware() {
    if (system_ == nullptr) return;
    UiServices& ui = system_->GetUi();
    if (identity_[IDENTITY_CONTROLLER] != CONTROLLER_ID ||
        identity_[IDENTITY_FIRMWARE] != FIRMWARE_VERSION) {
        ui.MessageBox(WRONG_FIRMWARE, MessageButtons::Ok, MessageIcon::Exclamation);
        SetValid(false);
        return;
    }
    // One copy, so both tests below look at the same status even if a poll replaces it meanwhile.
    const std::uint32_t status = status_;
    if ((status & STATUS_FRONT_READY) == 0) {
        UploadFrontFirmware();
        return;
    }
    if ((status & STATUS_HEALTHY) == 0) {
        // The DSP firmware is downloaded whatever the answer; the dump has to come first, as the
        // question says.
        if (ui.MessageBox(ASK_DUMP, MessageButtons::YesNo, MessageIcon::Exclamation) ==
            MessageResult::Yes) {
            MemoryDump();
        }
        DownloadDSPFirmware();
        return;
    }
    ReadPresetDirectory();
    SetValid(true);
}

void CTrellDevice::ReloadConfiguration() {
    // LoadConfiguration skips the state block and both images while this is not zero.
    configurationLoaded_ = 0;
    LoadConfiguration(true);
    AnnounceActiveDevice();
}

// The images and, if asked for, the state block are read only while the configuration is not
// loaded; the preset directory, owner block and link table are read again on each call. An owner
// block or link table whose read fails keeps its former content.
void CTrellDevice::LoadConfiguration(bool withState) {
    PollingPause pause(system_);
    if (configurationLoaded_ == 0) {
        if (withState) state_->ReadStateBlock();
        // A failed image read leaves the configuration not loaded, so that the next load
        // reads both images again.
        const bool inputsRead = inputs_->ReadConfigurationImage();
        const bool outputsRead = outputs_->ReadConfigurationImage();
        if (inputsRead && outputsRead) configurationLoaded_ = 1;
    }
    ReadPresetDirectory();
    std::array<std::uint16_t, CTrellOwnerLocks::BLOCK_A_WORDS> ownerA{};
    if (ReadMemory(OWNER_A_ADDRESS, static_cast<int>(ownerA.size()), ownerA.data()) == 0) {
        owners_.LoadBlockA(ownerA);
    }
    std::array<std::uint16_t, CTrellLinkTable::WORDS> links{};
    if (ReadMemory(LINK_TABLE_ADDRESS, static_cast<int>(links.size()), links.data()) == 0) {
        links_.Load(links);
    }
}

void CTrellDevice::AnnounceActiveDevice() {
    if (system_ == nullptr) return;
    const std::uint16_t active = system_->GetActiveDevice(nullptr);
    system_->Broadcast(DEVICE_CLASS_XO, UWM_ACTIVE_DEVICE_CHANGED, active,
                       static_cast<LParam>(GetSelectedChannel()));
}

void CTrellDevice::AnnounceState() {
    if (system_ == nullptr) return;
    // The message carries a plain pointer; the device goes on owning the state.
    system_->Broadcast(class_, UWM_DEVICE_STATE_CHANGED, 0, reinterpret_cast<LParam>(state_.get()));
}

CTrellDevice::TileContent CTrellDevice::GetTileContent() const {
    TileContent tile;
    tile.label = GetDeviceName();
    tile.inputs = GetInputCount();
    tile.outputs = GetOutputCount();
    tile.presetName = "-";
    const int current = GetTrellState()->GetCurrentPreset();
    // Presets count from 1 here; 0, a number above PRESETS or an unused entry leaves the dash.
    if (current >= 1 && current <= PRESETS) {
        // One copy of the entry: a restore may be renaming it on its worker.
        const PresetInfo entry = Entry(current)->Snapshot();
        if (entry.IsUsed()) tile.presetName = entry.name;
    }
    // One copy of the masks, so lamps and mutes shown together come from the same poll.
    const TrellStatusMasks m = GetStatusMasks();
    const auto bit = [](std::uint8_t mask, int n) { return ((mask >> n) & 1u) != 0; };
    // All four inputs are filled whatever the model; tile.inputs tells how many it has.
    for (int i = 0; i < CTrellLinkTable::INPUTS; ++i) {
        const auto k = static_cast<std::size_t>(i);
        tile.inputLamps[k] = bit(m.inputRed, i)     ? Lamp::Red
                             : bit(m.inputGreen, i) ? Lamp::Green
                                                    : Lamp::Off;
        tile.inputMuted[k] = bit(m.inputMute, i);
    }
    for (int o = 0; o < CTrellLinkTable::OUTPUTS; ++o) {
        const auto k = static_cast<std::size_t>(o);
        // The first set bit in this order wins: with red and green both set for an output, the
        // lamp is red.
        tile.outputLamps[k] = bit(m.outputRed, o)      ? Lamp::Red
                              : bit(m.outputOrange, o) ? Lamp::Orange
                              : bit(m.outputYellow, o) ? Lamp::Yellow
                              : bit(m.outputGreen, o)  ? Lamp::Green
                                                       : Lamp::Off;
        tile.outputMuted[k] = bit(m.outputMute, o);
    }
    return tile;
}
