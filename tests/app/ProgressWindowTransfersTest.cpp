// Transfers with a small progress window against a simulated M20 on a pseudo-terminal: the DSP
// download from the maintenance menu and a single preset saved to disk. Their windows advance
// while the GUI thread goes on; after the download the program shows what the processor holds.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <set>

#include "EqualiserProgram.h"
#include "app/CommandIds.h"
#include "app/Floater.h"
#include "app/PresetForm.h"
#include "bus/Preset.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"

namespace {

// What the GUI thread sees of the fake's progress window while a transfer runs: each position
// and step count it found the window at.
class ProgressWatch {
  public:
    explicit ProgressWatch(const FakeUiServices& ui) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this, &ui] {
            const FakeUiServices::Progress progress = ui.WindowProgress();
            if (progress.open) seen.insert({progress.pos, progress.steps});
        });
        timer_.start();
    }
    std::set<std::pair<int, int>> seen;

  private:
    QTimer timer_;
};

class ProgressWindowTransfers : public EqualiserProgram {};

TEST_F(ProgressWindowTransfers, TheDspDownloadAdvancesOnScreenAndThePagesReadItsResult) {
    StartEqualiser();
    // A band switched on and moved: the factory image the download writes has it off.
    CParametricFunction& band = Function<CParametricFunction>(0, 1);
    band.SetBypass(false);
    const std::array<double, 3> moved{1000.0, 6.0, 2.0};
    band.SetParams(moved[0], moved[1], moved[2]);
    ASSERT_EQ(Band(0, 1), moved);

    ProgressWatch watch(ui_);
    ui_.SetAnswer(MessageResult::Ok);  // the warning before the download
    ASSERT_TRUE(Router().Execute(ID_DSP_DOWNLOAD));

    ASSERT_FALSE(ui_.ProgressWindowCaptions().empty());
    EXPECT_EQ(ui_.ProgressWindowCaptions().back(), "Firmware update - dsp engine");
    EXPECT_GE(watch.seen.size(), 3u) << "the GUI thread never saw the download advance";
    // The processor was reset to its factory configuration, and the model has read it again.
    EXPECT_TRUE(band.IsBypassed());
    EXPECT_NE(Band(0, 1), moved);
}

TEST_F(ProgressWindowTransfers, ASinglePresetSaveAdvancesOnScreen) {
    StartEqualiser();
    auto* page = dynamic_cast<CPresetForm*>(View().GetPresetsFloater()->Page());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return page->List()->topLevelItemCount() > 0; }));
    // Preset 1 ("Factory Default") may not go to disk; preset 2, once used, may.
    System().GetSlot(0)->GetPresetEntry(1)->SetUsed(true);
    page->SelectRow(0);
    page->SelectRow(1);
    ASSERT_TRUE(page->Button(CPresetForm::STORE_TO_DISK)->isEnabled());
    QTemporaryDir folder;
    const std::string path = folder.filePath("first.m20sp").toStdString();
    ui_.QueueFileAnswer(path);

    ProgressWatch watch(ui_);
    page->Button(CPresetForm::STORE_TO_DISK)->click();
    EXPECT_GE(watch.seen.size(), 2u) << "the GUI thread never saw the save advance";
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(ui_.Messages().empty());
}

}  // namespace
