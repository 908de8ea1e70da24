// The equaliser's response graph on an equaliser processor served offline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GraphCtrlFixture.h"
#include "bus/Device.h"
#include "bus/WindowMessages.h"
#include "graph/CurveMenus.h"
#include "graph/EQGraph.h"
#include "graph/EQGraphCtrl.h"
#include "graph/ParGraph.h"
#include "graph/PassFilterGraph.h"
#include "graph/ShelvingGraph.h"
#include "model/GraphicEQFunction.h"
#include "model/ParametricFunction.h"
#include "model/ShelvingFunction.h"

namespace {

// Runs the response graph against slot 0 of an offline equaliser and checks both directions of the
// traffic. Changes made on a function reach the graph as messages, so a test sets values, calls
// Flush to deliver them and WaitIdle to let the gliding curves settle before it looks at targets
// or pixels. Mouse events and menu commands go the other way, and their effect is read back from
// the functions, from the slot's undo state or from a grabbed image. The helpers translate
// zero-based band numbers into function ids.
class EQGraphCtrlTest : public GraphCtrlTest {
  protected:
    void SetUp() override {
        StartEqualiser();
        graph_ = Make<CEQGraphCtrl>();
    }
    // Takes the id first and the channel second, the reverse of the order GetFunction wants them
    // in. Without a channel it looks at channel 0, the one the graph shows here.
    CDSPFunction* Function(std::uint16_t id, std::uint16_t channel = 0) {
        return system_->GetFunction(0, channel, id, 1);
    }
    // Bands count from 0 but their function ids from 1, so Band(3) is function 4. The cast gives
    // null if the id belongs to another kind of function.
    CParametricFunction* Band(int band) {
        return dynamic_cast<CParametricFunction*>(Function(static_cast<std::uint16_t>(band + 1)));
    }
    CGraphicEQFunction* Equaliser() { return dynamic_cast<CGraphicEQFunction*>(Function(0)); }
    // Switches the band in with these values and waits for its curve to follow.
    void ShowBand(int band, double frequency, double gain, double q) {
        Band(band)->SetBypass(false);
        Band(band)->SetParams(frequency, gain, q);
        Flush();
        // A failed ASSERT in a helper returns from the helper only, so the calling test carries on
        // after it.
        ASSERT_TRUE(WaitIdle(*graph_));
        ASSERT_TRUE(graph_->ParametricCurve(band)->IsEnabled());
    }
    // This is the value the curve is heading for, which can differ from what the band's function
    // holds.
    double TargetFrequency(int band) {
        return graph_->ParametricCurve(band)->GetTargets().frequency;
    }

