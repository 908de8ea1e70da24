// The guest's graphic equaliser and the "Graphic Equalizer" page against the simulated M20.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <cmath>

#include "EQPageFixture.h"
#include "app/Floater.h"
#include "app/kit/PageRegistry.h"
#include "bus/BusConstants.h"
#include "graph/AncientEQView.h"
#include "graph/GraphicEQView.h"
#include "model/ConfigImage.h"
#include "model/GraphicEQFunction.h"
#include "model/eq/EQDSP.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQFunctionIds.h"
#include "pages_eq/EQPages.h"
#include "pages_eq/EqualizerForm.h"
#include "support/TestDeadline.h"

namespace {

// Band 0 is centred at x = 33 and the bands are 26 pixels apart, so band 4 is at x = 137.
QPoint KnobAt(int band, double gain) { return {33 + 26 * band, EQKnobRow(gain)}; }

// The move is built by hand so that it reports the left button as held, which is what makes it a
// drag. It is delivered straight to the view, between the press and the release.
void DragKnob(QWidget& view, QPoint from, QPoint to) {
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(view.mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
}

class GuestViewTest : public EQPageTest {
  protected:
    // Presets lie 0x1000 apart, which puts number 41 at 0x439000.
    static constexpr std::uint32_t PRESET_41 = 0x410000 + 0x1000 * 41;

    CGraphicEQFunction& Function() {
        // Needs StartEqualiser first: device_ is null until then.
        return *dynamic_cast<CGraphicEQFunction*>(device_->GetFunction(0, eq::FUNC_GRAPHIC_EQ));
    }
    // The gains the processor's own image of channel 0 encodes now.
    CGraphicEQFunction::Gains ImageGains() {
        // Decodes the simulated processor's memory, not the gains the function object holds, so it
        // shows what has really arrived there.
        const ConfigImage image(Words(CEQDSP::CHANNEL0_IMAGE, CEQDSP::IMAGE_WORDS));
        CGraphicEQFunction::Gains gains{};
        Function().GainsFromCoefficients(image, gains);
        return gains;
    }
    // Stores `reference` as preset 41's curve of both channels, then sets the device's
    // equaliser to `deviceGains`.
    void StoreReference(const CGraphicEQFunction::Gains& reference,
                        const CGraphicEQFunction::Gains& deviceGains) {
        // The device itself encodes the reference: its gains are set, and the image that results
        // is copied into the preset. The copy has to be taken before the second SetGains
        // overwrites it. Channel 1's image follows channel 0's directly, 2 bytes per word further
        // on.
        Function().SetGains(reference);
        const std::vector<std::uint16_t> image = Words(CEQDSP::CHANNEL0_IMAGE, CEQDSP::IMAGE_WORDS);
        peer_.SetWords(PRESET_41, image);
        peer_.SetWords(PRESET_41 + static_cast<std::uint32_t>(2 * CEQDSP::IMAGE_WORDS), image);
        Function().SetGains(deviceGains);
        Flush();
    }
    static CGraphicEQFunction::Gains Curve() {
        CGraphicEQFunction::Gains g{};
        // Runs from -1.0 to 2.0 dB in half-dB steps and starts again after seven bands. Neighbours
        // differ, so a gain landing on the wrong band shows up.
        for (std::size_t b = 0; b < g.size(); ++b) g[b] = 0.5 * static_cast<double>(b % 7) - 1.0;
        return g;
    }
};

TEST_F(GuestViewTest, TheReferenceCurveShowsAsZeroAndAnEditIsSentOnTopOfIt) {
    StartEqualiser();
    const CGraphicEQFunction::Gains reference = Curve();
    StoreReference(reference, reference);

    auto* view = new CGraphicEQView(system_.get(), CEQDSP::IMAGE_WORDS, Host(830, 330));
    view->OnInitialUpdate();
    for (int b = 0; b < EQ_VIEW_BANDS; ++b) {
        const auto k = static_cast<std::size_t>(b);
        // The reference has been through filter coefficients and back, hence the tolerance. The
        // shown gain is the device's gain less the reference, and has to be exactly 0 when both
        // hold the same curve.
        EXPECT_NEAR(view->ReferenceGains()[k], reference[k], 0.05) << "band " << b;
        EXPECT_DOUBLE_EQ(view->BandGain(b), 0.0) << "band " << b;
    }

    // +3 dB on band 4: 24 pixels up.
    DragKnob(*view, KnobAt(4, 0.0), KnobAt(4, 0.0) - QPoint(0, 24));
    // 8 pixels are 1 dB, so 24 pixels give 3 dB. The view shows the edit relative to the
    // reference.
    EXPECT_DOUBLE_EQ(view->BandGain(4), 3.0);
    CGraphicEQFunction::Gains sent{};
    // Band 4 of the curve is 1.0 dB, so 4.0 dB has to be sent. The new gain may take a while to
    // arrive, so the test polls up to the deadline.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            Function().GetGains(sent);
            return std::abs(sent[4] - (reference[4] + 3.0)) < 0.06;
        },
        TEST_DEADLINE_MS));
    for (std::size_t b = 0; b < sent.size(); ++b) {
        if (b != 4) {
            // Editing one band must leave the others at the reference, not at the 0 dB the view
            // shows for them.
            EXPECT_NEAR(sent[b], reference[b], 0.06) << "band " << b;
        }
    }
    // The function object can hold the new gain before the processor does, so the memory gets a
    // wait of its own.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(ImageGains()[4] - (reference[4] + 3.0)) < 0.06; }, TEST_DEADLINE_MS));
}

