#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/ConfigImage.h"

class CDevice;
class CDSPFunction;
class CSystem;
class ResourceStore;

// One piece of a section write: `length` 32-bit values at configuration index `index`.
struct ConfigSection {
    std::uint16_t index;
    std::uint16_t length;
};

// One DSP channel of a device: owns its DSP-function objects and a copy of its section map,
// writes a function's values as sections, switches a section's bypass and uploads DSP
// programs. The family channels implement the layout-dependent operations.
//
// Threads: the channel holds no lock. Section writes run on the caller's thread (GUI thread,
// glide workers, curve engines) while the function object's lock is held, and block in
// CSystem::SendAndWait.
class CDSP {
  public:
    CDSP(CSystem* system, CDevice* device, std::uint16_t channel);
    virtual ~CDSP();
    CDSP(const CDSP&) = delete;
    CDSP& operator=(const CDSP&) = delete;

    // Every function writes its defaults (or, when `bypassed`, its neutral form) into image.
    virtual void DefaultConfiguration(ConfigImage& image, bool bypassed);
    // The operations below throw CorvanixError unless a family channel implements them.
    virtual void SetupConfiguration(const ConfigImage& image);
    virtual void GetConfiguration();
    // Writes the values of function (or section) `id`; returns the exchange's result, 0 = ok.
    virtual int UpdateSection(std::uint16_t id, std::span<const std::uint32_t> values,
                              bool bypassed);
    virtual int BypassSection(std::uint16_t id, bool bypassed);
    virtual void InitSectionMap();

    // The channel owns the function from now on.
    template <class T>
    T* AddFunction(std::unique_ptr<T> function) {
        T* added = function.get();
        functions_.push_back(std::move(function));
        return added;
    }
    // The function at `index` (the order of adding); throws "no such function!" outside.
    CDSPFunction* GetFunction(int index) const;
    std::size_t GetFunctionCount() const { return functions_.size(); }

    // One frame of opcode 10 + channel (33 + channel while bypassed) that writes `values`
    // into the given sections in order; the lengths must add up to values.size(). Returns
    // the exchange's result; a channel without a system sends nothing and reads as a time-out.
    int WriteSections(std::span<const ConfigSection> sections,
                      std::span<const std::uint32_t> values, bool bypassed);

    // Uploads DSP program image "LDR" `resourceId` from `resources` to device memory at
    // `address` in blocks of 128 words; gives its word count and 16-bit word sum. Returns
    // whether every block was written (the device's loader checks count and sum as well).
    // Throws CorvanixError when the program holds no such image.
    bool LoadProgram(const ResourceStore& resources, std::uint16_t resourceId,
                     std::uint32_t address, std::uint16_t& wordCount, std::uint16_t& wordSum);

    CSystem* GetSystem() const { return system_; }
    CDevice* GetDevice() const { return device_; }
    // The DSP channel number the family adds to its opcodes.
    std::uint16_t GetChannel() const { return channel_; }
    void SetChannel(std::uint16_t channel) { channel_ = channel; }
    std::span<const std::uint16_t> SectionMap() const { return sectionMap_; }
    std::size_t SectionMapSize() const { return sectionMap_.size(); }

  protected:
    // Keeps a copy of the family's section map.
    void SetSectionMap(std::span<const std::uint16_t> words);

    CSystem* system_;
    CDevice* device_;
    std::atomic<std::uint16_t> channel_;
    std::vector<std::unique_ptr<CDSPFunction>> functions_;

  private:
    std::vector<std::uint16_t> sectionMap_;
};
