// The equaliser model end to end: the product's termios port and bus worker against a
// simulated M20 on a pseudo-terminal that keeps its memory image.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "model/eq/EQDSP.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/GainFunction.h"
#include "support/SimulatedEqualiserLine.h"

namespace {

class SimulatedEqualiser : public ::testing::Test {
  protected:
    SimulatedEqualiser() {
        std::string pattern = (std::filesystem::temp_directory_path() / "eqline-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        dir_ = pattern;
    }
    ~SimulatedEqualiser() override { std::filesystem::remove_all(dir_); }

    // Opens the line, waits for the processor's registration, checks its firmware and loads
    // the factory state the DSP download gives it.
    CEQDevice& Register() { return line_.Register(); }
    static double SecondGain(CEQDevice& device) {
        double first = 0;
        double second = 0;
        static_cast<CGainFunction*>(device.GetFunction(0, eq::FUNC_GAIN))->GetGains(first, second);
        return second;
    }

    SimulatedEqualiserLine line_;
    SimulatedEqualiserPeer& peer_ = line_.peer;
    FakeUiServices& ui_ = line_.ui;
    std::filesystem::path dir_;
};

TEST_F(SimulatedEqualiser, RegistersAndStoresThenRecallsAPreset) {
    CEQDevice& device = Register();
    EXPECT_EQ(device.GetDeviceName(), "Nolt");
    EXPECT_EQ(device.GetPresetEntry(0)->GetName(), "Factory Default");
    EXPECT_TRUE(ui_.Messages().empty());

    auto* gain = static_cast<CGainFunction*>(device.GetFunction(0, eq::FUNC_GAIN));
    gain->SetGains(0.0, -6.0);
    device.StorePreset(2, false);
    gain->SetGains(0.0, -20.0);
    EXPECT_DOUBLE_EQ(SecondGain(device), -20.0);
    device.RecallPreset(2, false);
    EXPECT_DOUBLE_EQ(SecondGain(device), -6.0) << "configuration reloaded from the preset";
    // The preset's data reads back from the device with the stored gain.
    const std::uint8_t* data = device.GetPresetData(2);
    ASSERT_NE(data, nullptr);
    const std::size_t at = 4 * 400;
    const std::uint32_t bits = data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                               static_cast<std::uint32_t>(data[at + 3]) << 24;
    EXPECT_NEAR(std::bit_cast<float>(bits), 0.501187f, 1e-5f);
}

TEST_F(SimulatedEqualiser, AllPresetsFileRoundTrip) {
    CEQDevice& device = Register();
    auto* gain = static_cast<CGainFunction*>(device.GetFunction(0, eq::FUNC_GAIN));
    gain->SetGains(0.0, -12.0);
    // As the preset page names the entry before it stores.
    device.GetPresetEntry(2)->SetName("Loud");
    device.GetPresetEntry(2)->SetUsed(true);
    device.StorePreset(3, false);
    const auto presets = peer_.Words(0x410000, 0x14800);
    const auto directory = peer_.Words(0x402200, 512);

    const std::string path = (dir_ / "line.m20ap").string();
    ui_.QueueFileAnswer(path);
    device.StoreAllToDisk();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 12u + 3 * 4 + 0x400 + 0x29000 + 0x2900);

    // The processor forgets its presets, then takes them back from the file.
    peer_.SetWords(0x410000, std::vector<std::uint16_t>(0x14800, 0));
    peer_.SetWords(0x402200, std::vector<std::uint16_t>(512, 0));
    ui_.QueueFileAnswer(path);
    EXPECT_TRUE(device.LoadAllFromDisk());
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(peer_.Words(0x410000, 0x14800), presets);
    EXPECT_EQ(peer_.Words(0x402200, 512), directory);
    EXPECT_TRUE(device.GetPresetEntry(2)->IsUsed());
    EXPECT_EQ(device.GetPresetEntry(2)->GetName(), "Loud");
    device.RecallPreset(3, false);
    EXPECT_DOUBLE_EQ(SecondGain(device), -12.0);
}

}  // namespace