    CEQGraphCtrl* graph_ = nullptr;
};

TEST_F(EQGraphCtrlTest, FifteenCurvesInArrayOrderBoundToTheCurrentChannel) {
    EXPECT_EQ(graph_->Layout().plot.Width(), 780);
    const std::vector<std::uint16_t> ids = {11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 0};
    // Must be an ASSERT, because the loop indexes the curves by the positions of this list.
    ASSERT_EQ(graph_->Curves().size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        CHf_Graph& curve = *graph_->Curves()[i];
        EXPECT_EQ(curve.GetFunctionId(), ids[i]) << i;
        // The binding is compared by function object, so a curve with the right id but bound to
        // the other channel would fail here.
        EXPECT_TRUE(curve.IsBoundTo(Function(ids[i]))) << i;
    }
    EXPECT_EQ(graph_->GetDeviceIndex(), 0);
    EXPECT_TRUE(graph_->isEnabled());
    EXPECT_TRUE(system_->GetSlot(0)->HasViews());
}

TEST_F(EQGraphCtrlTest, TheCursorMovesTheRedLabelAndReadsOutTheHoveredBand) {
    ShowBand(2, 1000.0, 6.0, 2.0);
    const GraphMapping& m = graph_->Layout().mapping;
    const QPoint centre = graph_->ParametricCurve(2)->CentrePoint();
    Move(*graph_, centre);
    EXPECT_EQ(graph_->GetHoverCurve(), graph_->ParametricCurve(2));
    // The expected label is worked out from the cursor's pixel, not from the band's 1000 Hz, since
    // the pixel stands for a slightly rounded frequency.
    EXPECT_EQ(graph_->GetHighlightedBand(), BandOfFrequency(CursorFrequency(m, centre.x())));
    // back() on an empty vector is undefined, hence the ASSERT ahead of it.
    ASSERT_FALSE(readouts_.empty());
    EXPECT_TRUE(readouts_.back().startsWith("P_03 ")) << readouts_.back().toStdString();

    // At 63 Hz and y = 200 the cursor is off the handles, so the readout begins with the frequency
    // and not with a band's name. Counting up from 25 Hz at 0 in third-octave steps, 63 Hz is
    // label 4.
    Move(*graph_, {m.HandleX(63.0), 200});
    EXPECT_EQ(graph_->GetHoverCurve(), nullptr);
    EXPECT_EQ(graph_->GetHighlightedBand(), 4);
    EXPECT_TRUE(readouts_.back().startsWith("63, ")) << readouts_.back().toStdString();
    const QImage image = Grab(*graph_);
    const QColor red(255, 0, 0);
    EXPECT_GT(CountPixels(image, BandLabelRect(4, HEIGHT).ToQRect(), red), 0);
    // Label 16 is the 1 kHz one that the first move had highlighted. It has to be repainted in
    // green when the highlight moves on, so both the lack of red and the presence of green are
    // checked.
    EXPECT_EQ(CountPixels(image, BandLabelRect(16, HEIGHT).ToQRect(), red), 0);
    EXPECT_GT(CountPixels(image, BandLabelRect(16, HEIGHT).ToQRect(), QColor(0, 128, 0)), 0);

    // Below the plot the readout keeps its last text.
    const std::size_t shown = readouts_.size();
    // At this x the cursor would pick label 16 if the strip below the plot counted, so a highlight
    // still at 4 shows that the move was ignored.
    Move(*graph_, {m.HandleX(1000.0), HEIGHT - 8});
    EXPECT_EQ(readouts_.size(), shown);
    EXPECT_EQ(graph_->GetHighlightedBand(), 4);
}

TEST_F(EQGraphCtrlTest, FlatPressedThenLeftBeforeTheReleaseChangesNothing) {
    // Two gains away from zero make an unwanted flattening visible when they are compared after
    // the cancelled press.
    CGraphicEQFunction::Gains gains{};
    gains[5] = 6.0;
    gains[20] = -9.0;
    Equaliser()->SetGains(gains);
    Flush();
    ASSERT_TRUE(WaitIdle(*graph_));
    const QPoint flat(16, 106);
    ASSERT_TRUE(graph_->Layout().flat.Contains(flat));

    Press(*graph_, flat);
    EXPECT_TRUE(graph_->IsFlatPressed());
    EXPECT_TRUE(graph_->HasFlatSnapshot());
    // Sunken while held: the top edge in the dark shadow.
    EXPECT_EQ(Grab(*graph_).pixel(10, graph_->Layout().flat.top),
              graph_->palette().color(QPalette::Shadow).rgb());
    // Leaving the button with the mouse button held raises it but keeps the tracking, so two
    // separate flags are needed. Only the release ends the tracking, and it acts only if the
    // cursor is over the button.
    Move(*graph_, {200, 200}, Qt::LeftButton);
    EXPECT_FALSE(graph_->IsFlatPressed());
    EXPECT_TRUE(graph_->IsFlatTracking());
    Release(*graph_, {200, 200});
    EXPECT_FALSE(graph_->IsFlatTracking());
    ASSERT_TRUE(WaitIdle(*graph_));
    CGraphicEQFunction::Gains now{};
    Equaliser()->GetGains(now);
    EXPECT_EQ(now, gains);
    // The snapshot taken on the press must not turn into an undo step when the press is cancelled.
    EXPECT_FALSE(system_->GetSlot(0)->HasUndo());
    // Raised again: the top edge of the button is white.
    EXPECT_EQ(Grab(*graph_).pixelColor(10, graph_->Layout().flat.top), QColor(Qt::white));

    Press(*graph_, flat);
    Release(*graph_, flat);
    // The gains get to zero by gliding, so they are polled rather than read once. Each poll
    // refreshes now, and anything under 0.05 dB counts as flat.
    ASSERT_TRUE(WaitFor([&] {
        Equaliser()->GetGains(now);
        return std::all_of(now.begin(), now.end(), [](double g) { return std::abs(g) < 0.05; });
    }));
    EXPECT_TRUE(system_->GetSlot(0)->HasUndo());
}

TEST_F(EQGraphCtrlTest, ARightClickAwayFromTheHandlesOpensTheGeneralPopupWithItsMarks) {
    // All bands go out first, so that the only marks in the popup can come from the two bands
    // switched in next.
    for (int band = 0; band < CEQGraphCtrl::PARAMETRIC_BANDS; ++band) Band(band)->SetBypass(true);
    ShowBand(0, 100.0, 3.0, 2.0);
    ShowBand(7, 5000.0, -3.0, 2.0);
    const QPoint empty(700, 290);
    Press(*graph_, empty, Qt::RightButton);
    ASSERT_EQ(menus_.size(), 1u);
    for (int band = 0; band < CEQGraphCtrl::PARAMETRIC_BANDS; ++band) {
        const MenuEntry* item = FindMenuItem(menus_[0], ParametricToggleCommand(band));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->checked, band == 0 || band == 7) << band;
    }
    // This entry's mark is inverted: it is set while the high-pass curve is off.
    EXPECT_EQ(FindMenuItem(menus_[0], 32817)->checked, !graph_->HighPassCurve()->IsEnabled());

