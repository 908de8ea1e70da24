// Transfers with a small progress window against a simulated M20 on a pseudo-terminal: the DSP
// download from the maintenance menu and a single preset saved to disk. Their windows advance
// while the GUI thread goes on; after the download the program shows what the processor holds.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>
#include <memory>

#include "EqualiserProgram.h"
#include "app/CommandIds.h"
#include "app/Floater.h"
#include "app/PresetForm.h"
#include "bus/Preset.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "platform/Event.h"

namespace {

// The fake user interface whose progress windows prove, at every change, that the GUI thread
// is free to paint meanwhile: each change from another thread waits for a round trip through
// the GUI thread's event queue. A change made on the GUI thread itself is counted as blocking.
class PaintingUi : public ShellUiServices {
  public:
    std::atomic<int> roundTrips{0};
    std::atomic<int> blocked{0};

    // The fake opens a window with a caption through this one.
    using ShellUiServices::OpenProgressWindow;
    std::unique_ptr<ProgressSink> OpenProgressWindow(const std::string& text) override {
        return std::make_unique<Sink>(*this, ShellUiServices::OpenProgressWindow(text));
    }

  private:
    class Sink : public ProgressSink {
      public:
        Sink(PaintingUi& ui, std::unique_ptr<ProgressSink> inner)
            : ui_(ui), inner_(std::move(inner)) {}
        void SetRange(int lower, int upper) override { inner_->SetRange(lower, upper); }
        void SetPos(int position) override {
            inner_->SetPos(position);
            RoundTrip();
        }
        void SetStep(int step) override { inner_->SetStep(step); }
        void StepIt() override {
            inner_->StepIt();
            RoundTrip();
        }
        void SetText(const std::string& text) override { inner_->SetText(text); }

      private:
        void RoundTrip() {
            if (QThread::currentThread() == qApp->thread()) {
                ++ui_.blocked;
                return;
            }
            auto served = std::make_shared<Event>(true, false);
            QMetaObject::invokeMethod(
                qApp, [served] { served->Set(); }, Qt::QueuedConnection);
            if (served->WaitFor(TEST_DEADLINE)) ++ui_.roundTrips;
        }
        PaintingUi& ui_;
        std::unique_ptr<ProgressSink> inner_;
    };
};

class ProgressWindowTransfers : public EqualiserProgram {
  protected:
    void Start() { StartEqualiser(&ui); }
    void ExpectPaintedThroughout(int atLeast) {
        EXPECT_EQ(ui.blocked, 0) << "the transfer ran on the GUI thread";
        EXPECT_GE(ui.roundTrips, atLeast) << "the GUI thread was not free while it ran";
    }

    PaintingUi ui;
};

TEST_F(ProgressWindowTransfers, TheDspDownloadAdvancesOnScreenAndThePagesReadItsResult) {
    Start();
    // A band switched on and moved: the factory image the download writes has it off.
    CParametricFunction& band = Function<CParametricFunction>(0, 1);
    band.SetBypass(false);
    const std::array<double, 3> moved{1000.0, 6.0, 2.0};
    band.SetParams(moved[0], moved[1], moved[2]);
    ASSERT_EQ(Band(0, 1), moved);

    ui.SetAnswer(MessageResult::Ok);  // the warning before the download
    ASSERT_TRUE(Router().Execute(ID_DSP_DOWNLOAD));

    ASSERT_FALSE(ui.ProgressWindowCaptions().empty());
    EXPECT_EQ(ui.ProgressWindowCaptions().back(), "Firmware update - dsp engine");
    EXPECT_EQ(ui.WindowProgress().pos, 30);
    ExpectPaintedThroughout(30);
    // The processor was reset to its factory configuration, and the model has read it again.
    EXPECT_TRUE(band.IsBypassed());
    EXPECT_NE(Band(0, 1), moved);
}

TEST_F(ProgressWindowTransfers, ASinglePresetSaveAdvancesOnScreen) {
    Start();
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
    ui.QueueFileAnswer(path);

    page->Button(CPresetForm::STORE_TO_DISK)->click();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_FALSE(ui.WindowProgress().open);
    ExpectPaintedThroughout(1);
}

}  // namespace
