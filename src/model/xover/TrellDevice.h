#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "bus/Device.h"
#include "model/xover/TrellDeviceState.h"
#include "model/xover/TrellLinkTable.h"
#include "model/xover/TrellOwnerLocks.h"
#include "model/xover/TrellStatusMasks.h"

class CTrellInputDSP;
class CTrellOutputDSP;
class ResourceStore;

// A Corvane-R crossover processor: R40 (type 2: 4 inputs, 8 outputs), R10 (type 4: 2 and 4)
// and R20 (type 5: 2 and 6), device class 2. It owns the state block and 50 preset entries,
// keeps the owner-lock and channel-link tables as images of device memory, and implements the
// device operations for the family.
//
// Threads: OnStatusPoll runs on the bus worker and only records the status and posts; every
// other operation runs on the GUI thread (or a progress worker) and blocks in SendAndWait.
// Message boxes are shown from GUI-thread operations only.
class CTrellDevice : public CDevice {
  public:
    static constexpr int PRESETS = 50;
    static constexpr int CHANNELS = 12;
    static constexpr int INPUT_CONTAINER = 0;
    static constexpr int OUTPUT_CONTAINER = 1;

    // Device memory of the crossover processors (byte addresses).
    static constexpr std::uint32_t OWNER_A_ADDRESS = 0x400600;
    static constexpr std::uint32_t OWNER_B_ADDRESS = 0x400700;
    static constexpr std::uint32_t LINK_TABLE_ADDRESS = 0x400800;
    static constexpr std::uint32_t DIRECTORY_ADDRESS = 0x400A00;

    // Status bits: the front controller's firmware is in place; the device is healthy.
    static constexpr std::uint32_t STATUS_FRONT_READY = 0x4000;
    static constexpr std::uint32_t STATUS_HEALTHY = 0x8000;

    CTrellDevice(CSystem* system, std::uint16_t serial, std::uint16_t type);
    ~CTrellDevice() override;

    void Attach(const std::uint16_t* reply, const std::uint16_t* stateImage,
                const std::uint16_t* identity, std::uint16_t status, std::uint16_t slot) override;
    void CheckFirmware() override;
    // Both DSP programs and a factory reset of the configuration, with a progress window; on
    // the GUI thread. Without both programs among the program's images nothing is written.
    // Tells the user when the download failed: no programs, or any step not taken by the
    // device.
    void DownloadDSPFirmware() override;
    void RecallFactoryDefault() override;
    void OnStatusPoll() override;
    void ClearAllPresets() override;
    void ClearPreset(int preset) override;
    void ReloadConfiguration() override;
    void LoadConfiguration(bool withState) override;
    // Presets count from 1; a number outside 1-50 throws CorvanixError.
    void StorePreset(int preset, bool notify) override;
    void RecallPreset(int preset, bool mute) override;
    // Channels 0-11; any other changes nothing.
    bool SelectChannel(std::uint16_t channel, bool flag) override;
    std::string GetDeviceName() const override;
    // The label, with ":" and the selected channel's name when asked.
    std::string GetDeviceName(bool withChannel) const;
    void ReadPresetDirectory() override;
    void WritePresetDirectory() override;
    void WritePresetEntry(int preset) override;
    // Whether a select key is held on the device; the channel it asks for is given by the
    // overload below.
    bool GetSelectRequest(std::uint16_t* channel) const override;
    // Throws "Invalid channel number" for a channel outside 0-11.
    CDSPFunction* GetFunction(std::uint16_t channel, std::uint16_t id) override;
    // Device files (GUI thread): each asks for its file and tells the user how it ended.
    // Backup, restore and dump run under the progress dialog; a file chosen for saving is
    // replaced only once it is complete.
    void StorePresetToDisk(int preset) override;
    void StoreAllToDisk() override;
    bool RecallPresetFromDisk(int preset) override;
    bool LoadAllFromDisk() override;
    virtual void MemoryDump();

    // Which channel container serves a function of a global channel, and with which channel
    // number. Throws "Invalid channel number" outside 0-11.
    struct FunctionRoute {
        int container;
        int channel;
        bool operator==(const FunctionRoute&) const = default;
    };
    static FunctionRoute RouteFunction(int channel, int id);

    int GetInputCount() const;
    int GetOutputCount() const;
    CTrellDeviceState* GetTrellState() const;
    CTrellInputDSP* GetInputDSP() const { return inputs_.get(); }
    CTrellOutputDSP* GetOutputDSP() const { return outputs_.get(); }
    TrellStatusMasks GetStatusMasks() const;
    bool IsDirectoryLoaded() const { return spare_ != 0; }
    // The preset directory's date for factory entries: 2005-06-28 15:30:00 local time.
    static std::uint32_t FactoryTime();

