#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TrellFixture.h"

// Crossover processors with presets, owner block and directory in their memory, files in a
// folder of their own, and a look at every frame on the line before the processor answers it.
class TrellFilesFixture : public TrellFixture {
  public:
    using Bytes = std::vector<std::uint8_t>;
    using Words = std::vector<std::uint16_t>;

    static constexpr std::uint16_t SERIAL = 21;
    static constexpr std::uint32_t DIRECTORY = 0x400A00;
    static constexpr std::uint32_t OWNER_B = 0x400700;
    static constexpr std::size_t PRESET_WORDS = 0x1180;
    static constexpr std::uint32_t PresetAt(int preset) {
        return 0x40E100 + 0x2300 * static_cast<std::uint32_t>(preset - 1);
    }

    // What the first memory read or write at an armed address brings: the user confirms the
    // abort of the running progress dialog, or the exchange fails on every attempt.
    enum class Act { None, Abort, Fail };

  protected:
    TrellFilesFixture();
    ~TrellFilesFixture() override;

    // Words that tell preset and place apart.
    static Words PresetWords(int preset);
    // Owner block B with its sum.
    static Words OwnerBlock(const std::string& name, const std::string& password);
    // Seconds since 1970 of a local date and time.
    static std::uint32_t LocalTime(int year, int month, int day, int hour, int minute);
    static Bytes BytesOf(const Words& words);

    // A processor of the type labelled "Stage|Left", with presets 2-50 (PresetWords), the
    // directory given (or StageDirectory) and OwnerBlock("Owner", "secret"); registered.
    CTrellDevice& Device(std::uint16_t type = 2, const Words* directory = nullptr);
    Words StageDirectory() const;

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
    static Bytes Contents(const std::string& path);
    static void Put(const std::string& path, const Bytes& bytes);
    std::size_t FilesInFolder() const;

    // Byte addresses of the memory reads or writes on the line, in order.
    std::vector<std::uint32_t> Addresses(std::uint16_t opcode) const;
    std::vector<std::string> MessageTexts() const;

    void ArmAt(std::uint32_t address, Act act);

    std::filesystem::path dir_;

  private:
    void OnFrame(const Words& words);

    std::atomic<std::uint32_t> armedAddress_ = 0;
    std::atomic<Act> armedAct_ = Act::None;
};
