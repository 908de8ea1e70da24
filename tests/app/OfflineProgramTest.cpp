// The program as a user meets it offline: the simulated R40 becomes the active device and the
// crossover block-diagram page shows it.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <vector>

#include "AppFixture.h"
#include "app/CommandIds.h"
#include "app/Floater.h"
#include "app/OverViewForm.h"
#include "app/SystemClientForm.h"
#include "bus/Device.h"
#include "model/FileScramble.h"
#include "model/xover/TrellDeviceFactory.h"
#include "model/xover/TrellOfflineDevice.h"
#include "model/xover/TrellPassFilterFunction.h"
#include "pages_xover/TrellPages.h"

namespace {

class OfflineProgram : public AppFixture {
  protected:
    OfflineProgram() {
        makeOffline_ = &MakeOfflineDevice;
        profile_.WriteProfileString("COM", "port", CSystem::OFFLINE_PORT_NAME);
    }
    CTrellOfflineDevice& Simulator() {
        auto* device = dynamic_cast<CTrellOfflineDevice*>(System().GetSlot(0));
        EXPECT_NE(device, nullptr);
        return *device;
    }
    bool RouteHasRuleFor(int id) {
        for (CommandTarget* target : View().Route()) {
            if (target->FindUpdateRule(id) != nullptr) return true;
        }
        return false;
    }
};

TEST_F(OfflineProgram, SimulatedCrossoverIsActiveAndItsPageShown) {
    RegisterTrellPages(pages_);
    Start();
    ASSERT_TRUE(WaitForActive(0));
    CDevice* device = System().GetSlot(0);
    EXPECT_EQ(device->GetSerialNumber(), SERIAL_OFFLINE);
    EXPECT_TRUE(device->IsValid());
    ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_XO; }));
    CSystemClientForm* page = View().GetBlockDiagram(DEVICE_CLASS_XO);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->isEnabled());
    EXPECT_EQ(page->geometry().size(), QSize(824, 393));
    // The page takes part in command routing while its family is on screen: its rule for the
    // preset-owner command is on the route, and the shown crossover enables it.
    EXPECT_TRUE(RouteHasRuleFor(ID_PRESET_OWNER_SETTINGS));
    EXPECT_EQ(Ui(ID_PRESET_OWNER_SETTINGS).Enabled(), std::optional<bool>(true));
    EXPECT_FALSE(View().GetNoDeviceFloater()->isVisible());
}

TEST_F(OfflineProgram, WithoutARegisteredPageTheRectangleStaysEmpty) {
    Start();
    ASSERT_TRUE(WaitForActive(0));
    EXPECT_EQ(View().GetBlockDiagram(DEVICE_CLASS_XO), nullptr);
    EXPECT_FALSE(RouteHasRuleFor(ID_PRESET_OWNER_SETTINGS));
}

// The DSP download resets the simulator's configuration: owner blocks written before it read
// back as zeros after it, and the bus polls again. Cancel in the warning leaves it alone.
TEST_F(OfflineProgram, DspDownloadResetsTheSimulatedDeviceAfterTheWarning) {
    Start();
    ASSERT_TRUE(WaitForActive(0));
    constexpr std::uint32_t OWNER_A = 0x400600;
    const std::vector<std::uint16_t> owner{0x1234, 0x5678, 0x9ABC};
    ASSERT_EQ(System().GetSlot(0)->WriteMemory(OWNER_A, 3, owner.data()), 0);
    ASSERT_EQ(Simulator().ImageWords(OWNER_A, 3), owner);
    ASSERT_EQ(Ui(ID_DSP_DOWNLOAD).Enabled(), std::optional<bool>(true));

    ui_.SetAnswer(MessageResult::Cancel);
    EXPECT_TRUE(Router().Execute(ID_DSP_DOWNLOAD));
    EXPECT_EQ(Simulator().ImageWords(OWNER_A, 3), owner);

    ui_.SetAnswer(MessageResult::Ok);
    EXPECT_TRUE(Router().Execute(ID_DSP_DOWNLOAD));
    EXPECT_EQ(Simulator().ImageWords(OWNER_A, 3), std::vector<std::uint16_t>(3, 0));
    EXPECT_TRUE(System().IsStatusPolling());
    EXPECT_TRUE(System().IsDiscovering());

    const auto shown = ui_.Messages();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& message : shown) {
        EXPECT_EQ(message.text, COverViewForm::DSP_DOWNLOAD_WARNING);
        EXPECT_TRUE(message.waited);
    }
}

// After the DSP download the program reads the reset configuration again: a filter moved
// before it shows its factory frequency, without a preset being recalled.
TEST_F(OfflineProgram, AfterTheDspDownloadTheModelHoldsTheResetConfiguration) {
    Start();
    ASSERT_TRUE(WaitForActive(0));
    auto* highPass = dynamic_cast<CTrellPassFilterFunction*>(
        System().GetFunction(-1, 4, 11, DEVICE_CLASS_XO));  // output 1's high-pass
    ASSERT_NE(highPass, nullptr);
    int type = 0;
    int order = 0;
    double factory = 0.0;
    highPass->GetParams(type, order, factory);
    highPass->SetParams(type, order, factory * 2.0);

    ui_.SetAnswer(MessageResult::Ok);
    EXPECT_TRUE(Router().Execute(ID_DSP_DOWNLOAD));
    double frequency = 0.0;
    highPass->GetParams(type, order, frequency);
    EXPECT_EQ(frequency, factory);
}

// The dump holds the simulator's whole memory range, scrambled, under the dump head.
TEST_F(OfflineProgram, MemoryDumpWritesTheSimulatedMemoryToTheChosenFile) {
    constexpr std::uint32_t DUMP_ADDRESS = 0x400400;
    constexpr std::size_t DUMP_BYTES = 0x7FC00;
    constexpr std::size_t HEAD_BYTES = 12 + 4;
    Start();
    ASSERT_TRUE(WaitForActive(0));
    ASSERT_EQ(Ui(ID_MEMORY_DUMP).Enabled(), std::optional<bool>(true));
    QTemporaryDir folder;
    const std::string path = folder.filePath("offline.r40d").toStdString();
    ui_.QueueFileAnswer(path);

    EXPECT_TRUE(Router().Execute(ID_MEMORY_DUMP));

    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(file.size(), HEAD_BYTES + DUMP_BYTES);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 4, file.begin() + 8),
              (std::vector<std::uint8_t>{0x03, 0x00, 0x00, 0x01}));
    std::vector<std::uint8_t> memory(file.begin() + HEAD_BYTES, file.end());
    ScrambleBytes(memory, ScrambleStart(profile_));  // its own inverse
    std::vector<std::uint8_t> expected;
    for (const std::uint16_t word : Simulator().ImageWords(DUMP_ADDRESS, DUMP_BYTES / 2)) {
        expected.push_back(static_cast<std::uint8_t>(word & 0xFF));
        expected.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    EXPECT_TRUE(memory == expected);
    EXPECT_EQ(ui_.ProgressCaptions(), std::vector<std::string>{"Dumping Device..."});
    EXPECT_TRUE(ui_.Messages().empty());
}

}  // namespace