    // What the overview's tile shows of this device.
    enum class Lamp { Off, Green, Yellow, Orange, Red };
    struct TileContent {
        std::string label;
        std::string presetName;  // "-" unless the current preset is 1-50 and used
        int inputs = 0;
        int outputs = 0;
        std::array<Lamp, CTrellLinkTable::INPUTS> inputLamps{};
        std::array<Lamp, CTrellLinkTable::OUTPUTS> outputLamps{};
        std::array<bool, CTrellLinkTable::INPUTS> inputMuted{};
        std::array<bool, CTrellLinkTable::OUTPUTS> outputMuted{};
    };
    TileContent GetTileContent() const;

    // Owner blocks: 0 = block A (the preset owner), otherwise block B (the device owner).
    std::string GetOwnerName(int block) const { return owners_.GetOwnerName(block); }
    bool IsOwnerPassword(int block, const std::string& typed) const {
        return owners_.IsOwnerPassword(block, typed);
    }
    // Writes the block with the new texts and, once the device has taken it, keeps them and
    // announces the change. Returns the write's result (0 ok); after a failed write the block
    // in memory is as it was.
    int SetOwner(int block, const std::string& name, const std::string& password);
    CTrellOwnerLocks::InputRecord GetInputLocks(int input) const {
        return owners_.GetInputLocks(input);
    }
    void SetInputLocks(int input, const CTrellOwnerLocks::InputRecord& record) {
        owners_.SetInputLocks(input, record);
    }
    CTrellOwnerLocks::OutputRecord GetOutputLocks(int output) const {
        return owners_.GetOutputLocks(output);
    }
    void SetOutputLocks(int output, const CTrellOwnerLocks::OutputRecord& record) {
        owners_.SetOutputLocks(output, record);
    }
    std::uint8_t GetGlobalLocks() const { return owners_.GetGlobalLocks(); }
    void SetGlobalLocks(std::uint8_t locks) { owners_.SetGlobalLocks(locks); }
    int IsFunctionLocked(int item, int channel) const {
        return owners_.IsFunctionLocked(item, channel);
    }
    bool IsBandLocked(int channel, int band) const { return owners_.IsBandLocked(channel, band); }
    bool IsFunctionIdLocked(int id, int channel) const {
        return owners_.IsFunctionIdLocked(id, channel);
    }

    // Channel links (global channels).
    void ResetLinks() { links_.Reset(); }
    std::uint8_t GetLinkMask(int channel, int id) const { return links_.GetMask(channel, id); }
    void SetLinkMask(int channel, int id, std::uint8_t mask) { links_.SetMask(channel, id, mask); }
    // Merges the groups of a and s for one function; s is the source whose values the
    // members take (gain, delay, align and whole-channel groups keep their values).
    void LinkPair(int id, int a, int s);
    void LinkFunction(int id, int a, int s);
    void UnlinkFunction(int id, int channel);
    // Writes the table; announces the change when the device acknowledges it.
    int WriteLinks();

  protected:
    // The front controller's firmware upload, started by the firmware check.
    virtual void UploadFrontFirmware();
    // The DSP download from its first marker to the stored factory preset: programs (none
    // when `programs` is null), control words, section maps, default images, state block,
    // owner blocks, links and presets. Every step is taken whatever became of the ones before
    // it; false when any of them failed. `progress` may be null.
    bool WriteFactoryImage(const ResourceStore* programs, ProgressSink* progress);

  private:
    // The preset commands of the same names, with whether every exchange of theirs went
    // through.
    bool TryClearAllPresets();
    bool TryWritePresetDirectory();
    bool TryWritePresetEntry(int preset);
    bool TryStorePreset(int preset, bool notify);

    CTrellPresetEntry* Entry(int preset) const;
    static void CheckPreset(int preset);
    // UWM_ACTIVE_DEVICE_CHANGED to the crossover windows: active index, selected channel.
    void AnnounceActiveDevice();
    void AnnounceState();

    // The input container (0) and the output container (1), created before the state.
    std::unique_ptr<CTrellInputDSP> inputs_;
    std::unique_ptr<CTrellOutputDSP> outputs_;
    CTrellOwnerLocks owners_;
    CTrellLinkTable links_;
    mutable std::mutex masksMutex_;
    TrellStatusMasks masks_;
    std::atomic<bool> polled_ = false;  // a status reply has arrived since Attach
};
