// The graphic-equaliser view's geometry and band/value math, without a widget.
#include <gtest/gtest.h>

#include <string>

#include "graph/AncientEQViewMath.h"

namespace {

TEST(EQViewScale, KnobRowIsEightPixelsPerDbFromRow12) {
    struct Case {
        double gain;
        int row;
    };
    for (const Case& c : {Case{15.0, 12}, Case{0.0, 132}, Case{-15.0, 252}, Case{5.0, 92},
                          Case{-12.3, 230}, Case{0.1, 131}, Case{-0.1, 132}}) {
        EXPECT_EQ(EQKnobRow(c.gain), c.row) << c.gain;
    }
}

// The band is (x - 20) / 26, cut and then clamped: 45 is the last pixel of band 0 and 46 the first
// of band 1. 819 would give 30, so it falls back to 29.
TEST(EQViewScale, BandOfXIsClampedToTheThirtyBands) {
    struct Case {
        int x;
        int band;
    };
    for (const Case& c : {Case{-50, 0}, Case{0, 0}, Case{20, 0}, Case{45, 0}, Case{46, 1},
                          Case{150, 5}, Case{799, 29}, Case{819, 29}, Case{5000, 29}}) {
        EXPECT_EQ(EQBandOfX(c.x), c.band) << c.x;
    }
}

TEST(EQViewScale, BandRectanglesFollowTheFaceAndMove26PixelsABand) {
    const EQBandLayout b0 = EQBandRects(0, 0.0);
    EXPECT_EQ(b0.face, (EQRect{20, 0, 46, 265}));
    EXPECT_EQ(b0.knob, (EQRect{28, 120, 38, 145}));  // row 132 less half the knob
    EXPECT_EQ(b0.up, (EQRect{35, 284, 46, 291}));
    EXPECT_EQ(b0.down, (EQRect{23, 284, 34, 291}));
    EXPECT_EQ(b0.readout, (EQRect{21, 270, 45, 283}));
    EXPECT_EQ(b0.caption, (EQRect{20, 294, 46, 306}));

    const EQBandLayout b29 = EQBandRects(29, 15.0);
    // 29 bands of 26 pixels make the shift of 754.
    EXPECT_EQ(b29.face, b0.face.Moved(754, 0));
    // At +15 the knob's centre is row 12, so its 25 rows begin exactly at the top of the view.
    EXPECT_EQ(b29.knob, (EQRect{28 + 754, 0, 38 + 754, 25}));
    EXPECT_EQ(b29.caption, b0.caption.Moved(754, 0));
    EXPECT_EQ(EQRightCaptionRect(6), (EQRect{800, 245, 820, 257}));
    // Each caption starts 7 rows above the row of its gain: 132 - 7 = 125 here, and 252 - 7 = 245
    // for the caption of -15.
    EXPECT_EQ(EQLeftCaptionRect(3), (EQRect{2, 125, 20, 137}));
}

// The arguments are the gain at the press, the row of the press and the current row. Moving up
// raises the gain: (132 - 92) / 8 = 5.
TEST(EQViewValues, DragGainIsAnEighthDbAPixelWithinFifteen) {
    EXPECT_DOUBLE_EQ(EQDragGain(0.0, 132, 92), 5.0);
    EXPECT_DOUBLE_EQ(EQDragGain(0.0, 132, 140), -1.0);
    // The result keeps its eighths; rounding to 0.1 happens later, in EQApplyDrag.
    EXPECT_DOUBLE_EQ(EQDragGain(2.0, 100, 99), 2.125);
    EXPECT_DOUBLE_EQ(EQDragGain(10.0, 132, 0), 15.0);
    EXPECT_DOUBLE_EQ(EQDragGain(-10.0, 0, 300), -15.0);
}

// The step itself leaves binary noise, so the inner results are rounded before the comparison,
// while the ends must be hit exactly.
TEST(EQViewValues, ArrowStepsStopAtTheEnds) {
    EXPECT_DOUBLE_EQ(EQRoundGain(EQArrowStep(1.2, true)), 1.3);
    EXPECT_DOUBLE_EQ(EQRoundGain(EQArrowStep(1.2, false)), 1.1);
    EXPECT_DOUBLE_EQ(EQArrowStep(15.0, true), 15.0);
    EXPECT_DOUBLE_EQ(EQArrowStep(-15.0, false), -15.0);
}

TEST(EQViewValues, DragAcrossBandsDrawsAStraightLine) {
    EQViewGains gains{};
    // From band 5 at 0 dB to band 9 at +5: band 5 keeps its gain.
    EQApplyDrag(gains, 5, 9, 5.0);
    // The line rises 5 / 4 = 1.25 per band, so the bands between get 1.25, 2.5 and 3.75, rounded
    // to 0.1 with halves going up: 1.3, 2.5, 3.8. Bands outside the stretch stay untouched.
    EXPECT_DOUBLE_EQ(gains[9], 5.0);
    EXPECT_DOUBLE_EQ(gains[8], 3.8);
    EXPECT_DOUBLE_EQ(gains[7], 2.5);
    EXPECT_DOUBLE_EQ(gains[6], 1.3);
    EXPECT_DOUBLE_EQ(gains[5], 0.0);
    EXPECT_DOUBLE_EQ(gains[10], 0.0);
    EXPECT_DOUBLE_EQ(gains[4], 0.0);

    // Leftwards from band 2 at +3 to band 0 at -3.
    EQViewGains left{};
    left[2] = 3.0;
    EQApplyDrag(left, 2, 0, -3.0);
    EXPECT_DOUBLE_EQ(left[0], -3.0);
    EXPECT_DOUBLE_EQ(left[1], 0.0);
    EXPECT_DOUBLE_EQ(left[2], 3.0);

    // On the same band, the band takes the gain rounded to 0.1.
    EQViewGains same{};
    EQApplyDrag(same, 4, 4, -2.125);
    EXPECT_DOUBLE_EQ(same[4], -2.1);
}

// Both digits are magnitudes, so the sign survives only in the tone: -0.5 reads 0 and 5 with
// Below, and would look like +0.5 without it.
TEST(EQViewReadout, DigitsAndColourBySign) {
    struct Case {
        double gain;
        int integerPart;
        int tenths;
        EQReadoutTone tone;
    };
    for (const Case& c :
         {Case{-12.3, 12, 3, EQReadoutTone::Below}, Case{0.0, 0, 0, EQReadoutTone::Zero},
          Case{-0.5, 0, 5, EQReadoutTone::Below}, Case{14.9, 14, 9, EQReadoutTone::Above},
          Case{15.0, 15, 0, EQReadoutTone::Above}, Case{-15.0, 15, 0, EQReadoutTone::Below},
          Case{1.3, 1, 3, EQReadoutTone::Above}}) {
        const EQReadout r = EQReadoutOf(c.gain);
        EXPECT_EQ(r.integerPart, c.integerPart) << c.gain;
        EXPECT_EQ(r.tenths, c.tenths) << c.gain;
        EXPECT_EQ(r.tone, c.tone) << c.gain;
    }
    EXPECT_EQ(EQReadoutColor(EQReadoutTone::Below), 0x009600u);
    EXPECT_EQ(EQReadoutColor(EQReadoutTone::Above), 0x000096u);
    EXPECT_EQ(EQReadoutColor(EQReadoutTone::Zero), 0x960000u);
}

// The padding spaces belong to the text: the band captions checked here are four characters long
// and the dB captions three. dB indices run from the top down, so 0 is +15 and 6 is -15.
TEST(EQViewCaptions, BandAndDbCaptions) {
    EXPECT_EQ(std::string(EQBandCaption(0)), " 25 ");
    EXPECT_EQ(std::string(EQBandCaption(17)), "1K25");
    EXPECT_EQ(std::string(EQBandCaption(29)), " 20K");
    EXPECT_EQ(std::string(EQDbCaption(0)), "+15");
    EXPECT_EQ(std::string(EQDbCaption(3)), "  0");
    EXPECT_EQ(std::string(EQDbCaption(6)), "-15");
}

}  // namespace