    // Choosing band 8 switches it out on the device.
    menuAnswer_ = ParametricToggleCommand(7);
    // The second popup is answered with the toggle for band index 7. That band is in at this
    // point, so the toggle takes it out, on the function as well as on the curve.
    Press(*graph_, empty, Qt::RightButton);
    EXPECT_TRUE(Band(7)->IsBypassed());
    EXPECT_FALSE(graph_->ParametricCurve(7)->IsEnabled());

    // Outside the plot nothing opens.
    Press(*graph_, {400, HEIGHT - 8}, Qt::RightButton);
    // Two menus were opened above, so an unchanged count means this click opened none.
    EXPECT_EQ(menus_.size(), 2u);
}

TEST_F(EQGraphCtrlTest, AChangeMessageDuringAGlideLeavesTheTargetsAlone) {
    ShowBand(3, 1000.0, 6.0, 2.0);
    CHf_ParGraph* curve = graph_->ParametricCurve(3);
    CHf_ParGraphBase::Targets targets = curve->GetTargets();
    targets.frequency = 4000.0;
    // The curve now aims at 4000 Hz while its function still holds 1000 Hz. Whether a message made
    // the curve read its function again therefore shows in the target alone.
    curve->SetTargets(targets);
    // The message names the changed function by its address, carried in the LParam.
    const LParam band = reinterpret_cast<LParam>(Band(3));

    curve->SetBusy(true);  // as while the engine glides it
    graph_->Post(UWM_PARAMETRIC_CHANGED, 0, band);
    Flush();
    // The ignored message must not leave work queued either, or the engine would act on it once
    // the curve is free.
    EXPECT_EQ(graph_->Engine().GetPendingState(curve), CHf_GraphEngine::PENDING_NONE);
    EXPECT_DOUBLE_EQ(TargetFrequency(3), 4000.0);

    curve->SetBusy(false);
    // The same message sent to a curve that is not busy does take effect, which proves that the
    // busy flag was what held it back before.
    graph_->Post(UWM_PARAMETRIC_CHANGED, 0, band);
    Flush();
    ASSERT_TRUE(WaitIdle(*graph_));
    EXPECT_DOUBLE_EQ(TargetFrequency(3), 1000.0);
}

TEST_F(EQGraphCtrlTest, ChangeMessagesOfObjectsItDoesNotShowAreIgnoredUnread) {
    ShowBand(3, 1000.0, 6.0, 2.0);
    CHf_ParGraph* curve = graph_->ParametricCurve(3);
    CHf_ParGraphBase::Targets targets = curve->GetTargets();
    targets.frequency = 4000.0;
    curve->SetTargets(targets);
    // The same band of the other channel, a copy of it, and an address that points nowhere
    // (reading through it would crash).
    CParametricFunction copy;
    // Function(4, 1) has the id of the band on show, and the copy has its type, so neither id nor
    // type may decide. Only an address equal to that of a bound function counts, and it has to be
    // compared before anything is read through it.
    for (LParam other : {reinterpret_cast<LParam>(Function(4, 1)), reinterpret_cast<LParam>(&copy),
                         LParam{0x10}}) {
        graph_->Post(UWM_PARAMETRIC_CHANGED, 0, other);
        graph_->Post(UWM_GRAPHIC_EQ_CHANGED, 0, other);
        Flush();
        ASSERT_TRUE(WaitIdle(*graph_));
        EXPECT_DOUBLE_EQ(TargetFrequency(3), 4000.0);
    }
}

