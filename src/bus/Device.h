#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bus/DeviceState.h"
#include "bus/Preset.h"
#include "bus/SerialMessage.h"
#include "bus/UndoRecord.h"
#include "platform/MemBlock.h"
#include "platform/MessageTarget.h"

class CSystem;
class CDSPFunction;
class ProgressSink;

// Base of every processor object in the device manager's slots. A plain CDevice holds every
// empty slot and stands for a device of a type the program does not know.
//
// Threads: the poll messages belong to the bus worker; the view list is guarded and may be
// notified from any thread; a device replaced in its slot deletes itself once no window is
// registered with it.
class CDevice {
  public:
    static constexpr int MAX_PRESETS = 60;
    static constexpr int DEFAULT_PRESET_COUNT = 40;
    static constexpr std::size_t IDENTITY_WORDS = 43;
    static constexpr std::size_t STATE_IMAGE_WORDS = 256;

    CDevice(CSystem* system, std::uint16_t serial, std::uint16_t type);
    virtual ~CDevice();
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;

    // Device operations; the base behaviour is that of an unknown device. The overview's tile
    // painter (DrawTile) lives with the user interface.
    virtual void Attach(const std::uint16_t* reply, const std::uint16_t* stateImage,
                        const std::uint16_t* identity, std::uint16_t status, std::uint16_t slot);
    void Detach();
    virtual void CheckFirmware() {}
    void StoreSlotIndex(std::uint16_t slot);
    virtual void RecallFactoryDefault() {}
    virtual void DownloadDSPFirmware() {}
    virtual void OnStatusPoll() {}
    virtual void StorePresetToDisk(int /*preset*/) {}
    virtual void StoreAllToDisk() {}
    virtual bool RecallPresetFromDisk(int /*preset*/) { return false; }
    virtual bool LoadAllFromDisk() { return false; }
    virtual void AcknowledgeChange() {}
    virtual void ClearAllPresets() {}
    virtual void ClearPreset(int /*preset*/) {}
    virtual void ReloadConfiguration() {}
    virtual void LoadConfiguration(bool /*withState*/) {}
    virtual void StorePreset(int /*preset*/, bool /*notify*/) {}
    virtual void RecallPreset(int /*preset*/, bool /*mute*/) {}
    virtual std::uint8_t* GetPresetData(int /*preset*/) { return nullptr; }
    virtual bool SelectChannel(std::uint16_t /*channel*/, bool /*flag*/) { return false; }
    virtual std::string GetDeviceName() const { return "Unknown device type"; }
    virtual void ReadPresetDirectory() {}
    virtual void WritePresetDirectory() {}
    virtual void WritePresetEntry(int /*preset*/) {}
    virtual bool IsSettingsChanged() const { return false; }
    // True while a select key is held on the device; `channel` receives the channel it asks for.
    virtual bool GetSelectRequest(std::uint16_t* /*channel*/) const { return false; }
    // Only the simulated processor answers frames itself.
    virtual void SimulateMessage(CSerialMessage* message);
    virtual CDSPFunction* GetFunction(std::uint16_t /*channel*/, std::uint16_t /*id*/) {
        return nullptr;
    }

    // Device memory in blocks of 128 words; 0 on success, -1 at the first failed block.
    int ReadMemory(std::uint32_t address, int words, std::uint16_t* buffer,
                   ProgressSink* progress = nullptr);
    int WriteMemory(std::uint32_t address, int words, const std::uint16_t* buffer,
                    ProgressSink* progress = nullptr);

    // Windows that show this device.
    void AddView(MessageTarget* window);
    void RemoveView(MessageTarget* window);
    void NotifyViews(std::uint32_t message, WParam wParam, LParam lParam);
    bool HasViews() const;

    void SetUndo(std::unique_ptr<CUndoRecord> record);
    std::unique_ptr<CUndoRecord> TakeUndo();
    bool HasUndo() const { return undo_ != nullptr; }

    // Replaced in its slot: deletes itself now, or when the last window lets go.
    void MarkForDeletion();
    bool IsMarkedForDeletion() const { return pendingDeletion_; }

    CSystem* GetSystem() const { return system_; }
    std::uint16_t GetSerialNumber() const { return serial_; }
    std::uint16_t GetDeviceType() const { return type_; }
    std::uint16_t GetDeviceClass() const { return class_; }
    CDeviceState* GetState() const { return state_.get(); }
    // The selected-channel word of the state object, 0 without one.
    std::uint16_t GetSelectedChannel() const;
    std::uint32_t GetStatus() const { return status_; }
    bool IsPresent() const { return present_; }
    bool IsValid() const { return valid_; }
    std::uint32_t GetCommErrors() const { return commErrors_; }
    void AddCommErrors(std::uint32_t attempts) { commErrors_ += attempts; }
    std::uint16_t GetSlotIndex() const { return slot_; }
    std::size_t GetPresetCount() const { return presetCount_; }
    CPreset* GetPresetEntry(int index) const;
    // The preset lock: the entries and the directory image change only under it. Held by a
    // reader, what it copies is one state of the directory; never held across an exchange.
    std::unique_lock<std::recursive_mutex> LockPresets() const {
        return std::unique_lock(presetsMutex_);
    }
    MemBlock& DirectoryImage() { return directory_; }
    const std::array<std::uint16_t, IDENTITY_WORDS>& Identity() const { return identity_; }
    CSerialMessage& StatusPollMessage() { return *statusPoll_; }
    CSerialMessage& LivePollMessage() { return *livePoll_; }
    // The equaliser's configuration-loaded flag and the device classes' other spare field.
    std::uint32_t GetConfigurationLoaded() const { return configurationLoaded_; }
    void SetConfigurationLoaded(std::uint32_t value) { configurationLoaded_ = value; }

  protected:
    void DeleteIfOrphaned();
    // A reset directory of `count` entries: the image cleared, entry 0 the used and fully locked
    // "Factory Default", the others "-", all stamped `time` and not loaded. The caller holds
    // the preset lock and writes the directory to the device.
    void ResetPresetEntries(int count, std::uint32_t time);
    // Puts an entry in place, guarded by the device's preset lock (construction only).
    void SetPresetEntry(std::size_t index, std::unique_ptr<CPreset> entry);
    void SetValid(bool valid) { valid_ = valid; }

    CSystem* system_;
    std::uint16_t serial_;
    std::uint16_t type_;
    std::uint16_t class_ = 0;
    std::unique_ptr<CDeviceState> state_;
    std::unique_ptr<CSerialMessage> statusPoll_;
    std::unique_ptr<CSerialMessage> livePoll_;
    std::atomic<std::uint32_t> status_ = 0;
    std::atomic<std::uint32_t> configurationLoaded_ = 0;
    std::atomic<std::uint32_t> spare_ = 0;
    std::size_t presetCount_ = DEFAULT_PRESET_COUNT;
    mutable std::recursive_mutex presetsMutex_;  // outlives the entries that share it
    std::array<std::unique_ptr<CPreset>, MAX_PRESETS> presets_;
    MemBlock directory_;
    std::unique_ptr<CUndoRecord> undo_;
    std::atomic<bool> present_ = false;
    std::atomic<bool> valid_ = false;
    std::array<std::uint16_t, IDENTITY_WORDS> identity_{};
    std::atomic<std::uint32_t> commErrors_ = 0;
    std::uint16_t slot_ = 0;
    std::atomic<bool> pendingDeletion_ = false;

  private:
    mutable std::mutex viewsMutex_;
    bool deleting_ = false;
    std::vector<MessageTarget*> views_;  // most recently added first
};
