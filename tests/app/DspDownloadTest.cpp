// The DSP download from the maintenance menu against a simulated M20 on a pseudo-terminal: its
// progress window advances while the GUI thread goes on, and afterwards the program shows what
// the processor holds.
#include <gtest/gtest.h>

#include <QTimer>
#include <set>

#include "EqualiserProgram.h"
#include "app/CommandIds.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"

namespace {

class DspDownload : public EqualiserProgram {};

TEST_F(DspDownload, TheProgressAdvancesOnScreenAndThePagesReadWhatTheProcessorHolds) {
    StartEqualiser();
    // A band switched on and moved: the factory image the download writes has it off.
    CParametricFunction& band = Function<CParametricFunction>(0, 1);
    band.SetBypass(false);
    const std::array<double, 3> moved{1000.0, 6.0, 2.0};
    band.SetParams(moved[0], moved[1], moved[2]);
    ASSERT_EQ(Band(0, 1), moved);

    // What the GUI thread sees of the download's window while the command runs.
    std::set<int> seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const FakeUiServices::Progress progress = ui_.WindowProgress();
        if (progress.open) seen.insert(progress.pos);
    });
    watch.start();
    ui_.SetAnswer(MessageResult::Ok);  // the warning before the download
    ASSERT_TRUE(Router().Execute(ID_DSP_DOWNLOAD));
    watch.stop();

    ASSERT_FALSE(ui_.ProgressWindowCaptions().empty());
    EXPECT_EQ(ui_.ProgressWindowCaptions().back(), "Firmware update - dsp engine");
    EXPECT_GE(seen.size(), 3u) << "the GUI thread never saw the download advance";
    // The processor was reset to its factory configuration, and the model has read it again.
    EXPECT_TRUE(band.IsBypassed());
    EXPECT_NE(Band(0, 1), moved);
}

}  // namespace
