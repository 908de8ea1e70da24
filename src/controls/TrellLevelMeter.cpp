/*
 * Keeps a bar, a peak and a clip flag and shows them over two prepared images of the scale, one
 * dark and one lit. SetLevel stores a changed level and asks for a repaint; DrawBar then joins the
 * images at the bar and adds readout, lamp and peak mark. DrawScale and DrawBar are virtual, so a
 * meter with another layout can reuse the level handling.
 */
#include "controls/TrellLevelMeter.h"

#include <QPainter>

#include "controls/MeterLayout.h"
#include "controls/SystemColors.h"
#include "platform/qt/Fonts.h"

namespace {
constexpr ColorRef DARK_RED = 0x000080;
constexpr ColorRef RED = 0x0000FF;
}  // namespace

CTrellLevelMeter::CTrellLevelMeter(QWidget* parent)
    : ComposedMeter(parent), font_(MakeFont(QStringLiteral("LCD5X8H"), 8)) {}

void CTrellLevelMeter::CreateBuffers() {
    RebuildImages();
    update();
}

void CTrellLevelMeter::SetLevel(double bar, double peak, int clip) {
    const MeterLevel level = ClampMeterLevel(low_, high_, bar, peak, clip != 0, bar_);
    // Compared after clamping: with a high end of 0, a bar going from 3 to 5 changes nothing and
    // costs no repaint.
    if (level == MeterLevel{bar_, peak_, clip_}) return;
    bar_ = level.bar;
    peak_ = level.peak;
    clip_ = level.clip;
    recompose_ = true;
    update();
}

void CTrellLevelMeter::SetRange(double low, double high) {
    low_ = low;
    high_ = high;
    // Derived meters build their segments from low_ and high_, so their images must be redrawn for
    // a new range.
    DrawScale();
    recompose_ = true;
    update();
}

void CTrellLevelMeter::DrawScale() {
    if (unlit_.isNull()) return;
    const LevelMeterLayout layout(PixelRect::FromQRect(rect()));
    const QColor face = GetSystemColor(SystemColor::ButtonFace, palette());
    for (QImage* image : {&unlit_, &lit_}) {
        const SegmentShade shade = image == &lit_ ? SegmentShade::Lit : SegmentShade::Dark;
        QPainter painter(image);
        painter.fillRect(layout.client.ToQRect(), face);
        painter.fillRect(layout.inner.ToQRect(), Qt::black);
        // The segments here span the layout's fixed scale, not low_ to high_; the range takes
        // effect in DrawBar, where SplitX places the bar.
        int index = 0;
        for (const double v :
             SegmentValues(LevelMeterLayout::SCALE_LOW, LevelMeterLayout::SCALE_HIGH, Law())) {
            painter.fillRect(layout.Segment(index++).ToQRect(), ToQColor(SegmentColor(v, shade)));
        }
        painter.fillRect(layout.Lamp().ToQRect(), ToQColor(DARK_RED));
    }
}

void CTrellLevelMeter::DrawBar(QPainter& painter) {
    const LevelMeterLayout layout(PixelRect::FromQRect(rect()));
    const int split = layout.SplitX(low_, high_, bar_);
    DrawSplit(painter, Qt::Horizontal, split, lit_, unlit_);

    painter.setFont(font_);
    painter.setPen(Qt::black);
    painter.drawText(layout.Readout().ToQRect(), Qt::AlignHCenter | Qt::AlignBottom,
                     QString::fromStdString(ReadoutText(peak_)));
    // The images hold a dark lamp only, so the clip state is painted over them on each draw.
    painter.fillRect(layout.Lamp().ToQRect(), ToQColor(clip_ ? RED : DARK_RED));
    painter.fillRect(layout.PeakMark(peak_).ToQRect(),
                     ToQColor(SegmentColor(peak_, SegmentShade::Peak)));
}
