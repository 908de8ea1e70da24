/*
 * Draws a vertical meter for this class and for a derived one, which choose the lamp through a
 * flag. DrawVerticalScale prepares an unlit and a lit image of the whole scale; DrawVerticalBar
 * joins them at the bar's height and paints on top what changes with the level. Both take their
 * geometry from Layout, so segments and split follow the same size, range and step law.
 */
#include "controls/TrellGainMeter.h"

#include <QPainter>

#include "controls/MeterLayout.h"
#include "controls/MeterPaint.h"
#include "controls/SystemColors.h"

namespace {
constexpr ColorRef DARK_RED = 0x000080;
constexpr ColorRef RED = 0x0000FF;
}  // namespace

CTrellGainMeter::CTrellGainMeter(QWidget* parent) : CTrellLevelMeter(parent) {
    // Replaces the base class's range directly; the scale is first drawn when the images are made.
    low_ = -80;
    high_ = 0;
}

VerticalMeterLayout CTrellGainMeter::Layout() const {
    return VerticalMeterLayout(PixelRect::FromQRect(rect()), low_, high_, Law());
}

void CTrellGainMeter::DrawScale() { DrawVerticalScale(true); }

void CTrellGainMeter::DrawBar(QPainter& composed) { DrawVerticalBar(composed, true); }

void CTrellGainMeter::DrawVerticalScale(bool withLamp) {
    if (unlit_.isNull()) return;
    const VerticalMeterLayout layout = Layout();
    // The widget's own palette is asked, since the painters below draw on images, which have none.
    const QColor face = GetSystemColor(SystemColor::ButtonFace, palette());
    const std::vector<double> values = SegmentValues(low_, high_, Law());
    for (QImage* image : {&unlit_, &lit_}) {
        // Background, ticks and labels are the same in both images, so only the segments differ
        // across the split.
        const SegmentShade shade = image == &lit_ ? SegmentShade::Lit : SegmentShade::Dark;
        QPainter painter(image);
        painter.fillRect(layout.client.ToQRect(), face);
        painter.fillRect(layout.inner.ToQRect(), Qt::black);
        painter.setFont(font_);
        painter.setPen(Qt::black);
        for (int index = 0; index < static_cast<int>(values.size()); ++index) {
            const double v = values[index];
            // A value that counts as both major and minor gets the major tick and its label alone.
            if (IsMajorMark(v)) {
                painter.fillRect(layout.MajorTick(index).ToQRect(), Qt::black);
                painter.drawText(layout.Label(index).ToQRect(), Qt::AlignRight | Qt::AlignBottom,
                                 QString::fromStdString(ScaleLabel(v)));
            } else if (IsMinorMark(v)) {
                painter.fillRect(layout.MinorTick(index).ToQRect(), Qt::black);
            }
            painter.fillRect(layout.Segment(index).ToQRect(), ToQColor(SegmentColor(v, shade)));
        }
        if (withLamp && !values.empty()) {
            painter.fillRect(layout.Lamp().ToQRect(), ToQColor(DARK_RED));
        }
    }
}

void CTrellGainMeter::DrawVerticalBar(QPainter& painter, bool withClipLamp) {
    const VerticalMeterLayout layout = Layout();
    const int split = layout.SplitY(bar_);
    // Unlit is the part above the split and lit the part below, as the bar rises from the bottom.
    DrawSplit(painter, Qt::Vertical, split, unlit_, lit_);

    DrawSunkenReadout(painter, layout.Readout().ToQRect(),
                      QString::fromStdString(ReadoutText(peak_)), font_, palette());
    if (withClipLamp && layout.segmentCount > 0) {
        painter.fillRect(layout.Lamp().ToQRect(), ToQColor(clip_ ? RED : DARK_RED));
    }
    // Painted after the join, which would otherwise cover it.
    painter.fillRect(layout.PeakMark(peak_).ToQRect(),
                     ToQColor(SegmentColor(peak_, SegmentShade::Peak)));
}