TEST_F(EQGraphCtrlTest, TheOverallResponseIsDrawnInWhiteAndFollowsEveryChange) {
    const GraphMapping& m = graph_->Layout().mapping;
    const std::size_t k = 340;  // 1 kHz
    const auto overallY = [&] {
        ResponseArray overall;
        // The responses are multiplied together, so the start value is 1, which is 0 dB. Starting
        // from 0 would wipe out the product.
        overall.fill(Complex(1.0, 0.0));
        for (const auto& curve : graph_->Curves())
            if (curve->IsEnabled()) curve->MultiplyInto(overall);
        return m.CurveY(overall[k]);
    };
    ShowBand(4, 1000.0, 12.0, 1.0);
    const int boosted = overallY();
    QImage image = Grab(*graph_);
    EXPECT_EQ(image.pixelColor(m.CurveX(k), boosted), QColor(Qt::white));
    // The plot is black away from the curves, and the band's own curve is drawn.
    EXPECT_EQ(image.pixelColor(700, 300), QColor(Qt::black));
    EXPECT_GT(CountPixels(image, graph_->Layout().plot.ToQRect(), QColor(0, 255, 255)), 100);

    // A new value, and then the band switched out, each move the white curve.
    Band(4)->SetParams(1000.0, -12.0, 1.0);
    Flush();
    ASSERT_TRUE(WaitIdle(*graph_));
    const int cut = overallY();
    // Pixel rows grow downwards, so a cut has the larger y. The gap of more than 20 rows keeps the
    // two curve positions from overlapping, which the check that the old place is no longer white
    // relies on.
    ASSERT_GT(cut, boosted + 20);
    image = Grab(*graph_);
    EXPECT_EQ(image.pixelColor(m.CurveX(k), cut), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(m.CurveX(k), boosted), QColor(Qt::white));
    graph_->OnCommand(ParametricToggleCommand(4));
    ASSERT_FALSE(graph_->ParametricCurve(4)->IsEnabled());
    // No wait is needed here: the curve is already out when OnCommand returns, and the next grab
    // draws without it.
    EXPECT_EQ(Grab(*graph_).pixelColor(m.CurveX(k), overallY()), QColor(Qt::white));
    EXPECT_NE(overallY(), cut);
}

// The colours combine bit by bit in each channel: magenta (255, 0, 255) OR green (0, 128, 0) gives
// (255, 128, 255), while over black the magenta stays as it is.
TEST_F(EQGraphCtrlTest, AHandleOverAGridLineShowsBothColoursCombined) {
    // The bass shelf's handle at 100 Hz and +10 dB: its top row crosses the 100 Hz grid line.
    auto* bass = dynamic_cast<CShelvingFunction*>(Function(13));
    ASSERT_NE(bass, nullptr);
    bass->SetBypass(false);
    bass->SetParams(100.0, 10.0, 2);
    Flush();
    ASSERT_TRUE(WaitIdle(*graph_));
    const GraphMapping& m = graph_->Layout().mapping;
    const QPoint handle = graph_->BassCurve()->HandlePoint();
    // The pixel offsets below count from this point, so they mean something only if the handle
    // sits exactly on the column of 100 Hz.
    ASSERT_EQ(handle, QPoint(m.HandleX(100.0), m.HandleY(10.0)));
    const QImage image = Grab(*graph_);
    // Magenta ORed over the green grid; beside the line, magenta over black.
    EXPECT_EQ(image.pixelColor(handle + QPoint(0, -3)), QColor(255, 128, 255));
    EXPECT_EQ(image.pixelColor(handle + QPoint(-2, -3)), QColor(255, 0, 255));
    // Inside the outline the picture is left as it was: the grid line runs on through it.
    EXPECT_EQ(image.pixelColor(handle + QPoint(0, -1)), QColor(0, 128, 0));
}

// "Flat" is written inside its button: no stroke of it stands above the button's frame, where
// the frame's top line would cross it.
TEST_F(EQGraphCtrlTest, FlatIsWrittenInsideItsButton) {
    const QImage image = Grab(*graph_);
    const EdgeRect& button = graph_->Layout().flat;
    const QColor green(0, 128, 0);
    // Counts pixels of exactly this green, with right and bottom left out of the range. Each
    // comparison adds 0 or 1.
    const auto greenIn = [&](int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += image.pixelColor(x, y) == green;
        return n;
    };
    EXPECT_GT(greenIn(button.left + 1, button.top + 1, button.right - 1, button.bottom - 1), 10)
        << "the word is there";
    // The strip runs from eight rows above the button down to and including its top row, because
    // the bottom bound, top + 1, is itself excluded.
    EXPECT_EQ(greenIn(button.left, button.top - 8, button.right, button.top + 1), 0)
        << "nothing of it on or above the frame's top line";
}

