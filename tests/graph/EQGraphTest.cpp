// The graphic-equaliser curve: drawing targets, the solve and send, accuracy, failures.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <cmath>
#include <complex>
#include <numbers>
#include <thread>

#include "CurveTestSupport.h"
#include "bus/System.h"
#include "graph/EQGraph.h"
#include "graph/ResponseMath.h"
#include "model/GraphicEQFunction.h"
#include "model/PeakingDesign.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellDeviceFactory.h"
#include "pages_xover/curves/TrellCurvePorts.h"
#include "platform/Profile.h"
#include "support/FakeUiServices.h"
#include "support/TestDeadline.h"

namespace {

// An equaliser that counts its sends.
class CountingEqualiser : public CGraphicEQFunction {
  public:
    // Counts the call and then passes it on, so the base class still does its own sending.
    int Send() override {
        ++sends;
        return CGraphicEQFunction::Send();
    }
    int sends = 0;
};

// An equaliser whose bands cannot be evaluated.
class BrokenEqualiser : public CountingEqualiser {
  public:
    // NaN in the coefficients spreads through all arithmetic done with them, so whatever is solved
    // from this band's response cannot be finite.
    void ComputeCoefficients(std::size_t, std::array<double, 5>& b, std::array<double, 5>& a,
                             int& count) const override {
        b.fill(std::nan(""));
        a.fill(std::nan(""));
        count = 3;
    }
};

class EQGraphTest : public ::testing::Test {
  protected:
    void SetUp() override {
        curve.Init();
        curve.SetFunction(&function);
        curve.Update();
    }
    // Gives the pixel of a band's handle at a level in dB. On the test plot y is 100 - 4 * level,
    // so 10 dB lies at y = 60. The x comes from the band's point in the response table, the same
    // one the curve uses.
    QPoint BandPointAt(int band, double level) const {
        return {mapping.HandleX(GetResponseTables().frequency[CHf_EQGraph::BandPoint(band)]),
                mapping.HandleY(level)};
    }

