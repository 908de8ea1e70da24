/*
 * Shows a value as a split between two images of one scale, unlit and lit. DrawScale fills both,
 * and DrawBar only chooses where one gives way to the other. A new value thus needs just a new
 * composition, a new range also new images.
 */
#include "controls/TrellBarIndicator.h"

#include <QPainter>

#include "controls/MeterLayout.h"

namespace {
constexpr ColorRef DARK_RED = 0x000080;
constexpr ColorRef RED = 0x0000FF;
}  // namespace

CTrellBarIndicator::CTrellBarIndicator(QWidget* parent)
    : ComposedMeter(parent), zones_{{{DARK_RED, RED}, {DARK_RED, RED}, {DARK_RED, RED}}} {}

void CTrellBarIndicator::CreateBuffers() { RebuildImages(); }

void CTrellBarIndicator::SetValue(double v) {
    const double shown = ClampBarValue(low_, high_, v);
    // The clamped value is compared, so input that stays beyond one end of the range causes no
    // repaint.
    if (shown == value_) return;
    value_ = shown;
    recompose_ = true;
    update();
}

void CTrellBarIndicator::SetRange(double low, double high) {
    low_ = low;
    high_ = high;
    DrawScale();
    recompose_ = true;
    update();
}

const CTrellBarIndicator::ZoneColors& CTrellBarIndicator::ZoneColorsOf(double v) const {
    // A boundary belongs to the zone above it: 8.9 gives zone 0, 9 gives 1 and 15 gives 2.
    return zones_[v < 9 ? 0 : v < 15 ? 1 : 2];
}

void CTrellBarIndicator::DrawScale() {
    if (!HasBuffers()) return;
    const BarIndicatorLayout layout(PixelRect::FromQRect(rect()), low_, high_, Law());
    QPainter unlit(&unlit_);
    QPainter lit(&lit_);
    unlit.fillRect(unlit_.rect(), Qt::black);
    lit.fillRect(lit_.rect(), Qt::black);
    int index = 0;
    for (const double v : SegmentValues(low_, high_, Law())) {
        const QRect segment = layout.Segment(index++).ToQRect();
        unlit.fillRect(segment, ToQColor(ZoneColorsOf(v).unlit));
        lit.fillRect(segment, ToQColor(ZoneColorsOf(v).lit));
    }
}

void CTrellBarIndicator::DrawBar(QPainter& painter) {
    const BarIndicatorLayout layout(PixelRect::FromQRect(rect()), low_, high_, Law());
    const int split = layout.SplitX(value_);
    // The unlit image comes first, for the part left of the split, because the bar grows from the
    // right.
    DrawSplit(painter, Qt::Horizontal, split, unlit_, lit_);
}
