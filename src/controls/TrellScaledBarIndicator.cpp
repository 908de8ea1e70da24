/*
 * Hangs the gain-reduction bar downwards and adds tick marks and a readout, while value, range and
 * repaint handling stay with the base class. DrawScale fills the base's two images, and DrawBar
 * joins them at the height of the value.
 */
#include "controls/TrellScaledBarIndicator.h"

#include <QPainter>

#include "controls/MeterLayout.h"
#include "controls/MeterPaint.h"
#include "controls/SystemColors.h"
#include "platform/qt/Fonts.h"

CTrellScaledBarIndicator::CTrellScaledBarIndicator(QWidget* parent)
    : CTrellBarIndicator(parent), font_(MakeFont(QStringLiteral("LCD5X8H"), 8)) {
    // low_ keeps the base's 0; with 30 as the high end, the third zone, from 15 up, comes into
    // use.
    high_ = 30;
}

void CTrellScaledBarIndicator::DrawScale() {
    if (!HasBuffers()) return;
    const ScaledBarLayout layout(PixelRect::FromQRect(rect()), low_, high_, Law());
    const QColor face = GetSystemColor(SystemColor::ButtonFace, palette());
    QPainter unlit(&unlit_);
    QPainter lit(&lit_);
    for (QPainter* painter : {&unlit, &lit}) {
        painter->fillRect(layout.client.ToQRect(), face);
        painter->fillRect(layout.inner.ToQRect(), Qt::black);
    }
    int index = 0;
    for (const double v : SegmentValues(low_, high_, Law())) {
        // Major is tested before minor, and an empty rectangle stands for no mark. The tick must
        // be taken before index moves on in the next statement, or it would sit one segment off.
        const PixelRect tick = ScaledBarMajorMark(v)   ? layout.MajorTick(index)
                               : ScaledBarMinorMark(v) ? layout.MinorTick(index)
                                                       : PixelRect{};
        const QRect segment = layout.Segment(index++).ToQRect();
        for (QPainter* painter : {&unlit, &lit}) {
            if (!tick.IsEmpty()) painter->fillRect(tick.ToQRect(), Qt::black);
        }
        unlit.fillRect(segment, ToQColor(ZoneColorsOf(v).unlit));
        lit.fillRect(segment, ToQColor(ZoneColorsOf(v).lit));
    }
}

void CTrellScaledBarIndicator::DrawBar(QPainter& painter) {
    const ScaledBarLayout layout(PixelRect::FromQRect(rect()), low_, high_, Law());
    const int split = layout.SplitY(value_);
    // Lit comes first, as the part above the split, because the bar grows down from the top.
    DrawSplit(painter, Qt::Vertical, split, lit_, unlit_);
    DrawSunkenReadout(painter, layout.Readout().ToQRect(),
                      QString::fromStdString(ReadoutText(value_)), font_, palette());
}