TEST_F(EQGraphCtrlTest, DraggingABandsHandleMovesTheBandAndLeavesAnUndo) {
    ShowBand(1, 500.0, 0.0, 2.0);
    const GraphMapping& m = graph_->Layout().mapping;
    const QPoint centre = graph_->ParametricCurve(1)->CentrePoint();
    Press(*graph_, centre);
    EXPECT_EQ(graph_->GetDraggedCurve(), graph_->ParametricCurve(1));
    const QPoint to(m.HandleX(2000.0), m.HandleY(6.0));
    Move(*graph_, to, Qt::LeftButton);
    Release(*graph_, to);
    EXPECT_EQ(graph_->GetDraggedCurve(), nullptr);
    ASSERT_TRUE(WaitIdle(*graph_));
    double f = 0.0;
    double g = 0.0;
    double q = 0.0;
    Band(1)->GetParams(f, g, q);
    // The axis is logarithmic, so a pixel is a fixed ratio and not a fixed number of hertz. A
    // tolerance of 0.01 decade is about 2.3 %, or roughly 1954 to 2047 Hz here.
    EXPECT_NEAR(std::log10(f), std::log10(2000.0), 0.01);
    EXPECT_NEAR(g, 6.0, 0.3);
    EXPECT_TRUE(system_->GetSlot(0)->HasUndo());
}

TEST_F(EQGraphCtrlTest, MenuCommandsSetTheCurvesAndTheirFunctions) {
    graph_->OnCommand(32816);  // HP/LP on
    EXPECT_TRUE(graph_->HighPassCurve()->IsEnabled());
    EXPECT_TRUE(graph_->LowPassCurve()->IsEnabled());
    EXPECT_FALSE(Function(11)->IsBypassed());
    graph_->OnCommand(32799);  // high-pass Linkwitz-Riley 12 dB
    graph_->OnCommand(32951);  // bass 12 dB
    graph_->OnCommand(32804);  // Q 4
    ASSERT_TRUE(WaitIdle(*graph_));
    EXPECT_EQ(graph_->HighPassCurve()->GetTargets().type, 2);
    EXPECT_EQ(graph_->HighPassCurve()->GetTargets().slope, 2);
    EXPECT_EQ(graph_->BassCurve()->GetTargets().order, 2);
    EXPECT_DOUBLE_EQ(Equaliser()->GetQ(), 4.0);
    graph_->OnCommand(32835);  // bass off
    EXPECT_TRUE(Function(13)->IsBypassed());

    CGraphicEQFunction::Gains gains{};
    gains[12] = -7.0;
    Equaliser()->SetGains(gains);
    // The curve has to pick up the -7 dB before the command, so that flattening starts from a gain
    // that is really there.
    Flush();
    ASSERT_TRUE(WaitIdle(*graph_));
    graph_->OnCommand(32808);  // "Equaliser" / "Flat"
    ASSERT_TRUE(WaitFor([&] {
        Equaliser()->GetGains(gains);
        return std::abs(gains[12]) < 0.05;
    }));
}

TEST_F(EQGraphCtrlTest, ADetachUnbindsEveryCurveAndLetsGoOfTheDevice) {
    graph_->OnDeviceReset();
    for (const auto& curve : graph_->Curves())
        EXPECT_FALSE(curve->IsBoundTo(Function(curve->GetFunctionId())));
    // 0xFFFF stands for no device, and passing it to OnActiveDeviceChanged further down also
    // disables the control.
    EXPECT_EQ(graph_->GetDeviceIndex(), 0xFFFF);
    EXPECT_FALSE(system_->GetSlot(0)->HasViews());
    // Made active again, it binds anew.
    graph_->OnActiveDeviceChanged(0, 0);
    // The first curve in array order is the high-pass one, whose function id is 11.
    EXPECT_TRUE(graph_->Curves().front()->IsBoundTo(Function(11)));
    graph_->OnActiveDeviceChanged(0xFFFF, 0);
    EXPECT_FALSE(graph_->isEnabled());
}

}  // namespace
