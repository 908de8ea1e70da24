#pragma once

#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MemBlock.h"

// Permission bits of a preset's flag word: a set bit denies the action.
inline constexpr std::uint16_t PRESET_LOCK_LOAD = 1u << 0;  // recall from disk
inline constexpr std::uint16_t PRESET_LOCK_SAVE = 1u << 1;  // store to disk
inline constexpr std::uint16_t PRESET_LOCK_CLEAR = 1u << 2;
inline constexpr std::uint16_t PRESET_LOCK_STORE = 1u << 3;
inline constexpr std::uint16_t PRESET_LOCK_RECALL = 1u << 4;
inline constexpr std::uint16_t PRESET_FLAG_USED = 1u << 15;

// What one preset entry holds, copied at one moment.
struct PresetInfo {
    std::string name;
    std::uint32_t time = 0;
    std::uint16_t flags = 0;
    bool loaded = false;
    bool IsUsed() const { return (flags & PRESET_FLAG_USED) != 0; }
};

// One entry of an equaliser preset directory, bound to its record in the device's directory
// image. Names are 8-bit text kept byte for byte. The permission bits live in memory only.
//
// Threads: a worker (a restore) rewrites the entries while the GUI thread paints them. An
// entry owned by a device shares the device's preset lock: every reader and writer here takes
// it, and the device holds it across an update of several entries, so a reader sees each
// entry either before or after it.
class CPreset {
  public:
    static constexpr std::size_t DATA_BYTES = 4224;

    CPreset() = default;
    virtual ~CPreset() = default;
    CPreset(const CPreset&) = delete;
    CPreset& operator=(const CPreset&) = delete;

    // The lock that guards the entry (its device's preset lock); set once, before the entry is
    // shared. Without one the entry is for a single thread.
    void ShareLock(std::recursive_mutex* lock) { lock_ = lock; }

    virtual void AttachEntry(int index, MemBlock* image);
    virtual void SetName(const std::string& name);
    virtual void SetTime(std::uint32_t secondsSince1970);
    virtual void SetFlags(std::uint16_t flags);
    virtual void SetLoaded(bool loaded);
    virtual void SetUsed(bool used);
    virtual void SetCanRecallFromDisk(bool allowed) { SetRight(PRESET_LOCK_LOAD, allowed); }
    virtual void SetCanStoreToDisk(bool allowed) { SetRight(PRESET_LOCK_SAVE, allowed); }
    virtual void SetCanClear(bool allowed) { SetRight(PRESET_LOCK_CLEAR, allowed); }
    virtual void SetCanStore(bool allowed) { SetRight(PRESET_LOCK_STORE, allowed); }
    virtual void SetCanRecall(bool allowed) { SetRight(PRESET_LOCK_RECALL, allowed); }

    // A copy: the name may be reassigned by another thread once the lock is let go.
    std::string GetName() const;
    std::uint32_t GetTimeStamp() const;
    std::time_t GetTime() const { return static_cast<std::time_t>(GetTimeStamp()); }
    std::uint16_t GetFlags() const;
    int GetIndex() const;
    bool IsLoaded() const;
    bool IsUsed() const { return (GetFlags() & PRESET_FLAG_USED) != 0; }
    bool CanRecallFromDisk() const { return (GetFlags() & PRESET_LOCK_LOAD) == 0; }
    bool CanStoreToDisk() const { return (GetFlags() & PRESET_LOCK_SAVE) == 0; }
    bool CanClear() const { return (GetFlags() & PRESET_LOCK_CLEAR) == 0; }
    bool CanStore() const { return (GetFlags() & PRESET_LOCK_STORE) == 0; }
    bool CanRecall() const { return (GetFlags() & PRESET_LOCK_RECALL) == 0; }
    // Name, time, flags and loaded flag of one moment.
    PresetInfo Snapshot() const;

    // The equaliser device's cache of the preset's data (allocated on first use).
    std::vector<std::uint8_t>& Data();

  protected:
    // Holds the entry's lock (nothing when it has none); recursive, so that an update made of
    // several calls can hold it across them.
    std::unique_lock<std::recursive_mutex> Guard() const;
    // Byte offset of this entry's record in the image, or -1 when unbound or out of the image.
    long RecordOffset() const;
    // Binds the entry to record `index` with everything cleared; returns RecordOffset().
    long Bind(int index, MemBlock* image);
    std::string ReadName(std::size_t offset) const;
    void WriteName(std::size_t offset);

    std::vector<std::uint8_t> data_;
    MemBlock* image_ = nullptr;
    int index_ = -1;
    std::string name_;
    std::uint32_t time_ = 0;
    std::uint16_t flags_ = 0;
    bool loaded_ = false;

  private:
    std::recursive_mutex* lock_ = nullptr;

    void SetRight(std::uint16_t bit, bool allowed);
    void WriteUsedBit(bool used);
};

// The crossover form of an entry: the flag word, rights included, is stored in the record.
class CTrellPresetEntry : public CPreset {
  public:
    void AttachEntry(int index, MemBlock* image) override;
    void SetName(const std::string& name) override;
    void SetTime(std::uint32_t secondsSince1970) override;
    void SetFlags(std::uint16_t flags) override;
    void SetUsed(bool used) override;
    // Crossover rights are locks: a non-zero argument denies, zero changes nothing.
    void SetCanRecallFromDisk(bool locked) override { Lock(PRESET_LOCK_LOAD, locked); }
    void SetCanStoreToDisk(bool locked) override { Lock(PRESET_LOCK_SAVE, locked); }
    void SetCanClear(bool locked) override { Lock(PRESET_LOCK_CLEAR, locked); }
    void SetCanStore(bool locked) override { Lock(PRESET_LOCK_STORE, locked); }
    void SetCanRecall(bool locked) override { Lock(PRESET_LOCK_RECALL, locked); }

  private:
    void Lock(std::uint16_t bit, bool locked);
    void WriteFlags();
};