    // Members are built in the order they are declared, so the mapping and the owner exist before
    // the curve is given their addresses.
    GraphMapping mapping = PlotMapping();
    QWidget owner;
    CHf_EQGraph curve{&owner, &mapping, nullptr};
    CountingEqualiser function;
};

TEST_F(EQGraphTest, BandsSitAtTheirTablePoints) {
    EXPECT_EQ(CHf_EQGraph::BandAt(1000.0), 16);
    // Frequencies just off a band's centre still find that band, and those beyond either end are
    // held to the first or last one. Even 0 Hz, which has no place on a logarithmic axis, gives
    // band 0.
    EXPECT_EQ(CHf_EQGraph::BandAt(24.8), 0);
    EXPECT_EQ(CHf_EQGraph::BandAt(20200.0), 29);
    EXPECT_EQ(CHf_EQGraph::BandAt(25000.0), 29);  // past the top band: still a band
    EXPECT_EQ(CHf_EQGraph::BandAt(0.0), 0);
    EXPECT_NEAR(GetResponseTables().frequency[CHf_EQGraph::BandPoint(16)], 1000.0, 1e-9);
}

TEST_F(EQGraphTest, ADragAcrossBandsFillsTheLineBetween) {
    EqVector drawn{};
    drawn[5] = 2.0;
    curve.SetDrawnTargets(drawn);
    ASSERT_TRUE(curve.OnLButtonDown(0, BandPointAt(5, 2.0)));
    EXPECT_EQ(curve.GetCurrentBand(), 5);
    // From 2 dB at band 5 to 10 dB at band 9 is 8 dB over four bands, so the line rises 2 dB a
    // band: 4, 6, 8 and 10. Band 10 lies beyond the cursor and stays at 0.
    ASSERT_TRUE(curve.OnMouseMove(0, BandPointAt(9, 10.0)));
    const EqVector after = curve.GetDrawnTargets();
    EXPECT_DOUBLE_EQ(after[5], 2.0);
    EXPECT_NEAR(after[6], 4.0, 1e-9);
    EXPECT_NEAR(after[7], 6.0, 1e-9);
    EXPECT_NEAR(after[8], 8.0, 1e-9);
    EXPECT_NEAR(after[9], 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(after[10], 0.0);
    EXPECT_EQ(curve.GetCurrentBand(), 9);
    // Back down to band 7 with shift: the drag stays on band 9.
    ASSERT_TRUE(curve.OnMouseMove(MK_SHIFT, BandPointAt(7, -4.0)));
    // The cursor's level of -4 dB goes to the held band 9, while band 7 under the cursor keeps the
    // 6 dB from the line.
    EXPECT_NEAR(curve.GetDrawnTargets()[9], -4.0, 1e-9);
    EXPECT_NEAR(curve.GetDrawnTargets()[7], 6.0, 1e-9);
}

TEST_F(EQGraphTest, ThirtyDecibelsOnOneBandWalkDownToTheGainLimit) {
    ASSERT_TRUE(curve.OnLButtonDown(0, BandPointAt(12, 0.0)));
    // y = -50 would be (100 + 50) / 4 = 37.5 dB, so the 30 dB is a limit on drawn targets and not
    // the edge of the plot, which is 25 dB. Shift keeps the drag on band 12.
    ASSERT_TRUE(curve.OnMouseMove(MK_SHIFT, QPoint(BandPointAt(12, 0.0).x(), mapping.top - 50)));
    EXPECT_DOUBLE_EQ(curve.GetDrawnTargets()[12], 30.0);
    curve.Glide();
    EXPECT_DOUBLE_EQ(curve.GetAdjustedTargets()[12], 15.0);
    EXPECT_DOUBLE_EQ(curve.GetGains()[12], 15.0);
    // While the button is down the drawn target stays where the user put it, and only the adjusted
    // target is brought down to 15 dB. The release then moves the drawn one onto the adjusted one.
    EXPECT_DOUBLE_EQ(curve.GetDrawnTargets()[12], 30.0);
    CGraphicEQFunction::Gains gains{};
    function.GetGains(gains);
    EXPECT_DOUBLE_EQ(gains[12], 15.0);
    EXPECT_NEAR(gains[11], 0.0, 1e-9);
    EXPECT_TRUE(curve.OnLButtonUp(0, QPoint()));
    EXPECT_DOUBLE_EQ(curve.GetDrawnTargets()[12], 15.0);
}

TEST_F(EQGraphTest, FlatTargetsGlideEveryGainToZero) {
    CGraphicEQFunction::Gains gains{};
    gains.fill(6.0);
    function.SetGains(gains);
    // Makes the curve take over the 6 dB gains, so the glide has something to bring down.
    curve.Update();
    curve.SetDrawnTargets({});
    curve.Glide();
    function.GetGains(gains);
    for (double g : gains) EXPECT_NEAR(g, 0.0, 1e-9);
}

TEST_F(EQGraphTest, DrawnResponseMatchesTheSectionAppliedTwice) {
    function.SetQ(5.0);
    CGraphicEQFunction::Gains gains{};
    gains[0] = 12.0;
    gains[1] = -9.0;
    gains[16] = 6.0;
    function.SetGains(gains);
    curve.Update();
    const ResponseArray drawn = curve.GetResponse();
    const ResponseTables& tables = GetResponseTables();
    for (std::size_t k = 0; k < kResponsePoints; ++k) {
        long double level = 0.0L;
        // A gain of 0 dB leaves the level unchanged, so only bands 0, 1 and 16 add to the sum.
        for (std::size_t band = 0; band < 26; ++band) {  // bands above 25 are narrowed
            if (gains[band] == 0.0) continue;
            SectionCoefficients b;
            SectionCoefficients a;
            GraphicBandSection(CGraphicEQFunction::BandFrequency(band), gains[band], 5.0, b, a);
            // The angle is negative, so std::polar gives z^-1 directly, and twice the angle gives
            // z^-2. At 25 Hz it is only about -0.0033, which puts z^-1 so close to 1 that the
            // section's terms nearly cancel. The reference is therefore computed in long double.
            const long double w =
                -2.0L * std::numbers::pi_v<long double> * tables.frequency[k] / 48000.0L;
            const std::complex<long double> z1 = std::polar(1.0L, w);
            const std::complex<long double> z2 = std::polar(1.0L, 2.0L * w);
            const std::complex<long double> h =
                ((long double)b[0] + (long double)b[1] * z1 + (long double)b[2] * z2) /
                (1.0L + (long double)a[1] * z1 + (long double)a[2] * z2);
            // One section is 20 log10 of its magnitude. Applied twice it counts double, hence 40,
            // and the bands add up in dB.
            level += 40.0L * std::log10(std::abs(h));
        }
        ASSERT_NEAR(LevelDb(drawn[k]), static_cast<double>(level), 0.001) << "point " << k;
    }
    // Both handle rows sit on the curve after an update.
    EXPECT_NEAR(curve.GetDrawnTargets()[16], LevelDb(drawn[CHf_EQGraph::BandPoint(16)]), 1e-12);
    EXPECT_DOUBLE_EQ(curve.GetQ(), 5.0);
}

TEST(EQGraphFailure, ANonFiniteSolutionIsNeverSentAndReportedOnceOnTheGuiThread) {
    GraphMapping mapping = PlotMapping();
    QWidget owner;
    CHf_EQGraph curve(&owner, &mapping, nullptr);
    BrokenEqualiser function;
    curve.Init();
    curve.SetFunction(&function);
    std::vector<QString> reports;
    bool onGuiThread = true;
    curve.SetErrorReporter([&](const QString& text) {
        // Once a report has arrived on another thread the flag stays false, whatever follows.
        reports.push_back(text);
        onGuiThread = onGuiThread && QThread::currentThread() == owner.thread();
    });
    EqVector drawn{};
    drawn[4] = 6.0;
    curve.SetDrawnTargets(drawn);
    // Taken after the setup, so that only sends made by the two glides would show as a difference.
    const int sendsBefore = function.sends;
    std::thread engineThread([&] {
        curve.Glide();
        curve.Glide();
    });
    // Joining first means the engine thread is done before reports is read, and that both glides
    // have failed by then.
    engineThread.join();
    EXPECT_TRUE(reports.empty());  // not shown from the engine thread
    // The report waits in the owner thread's event queue until events are processed here. Two
    // failed glides must still give a single report.
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Exception calculating EQ solution");
    EXPECT_TRUE(onGuiThread);
    EXPECT_EQ(function.sends, sendsBefore);
    for (double g : curve.GetGains()) EXPECT_EQ(g, 0.0);
}

TEST_F(EQGraphTest, SetQIgnoresANonPositiveQ) {
    curve.SetQ(4.0);
    EXPECT_DOUBLE_EQ(function.GetQ(), 4.0);
    curve.SetQ(0.0);
    // NaN compares false with everything, so a check for q <= 0 alone would let it through.
    curve.SetQ(std::nan(""));
    EXPECT_DOUBLE_EQ(function.GetQ(), 4.0);
    EXPECT_DOUBLE_EQ(curve.GetQ(), 4.0);
}

TEST_F(EQGraphTest, QMenuMarksTheCurrentQ) {
    curve.SetQ(4.5);
    MenuEntries shown;
    curve.SetMenuRunner([&](const MenuEntries& menu, QPoint) {
        shown = menu;
        return 0;
    });
    // The click has to hit the band's handle, so its height is taken from the target that is drawn
    // at this moment.
    ASSERT_TRUE(curve.OnRButtonDown(0, BandPointAt(3, curve.GetDrawnTargets()[3]), {}));
    ASSERT_NE(FindMenuItem(shown, 32805), nullptr);
    EXPECT_TRUE(FindMenuItem(shown, 32805)->checked);
    EXPECT_EQ(FindMenuItem(shown, 32805)->text, "4.5");
}

}  // namespace

namespace {

// The Q menu of a crossover's graphic equaliser obeys the device owner's lock.
TEST_F(EQGraphTest, TheCrossoversQLockKeepsTheQMenuClosed) {
    // Locals are destroyed in reverse order, so the system goes before the profile and the user
    // interface services it was given.
    MemoryProfile profile;
    FakeUiServices ui;
    SystemServices services;
    services.profile = &profile;
    services.ui = &ui;
    services.makeOfflineDevice = &MakeOfflineDevice;
    CSystem system(services);
    ASSERT_TRUE(system.StartOffline());
    auto* device = dynamic_cast<CTrellDevice*>(system.GetSlot(0));
    ASSERT_NE(device, nullptr);
    device->CheckFirmware();
    system.SetActiveDevice(0, CHANNEL_KEEP, false);
    ASSERT_EQ(system.GetActiveDevice(nullptr), 0);
    // As the crossover's graph asks its device port about the active crossover.
    const TrellCurveDevicePort port;
    // The lock is a callback and not a stored flag: it is asked again on a right click, so the
    // change of locks further down takes effect without setting it anew.
    curve.SetQLock([&] { return port.IsQLocked(*device); });
    int menus = 0;
    curve.SetMenuRunner([&](const MenuEntries&, QPoint) {
        ++menus;
        return 0;
    });
    const QPoint band3 = BandPointAt(3, curve.GetDrawnTargets()[3]);

    device->SetGlobalLocks(0x08);  // the graphic equaliser's Q
    // False tells the caller that the click was not used, and the menu runner must not have been
    // reached at all.
    EXPECT_FALSE(curve.OnRButtonDown(0, band3, {}));
    EXPECT_EQ(menus, 0);
    device->SetGlobalLocks(0x00);
    EXPECT_TRUE(curve.OnRButtonDown(0, band3, {}));
    EXPECT_EQ(menus, 1);
    system.ClosePort();
}

}  // namespace