TEST_F(GuestViewTest, TheGuestViewGreysOutWhileTheEqualiserIsBypassed) {
    StartEqualiser();
    auto* view = new CGraphicEQView(system_.get(), CEQDSP::IMAGE_WORDS, Host(830, 330));
    view->OnInitialUpdate();
    // Must be enabled to begin with, or the wait for it to grey out would succeed at once.
    ASSERT_TRUE(view->isEnabled());
    Function().SetBypass(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isEnabled(); }, TEST_DEADLINE_MS));
    Function().SetBypass(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->isEnabled(); }, TEST_DEADLINE_MS));
}

TEST_F(GuestViewTest, AnUnreadableReferenceKeepsTheOneItHad) {
    // Without a device nothing can be read: the reference stays flat.
    auto* view = new CGraphicEQView(system_.get(), CEQDSP::IMAGE_WORDS, Host(830, 330));
    view->LoadReference();
    // The default-constructed gains are the flat curve the view starts with; a failed load must
    // not replace it.
    EXPECT_EQ(view->ReferenceGains(), EQViewGains{});
}

class EqualizerFormTest : public EQPageTest {
  protected:
    // The page as the block diagram makes it: in its floater, through the registry.
    CEqualizerForm* MakeInFloater() {
        // The pages have to be registered before the floater is created, because it makes its page
        // by looking up the device class and page kind in the registry.
        RegisterEQPages(pages_);
        floater_ = std::make_unique<CFloater>(
            "Graphic Equalizer", FloaterPage(&pages_, {DEVICE_CLASS_EQ, PageKind::GraphicEQ}),
            system_.get(), nullptr);
        floater_->Create("Graphic Equalizer", {}, QRect(50, 50, 830, 350));
        return dynamic_cast<CEqualizerForm*>(floater_->Page());
    }
    // The floater and its page go before the registry they were made from, and before the base
    // class closes the port.
    ~EqualizerFormTest() override { floater_.reset(); }

    PageRegistry pages_;
    std::unique_ptr<CFloater> floater_;
};

TEST_F(EqualizerFormTest, ItHostsAViewOfTheActiveEqualiser) {
    CEQDevice& device = StartEqualiser();
    CGraphicEQFunction::Gains gains{};
    gains[0] = 4.0;
    // Set before the page exists, so the 4 dB can only reach the view by being loaded from the
    // device.
    dynamic_cast<CGraphicEQFunction*>(device.GetFunction(0, eq::FUNC_GRAPHIC_EQ))->SetGains(gains);
    Flush();
    CEqualizerForm* page = MakeInFloater();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->View(), nullptr);
    EXPECT_EQ(page->View()->geometry(), QRect(-1, -1, 823, 326));
    EXPECT_TRUE(page->isEnabled());
    // No reference curve was stored in this test, so the gain shows in full.
    EXPECT_DOUBLE_EQ(page->View()->BandGain(0), 4.0);
}

TEST_F(EqualizerFormTest, ItStaysDisabledWhileACrossoverIsActive) {
    StartCrossover();
    CEqualizerForm* page = MakeInFloater();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isEnabled());
    // Activating the same crossover again announces a device change to a page that is already
    // open, which must not enable it or its view.
    system_->SetActiveDevice(0, 0, false);
    Flush();
    EXPECT_FALSE(page->isEnabled());
    EXPECT_FALSE(page->View()->isEnabled());
}

}  // namespace
