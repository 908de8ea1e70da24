#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "model/DSP.h"

class CTrellDevice;

// Base of the two channel containers of a crossover processor: the input DSP (container 0)
// and the output DSP (container 1). A container owns the function objects of its channels,
// maps every piece of DSP state to a section number, builds the section map with which the
// device interprets section writes, and writes sections and bypass switches for a whole link
// group at once: the linked followers take the edited object's values first.
//
// Sections: the section table gives (channel << 5) | function id per section, NO_ENTRY for a
// section without a function; the reverse table the section per (channel << 5) | id. Only
// sections 0 to 127 have a bypass bit (values 1020 to 1023 of the configuration image) and an
// offset word in the section map: higher sections have neither.
//
// Threads: section writes run on the caller's thread while the edited object's lock is held,
// and block in CSystem::SendAndWait. The tables are built by the constructor and read-only
// afterwards.
class CTrellDSP : public CDSP {
  public:
    static constexpr std::size_t IMAGE_VALUES = 1024;
    static constexpr std::size_t IMAGE_WORDS = 2 * IMAGE_VALUES;
    static constexpr std::size_t BYPASS_BITMAP_INDEX = 1020;
    static constexpr int BITMAP_SECTIONS = 128;
    static constexpr int SECTIONS = 256;
    static constexpr int FUNCTION_IDS = 32;
    static constexpr std::size_t SECTION_MAP_WORDS = 640;
    static constexpr std::uint8_t NO_ENTRY = 0xFF;
    static constexpr int INPUTS = 4;

    // One pair of a section record: `values` 32-bit values at configuration index `index`.
    struct RecordPair {
        std::uint16_t index;
        std::uint16_t values;
        bool operator==(const RecordPair&) const = default;
    };
    using BypassBitmap = std::array<std::uint32_t, 4>;

    CTrellDSP(CSystem* system, CTrellDevice* device, std::uint16_t container);

    std::uint16_t GetContainer() const { return GetChannel(); }
    CTrellDevice* GetTrellDevice() const { return trell_; }

    // Every object reads its values and its section's bypass bit from the image.
    void SetupConfiguration(const ConfigImage& image) override;
    // Throws "subclass should implement this..."; the containers read their own image.
    void GetConfiguration() override;
    // One frame for the section's whole link group: opcode 61 + container (36 + container while
    // bypassed); `values` fill the record's pairs in order. Returns the exchange's result; 0
    // without sending when the section has no linked sections.
    int UpdateSection(std::uint16_t section, std::span<const std::uint32_t> values,
                      bool bypassed) override;
    // Opcode 22 + container for the section's whole link group.
    int BypassSection(std::uint16_t section, bool bypassed) override;

    using CDSP::GetFunction;
    // The object of function `id` (0-31) of a channel of this container; throws "no such
    // function!" when there is none. The base throws "subclass should implement this...".
    virtual CDSPFunction* GetFunction(int id, int channel) const;
    // NO_ENTRY when the channel has no section for the function.
    virtual std::uint8_t FunctionToSection(int id, int channel) const;
    // For a section without a function: id 31, channel 7.
    virtual void SectionToFunction(int section, int& id, int& channel) const;

    // The sections that a write of `section` reaches: one per channel of its link group, in
    // ascending channel order, the section itself always among them. The followers' objects
    // take the edited object's values (CopyValues) on the way.
    std::vector<std::uint8_t> GetLinkedSections(int section);

    // The section's record from the section map; empty for a section without one.
    std::vector<RecordPair> GetRecord(int section) const;
    // The bit of the image's bypass bitmap; false for sections 128 and above, which have none.
    static bool IsSectionBypassed(const ConfigImage& image, int section);

    // Like GetFunction, null instead of the exception.
    CDSPFunction* FindFunction(int id, int channel) const;
    // The function of a global channel (0-3 inputs, 4-11 outputs) held by this container, or
    // null (the input container holds no output's delay).
    CDSPFunction* FindGlobal(int globalChannel, int id) const;

    // A frame of this opcode and payload to the device, with the 250 ms acknowledgement;
    // returns the exchange's result (a time-out without a system or device).
    static int SendFrame(CSystem* system, CDevice* device, std::uint16_t opcode,
                         std::span<const std::uint16_t> payload);

  protected:
    // Reads the image at `address` and sets it up; a failed read leaves every object as it was
    // (the failed exchange has already dropped the device) and gives false.
    bool ReadImage(std::uint32_t address);
    static void WriteBypassBitmap(ConfigImage& image, const BypassBitmap& bitmap);

    // Building the tables and the map (InitSectionMap of the containers).
    void BeginSectionMap();
    void MapSection(int section, int channel, int id);
    // Appends the section's record and, for sections below 128, its offset word.
    void AddRecord(int section, std::initializer_list<RecordPair> pairs);
    // A record without an offset word, at the next record position.
    void AddUnlistedRecord(std::initializer_list<RecordPair> pairs);
    // Copies the map into the channel and builds the reverse table.
    void FinishSectionMap();
    void BuildReverseSectionMap();

    std::array<int, FUNCTION_IDS> functionTable_;
    std::array<std::uint8_t, SECTIONS> sectionTable_;
    std::array<std::uint8_t, SECTIONS> reverseTable_;

  private:
    void AppendRecord(std::initializer_list<RecordPair> pairs);
    std::uint8_t LinkMask(int globalChannel, int id) const;

    CTrellDevice* trell_;
    std::vector<std::uint16_t> building_;
    std::size_t nextRecord_ = 0;
};
