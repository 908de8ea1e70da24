/*
 * Converts between gains, pixels and bands for the 30-band equaliser view, and splits gains into
 * the parts of a readout. The functions hold no state: results are returned, except that
 * EQApplyDrag writes into the caller's array. For a drag, EQDragGain gives the level that
 * EQApplyDrag then spreads over the bands crossed.
 */
#include "graph/AncientEQViewMath.h"

#include <algorithm>
#include <cmath>

#include "model/FilterDesign.h"

// The cast drops the fraction, so 0 dB gives row 132 exactly and 14.9 dB gives 12.8, which becomes
// row 12.
int EQKnobRow(double gain) {
    return static_cast<int>(EQ_VIEW_SCALE_TOP -
                            (gain - EQ_VIEW_MAX_GAIN) * EQ_VIEW_SCALE_HEIGHT / EQ_VIEW_RANGE);
}

int EQBandOfX(int x) {
    // Integer division truncates toward zero, so a point just left of the first face is band 0.
    return std::clamp((x - EQ_VIEW_FACE_LEFT) / EQ_VIEW_BAND_PITCH, 0, EQ_VIEW_BANDS - 1);
}

EQBandLayout EQBandRects(int band, double gain) {
    const EQRect face{EQ_VIEW_FACE_LEFT, 0, EQ_VIEW_FACE_LEFT + EQ_VIEW_FACE_WIDTH,
                      EQ_VIEW_FACE_HEIGHT};
    // At +15 dB the knob covers rows 0 to 24 and at -15 dB rows 240 to 264, so it just stays
    // inside the 265-row face.
    const int top = EQKnobRow(gain) - EQ_VIEW_KNOB_HEIGHT / 2;
    EQBandLayout l;
    l.face = face;
    // The hit area is 10 pixels wide, x 28 to 37 in band 0, narrower than the cap that is drawn.
    l.knob = EQRect{28, 0, EQ_VIEW_KNOB_WIDTH + 12, EQ_VIEW_KNOB_HEIGHT}.Moved(0, top);
    l.up = {face.left + 15, face.bottom + 19, face.left + 26, face.bottom + 26};
    l.down = {face.left + 3, face.bottom + 19, face.left + 14, face.bottom + 26};
    l.readout = {face.left + 1, face.bottom + 5, face.right - 1, face.bottom + 18};
    l.caption = {face.left, face.bottom + 29, face.right, face.bottom + 41};
    const int dx = EQ_VIEW_BAND_PITCH * band;
    for (EQRect* r : {&l.face, &l.knob, &l.up, &l.down, &l.readout, &l.caption}) {
        *r = r->Moved(dx, 0);
    }
    return l;
}

EQRect EQLeftCaptionRect(int k) { return {2, 5 + 40 * k, 20, 17 + 40 * k}; }
EQRect EQRightCaptionRect(int k) { return {800, 5 + 40 * k, 820, 17 + 40 * k}; }

double EQRoundGain(double gain) { return RoundTo(gain, 1); }

// Clamped but not rounded; EQApplyDrag rounds when it stores.
double EQDragGain(double startGain, int startY, int y) {
    const double g = startGain - (y - startY) * EQ_VIEW_RANGE / EQ_VIEW_SCALE_HEIGHT;
    return std::clamp(g, -EQ_VIEW_MAX_GAIN, EQ_VIEW_MAX_GAIN);
}

double EQArrowStep(double gain, bool up) {
    return up ? std::min(gain + 0.1, EQ_VIEW_MAX_GAIN) : std::max(gain - 0.1, -EQ_VIEW_MAX_GAIN);
}

void EQApplyDrag(EQViewGains& gains, int fromBand, int toBand, double g) {
    if (fromBand == toBand) {
        gains[static_cast<std::size_t>(toBand)] = EQRoundGain(g);
        return;
    }
    // The slope is taken before the loop writes. From band 2 at 0 dB to band 5 at 3 dB it is 1, so
    // bands 5, 4 and 3 get 3, 2 and 1 dB.
    const double step =
        (gains[static_cast<std::size_t>(fromBand)] - g) / static_cast<double>(fromBand - toBand);
    const int dir = fromBand > toBand ? 1 : -1;
    for (int b = toBand; b != fromBand; b += dir) {
        gains[static_cast<std::size_t>(b)] = EQRoundGain(g + (b - toBand) * step);
    }
}

// The sign survives only in the tone: -3.2 gives 3, 2 and Below. The gain must already be rounded
// to 0.1 dB, as 2.97 would give ten tenths.
EQReadout EQReadoutOf(double gain) {
    const int i = static_cast<int>(std::trunc(gain));
    EQReadout r;
    r.integerPart = std::abs(i);
    r.tenths = static_cast<int>(std::trunc(std::fabs(gain - i) * 10 + 0.5));
    r.tone = gain < 0   ? EQReadoutTone::Below
             : gain > 0 ? EQReadoutTone::Above
                        : EQReadoutTone::Zero;
    return r;
}

std::uint32_t EQReadoutColor(EQReadoutTone tone) {
    switch (tone) {
        case EQReadoutTone::Below:
            return 0x009600;
        case EQReadoutTone::Above:
            return 0x000096;
        case EQReadoutTone::Zero:
            break;
    }
    return 0x960000;
}

const char* EQBandCaption(int band) {
    static constexpr const char* captions[EQ_VIEW_BANDS] = {
        " 25 ", " 31 ", " 40 ", " 50 ", " 63 ", " 80 ", " 100", " 125", " 160", " 200",
        " 250", " 315", " 400", " 500", " 630", " 800", " 1K ", "1K25", " 1K6", " 2K ",
        " 2K5", "3K15", " 4K ", " 5K ", " 6K3", " 8K ", " 10K", "12K5", " 16K", " 20K"};
    return captions[std::clamp(band, 0, EQ_VIEW_BANDS - 1)];
}

const char* EQDbCaption(int k) {
    static constexpr const char* captions[7] = {"+15", "+10", "+5", "  0", "-5", "-10", "-15"};
    return captions[std::clamp(k, 0, 6)];
}
