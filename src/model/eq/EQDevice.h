#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "bus/Device.h"

class CEQDSP;
class CEQDeviceState;
class ConfigImage;
class ResourceStore;

// The Corvane-M graphic-equaliser processor (M20, device type 1, class 1): two DSP channels
// that can be linked, the state block, 40 presets plus the factory entry, the start-up
// firmware check, the DSP download and the preset files.
//
// Threads: everything runs on the GUI thread except OnStatusPoll (bus worker).
class CEQDevice : public CDevice {
  public:
    static constexpr int PRESETS = 40;
    static constexpr std::uint32_t IDENTITY_ADDRESS = 0x402000;
    static constexpr std::uint32_t DIRECTORY_ADDRESS = 0x402200;
    static constexpr std::uint32_t DIRECTORY_END = 0x402A00;
    static constexpr std::uint32_t SECTION_MAP_ADDRESS = 0x403000;
    static constexpr std::uint32_t SECTION_MAP_SUM_ADDRESS = 0x403100;
    static constexpr std::uint32_t PROGRAM_CHECK_ADDRESS = 0x403FF0;
    static constexpr std::uint32_t PROGRAM0_ADDRESS = 0x404000;
    static constexpr std::uint32_t PROGRAM1_ADDRESS = 0x408000;
    static constexpr std::uint32_t NEUTRAL_IMAGE_ADDRESS = 0x40E000;
    static constexpr std::uint32_t PRESET_BASE = 0x410000;  // + 0x1000 n
    static constexpr std::uint32_t PRESET_STRIDE = 0x1000;
    static constexpr std::size_t PRESET_WORDS = 2048;
    static constexpr std::uint32_t PRESET_STATE_BASE = 0x43D100;  // + 0x100 n
    static constexpr std::uint32_t PRESET_STATE_STRIDE = 0x100;
    static constexpr std::size_t PRESET_STATE_WORDS = 128;
    static constexpr std::uint16_t PROGRAM0_ID = 154;
    static constexpr std::uint16_t PROGRAM1_ID = 155;
    static constexpr std::uint16_t FIRMWARE_VERSION = 0x0201;
    static constexpr std::uint16_t DSP_VERSION = 29;
    static constexpr std::uint32_t DEFAULT_BYPASS_MASK = 0xFFE4FFFE;
    static constexpr int DOWNLOAD_STEPS = 30;

    // Status double word bits.
    static constexpr std::uint32_t STATUS_SELECT = 0x1;
    static constexpr std::uint32_t STATUS_LAMP_B = 0x2;
    static constexpr std::uint32_t STATUS_LAMP_M_UPPER = 0x4;
    static constexpr std::uint32_t STATUS_LAMP_M_LOWER = 0x8;
    static constexpr std::uint32_t STATUS_CHANGED = 0x40;
    static constexpr std::uint32_t STATUS_SOLO = 0x80;
    static constexpr std::uint32_t STATUS_GREEN_UPPER = 0x100;
    static constexpr std::uint32_t STATUS_GREEN_LOWER = 0x200;
    static constexpr std::uint32_t STATUS_RED_UPPER = 0xC00;
    static constexpr std::uint32_t STATUS_RED_LOWER = 0x3000;
    static constexpr std::uint32_t STATUS_DSP_VALID = 0x8000;
    static constexpr std::uint32_t STATUS_ORANGE_UPPER = 0x10000;
    static constexpr std::uint32_t STATUS_ORANGE_LOWER = 0x20000;

    CEQDevice(CSystem* system, std::uint16_t serial, std::uint16_t type);
    ~CEQDevice() override;

    void Attach(const std::uint16_t* reply, const std::uint16_t* stateImage,
                const std::uint16_t* identity, std::uint16_t status, std::uint16_t slot) override;
    void CheckFirmware() override;
    void RecallFactoryDefault() override;
    void DownloadDSPFirmware() override;
    void OnStatusPoll() override;
    // The preset files (m20ap, m20sp), through the progress window.
    void StorePresetToDisk(int preset) override;
    void StoreAllToDisk() override;
    bool RecallPresetFromDisk(int preset) override;
    bool LoadAllFromDisk() override;
    void AcknowledgeChange() override;
    void ClearAllPresets() override;
    void ClearPreset(int preset) override;
    void ReloadConfiguration() override;
    void LoadConfiguration(bool withState) override;
    void StorePreset(int preset, bool notify) override;
    void RecallPreset(int preset, bool mute) override;
    std::uint8_t* GetPresetData(int preset) override;
    bool SelectChannel(std::uint16_t mode, bool firstToSecond) override;
    // The display line of the selected channel (both lines, one blank between, while linked),
    // without the blanks that centre it on the front display. Device text: Latin-1.
    std::string GetDeviceName() const override;
    void ReadPresetDirectory() override;
    void WritePresetDirectory() override;
    void WritePresetEntry(int preset) override;
    bool IsSettingsChanged() const override;
    bool GetSelectRequest(std::uint16_t* channel) const override;
    CDSPFunction* GetFunction(std::uint16_t channel, std::uint16_t id) override;

    // The preset commands above, with whether every exchange of theirs went through.
    bool TryWritePresetDirectory();
    bool TryWritePresetEntry(int preset);
    bool TryClearAllPresets();
    bool TryStorePreset(int preset, bool notify);

    // Assigns every function of one channel from the same function of the other; sends nothing.
    void CopyChannel(bool firstToSecond);
    // Channel 0's defaults (or neutral form) with the factory bypass mask.
    void BuildDefaultImage(ConfigImage& image, bool neutral);
    // Uploads both programs, the section map, the default and neutral images and the default
    // state block, then clears the presets and stores the defaults as preset 1. False when a
    // program is missing (nothing is written then) or any step failed.
    bool WriteFactoryImage(const ResourceStore& programs, ProgressSink* progress);

    CEQDSP* GetChannel(int n) const { return n == 1 ? channel1_.get() : channel0_.get(); }
    // The DSP channel the pages edit (0 or 1): the selected one, the first while the two are
    // linked, whose frames reach both DSPs.
    int EditedChannel() const { return EditedChannel(GetSelectedChannel()); }
    // The same for a selection mode (0, 1 or 2, linked) a page keeps.
    static int EditedChannel(int mode) { return mode == 1 ? 1 : 0; }
    CEQDeviceState* GetEQState() const;

    // What the overview's tile shows of the device.
    struct TileContent {
        std::uint16_t slot = 0;
        std::uint16_t mode = 0;  // 0, 1 or 2 (linked)
        std::string line1, line2;
        std::uint32_t status = 0;
    };
    TileContent GetTileContent() const;

    // 2005-06-24 10:00:00 local time, the factory entries' time stamp.
    static std::uint32_t FactoryTime();
    // 2000-01-01 00:00:00 local time, the time stamp of a reset directory.
    static std::uint32_t ResetTime();

  private:
    void CheckPreset(int preset) const;
    void ApplyChannelNumber();
    void AnnounceActiveDevice();
    // One exchange; its result.
    int Exchange(CSerialMessage& message);
    // Writes in blocks of 128 words; false when any block failed.
    bool Write(std::uint32_t address, std::span<const std::uint16_t> words);

    std::unique_ptr<CEQDSP> channel0_;
    std::unique_ptr<CEQDSP> channel1_;
};
