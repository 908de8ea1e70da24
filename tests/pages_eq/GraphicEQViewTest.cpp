// The graphic-equaliser view against the simulated M20: what a drag writes into the processor's
// image, the device messages the view registers for, and the floater caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <cmath>

#include "EQPageFixture.h"
#include "bus/BusConstants.h"
#include "bus/WindowMessages.h"
#include "graph/AncientEQView.h"
#include "model/ConfigImage.h"
#include "model/GraphicEQFunction.h"
#include "model/eq/EQDSP.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceState.h"
#include "model/eq/EQFunctionIds.h"
#include "support/TestDeadline.h"

namespace {

// Band columns are 26 pixels apart starting at x = 33, so band 5 is grabbed at x = 33 + 130 = 163.
// The result is in the view's own coordinates.
QPoint KnobAt(int band, double gain) { return {33 + 26 * band, EQKnobRow(gain)}; }

void DragKnob(QWidget& view, QPoint from, QPoint to) {
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    // A drag's move has no button as its cause but the left button as held, so both are given
    // explicitly. sendEvent returns after delivery, which keeps the order press, move, release.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(view.mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
}

class GraphicEQViewTest : public EQPageTest {
  protected:
    CGraphicEQFunction& Function(int channel = 0) {
        // The cast result is dereferenced directly, so the channel must have a graphic equaliser
        // function of this type before a test calls this.
        return *dynamic_cast<CGraphicEQFunction*>(
            device_->GetFunction(static_cast<std::uint16_t>(channel), eq::FUNC_GRAPHIC_EQ));
    }
    // The gains the processor's own image of channel 0 encodes now.
    CGraphicEQFunction::Gains ImageGains() {
        // Each call reads the simulated processor's memory afresh and decodes gains from the
        // coefficients found there. A test can thus tell what arrived at the processor from what
        // the function object merely holds.
        const ConfigImage image(Words(CEQDSP::CHANNEL0_IMAGE, CEQDSP::IMAGE_WORDS));
        CGraphicEQFunction::Gains gains{};
        Function().GainsFromCoefficients(image, gains);
        return gains;
    }
    bool WaitForImageBand(std::size_t band, double want) {
        // The image is polled because writes may arrive after the call that caused them. The 0.05
        // margin leaves room for the loss in going from gain to coefficients and back.
        return QTest::qWaitFor([&] { return std::abs(ImageGains()[band] - want) < 0.05; },
                               TEST_DEADLINE_MS);
    }
    static void SetAll(CGraphicEQFunction& f, const CGraphicEQFunction::Gains& gains) {
        f.SetGains(gains);
    }
};

TEST_F(GraphicEQViewTest, ADragChangesTheProcessorsImageAndTheFunction) {
    StartEqualiser();
    auto* view = new CAncientEQView(-1, DEVICE_CLASS_EQ, system_.get(), Host(830, 330));
    view->resize(830, 320);
    view->OnInitialUpdate();
    ASSERT_TRUE(view->isEnabled());

    // Rows grow downward, so subtracting 40 from y drags the knob up. The expected 5.0 means 8
    // pixels per decibel.
    DragKnob(*view, KnobAt(5, 0.0), KnobAt(5, 0.0) - QPoint(0, 40));
    EXPECT_DOUBLE_EQ(view->BandGain(5), 5.0);
    EXPECT_TRUE(WaitForImageBand(5, 5.0));
    CGraphicEQFunction::Gains gains{};
    Function().GetGains(gains);
    EXPECT_NEAR(gains[5], 5.0, 1e-9);
    // The neighbouring band must still be flat in the image, which shows that the drag changed its
    // own band without spilling into the next.
    EXPECT_NEAR(ImageGains()[4], 0.0, 0.05);
    // The press left its undo record in the device.
    EXPECT_TRUE(device_->HasUndo());
}

TEST_F(GraphicEQViewTest, TheViewFollowsChangesMadeElsewhereAndTheActiveDevice) {
    CEQDevice& device = StartEqualiser();
    auto* view = new CAncientEQView(-1, DEVICE_CLASS_EQ, system_.get(), Host(830, 330));
    view->OnInitialUpdate();

    CGraphicEQFunction::Gains gains{};
    // The value has more decimals than the view keeps: -7.34 must show as -7.3, and the 1e-9
    // margin below would reject an unrounded gain.
    gains[12] = -7.34;
    SetAll(Function(), gains);  // broadcasts the change to the registered view
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(view->BandGain(12) + 7.3) < 1e-9; },
                                TEST_DEADLINE_MS));

    // Deselecting disables; making the equaliser active again enables and loads.
    view->Post(UWM_ACTIVE_DEVICE_CHANGED, DEVICE_INDEX_NONE, 0);
    // Post only queues the message, so it has to be processed before the disabled state can be
    // checked.
    Flush();
    EXPECT_FALSE(view->isEnabled());
    // The gain changes while the view is disabled. The wait below asks for both the enabled state
    // and 2.0, so enabling the view with the old -7.3 still showing would not be enough.
    gains[12] = 2.0;
    SetAll(Function(), gains);
    system_->SetActiveDevice(device.GetSlotIndex(), 0, false);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view->isEnabled() && std::abs(view->BandGain(12) - 2.0) < 1e-9; },
        TEST_DEADLINE_MS));
}

TEST_F(GraphicEQViewTest, AFloaterTakesTheActiveDevicesNameAndAPlainHostKeepsItsTitle) {
    CEQDevice& device = StartEqualiser();
    device.GetEQState()->SetDisplayLines("STAGE LEFT", "STAGE RIGHT");
    Flush();
    const std::string name = system_->GetActiveDeviceName();
    ASSERT_FALSE(name.empty());

    // A Qt::Tool window stands for a floater. The same view class in an ordinary host below must
    // leave the title alone.
    QWidget tool(nullptr, Qt::Tool);
    tool.setWindowTitle("Graphic Equalizer");
    auto* floating = new CAncientEQView(-1, DEVICE_CLASS_EQ, system_.get(), &tool);
    floating->OnInitialUpdate();
    QWidget* host = Host(830, 330);
    host->setWindowTitle("Main");
    auto* plain = new CAncientEQView(-1, DEVICE_CLASS_EQ, system_.get(), host);
    plain->OnInitialUpdate();

    // SendMessage is used instead of Post because the title is checked on the next line, with no
    // event processing in between.
    floating->SendMessage(UWM_ACTIVE_DEVICE_CHANGED, device.GetSlotIndex(), 0);
    EXPECT_EQ(tool.windowTitle().toStdString(), name);
    // The title is spoiled first, since the display lines are set to the same text again and the
    // name stays equal. Otherwise the wait would succeed at once on the old title.
    tool.setWindowTitle("stale");
    // A change of the state block (the display lines name the device) renames it too.
    device.GetEQState()->SetDisplayLines("STAGE LEFT", "STAGE RIGHT");
    EXPECT_TRUE(QTest::qWaitFor([&] { return tool.windowTitle().toStdString() == name; },
                                TEST_DEADLINE_MS));
    // Checked last, after the state change that renamed the floater, so a plain host that wrongly
    // followed it has had the chance to show it.
    EXPECT_EQ(host->windowTitle(), QString("Main"));
}

}  // namespace
