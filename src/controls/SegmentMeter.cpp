/*
 * Draws one or two bars as one-pixel rows three pixels apart, downwards from the top. SetLevels
 * negates and bounds the levels and asks for a repaint; paintEvent then draws the captions, the
 * scale with every segment unlit, and last the lit segments over the same rows. The lower bound
 * serves both the clamping and the scale, and SetRange does not clamp stored levels again, so set
 * the range before the levels.
 */
#include "controls/SegmentMeter.h"

#include <QPainter>

#include "controls/ControlPaint.h"
#include "controls/EqMeterScale.h"
#include "controls/PixelRect.h"
#include "controls/SystemColors.h"
#include "controls/ValueBoxMath.h"
#include "platform/qt/Fonts.h"

namespace {

// The margins hold the texts: 23 pixels on the left for scale numbers and marks, 13 above for
// captions, 15 below for readouts.
PixelRect BarArea(int width, int height) { return {23, 13, width - 4, height - 15}; }

QString Number(double v) { return QString::fromStdString(FormatValue("%.0f", v)); }

}  // namespace

CSegmentMeter::CSegmentMeter(QWidget* parent)
    : QWidget(parent), font_(MakeFont(QStringLiteral("LCD5X8H"), 8)) {
    // Qt does not erase the background of an opaque widget, so paintEvent must cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CSegmentMeter::SetLevels(double levelA, double levelB, int mode) {
    // With a lower bound of 0, -6 is stored as 6, while +2 becomes -2 and is raised to 0. The
    // upper bound is not applied here, so a readout can exceed the scale.
    const double a = -levelA < lower_ ? lower_ : -levelA;
    const double b = -levelB < lower_ ? lower_ : -levelB;
    // Live data brings the same levels again and again on a quiet input: nothing to repaint.
    if (a == levelA_ && b == levelB_ && mode == mode_) return;
    levelA_ = a;
    levelB_ = b;
    mode_ = mode;
    update();
}

void CSegmentMeter::SetRange(double lower, double upper) {
    lower_ = lower;
    upper_ = upper;
    update();
}

void CSegmentMeter::SetLabels(const QString& first, const QString& second) {
    first_ = first;
    second_ = second;
    update();
}

void CSegmentMeter::SetColors(ColorRef zone1Unlit, ColorRef zone1Lit, ColorRef zone2Unlit,
                              ColorRef zone2Lit, ColorRef zone3Unlit, ColorRef zone3Lit) {
    // ZoneColor relies on this order: a zone's unlit colour at 2 * zone, its lit colour right
    // after it.
    colors_ = {zone1Unlit, zone1Lit, zone2Unlit, zone2Lit, zone3Unlit, zone3Lit};
}

// The 2 must match the shift of b.top in paintEvent.
int CSegmentMeter::FirstRow() const { return BarArea(width(), height()).top + 2; }

void CSegmentMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), GetSystemColor(SystemColor::ButtonFace, pal));
    const QColor shadow = GetSystemColor(SystemColor::ButtonShadow, pal);
    const QColor highlight = GetSystemColor(SystemColor::ButtonHighlight, pal);
    DrawFrame(painter, {0, 0, w, h}, shadow, highlight);

    PixelRect b = BarArea(w, h);
    painter.fillRect(b.ToQRect(), Qt::black);
    // The black fill is already done, so two black rows remain above the first segment.
    b.top += 2;

    painter.setFont(font_);
    painter.setPen(Qt::black);
    const int captionAlign = Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine;
    const auto text = [&](const PixelRect& box, int align, const QString& s) {
        painter.drawText(box.ToQRect(), align, s);
    };
    if (mode_ == 2) {
        text({24, 0, 36, 12}, captionAlign, first_);
        text({36, 0, w, 12}, captionAlign, second_);
        text({24, h - 16, 36, h - 2}, captionAlign, Number(levelA_));
        text({36, h - 14, w, h - 2}, captionAlign, Number(levelB_));
    } else {
        text({23, 0, w, 12}, captionAlign, mode_ == 0 ? first_ : second_);
        text({23, h - 16, w, h - 2}, captionAlign, Number(mode_ == 0 ? levelA_ : levelB_));
    }

    const std::vector<BarColumn> bars = MeterBarColumns(b, mode_);
    // Needs at least one column from MeterBarColumns; with mode 2 there may be no more than two,
    // since levels holds two entries.
    const int barLeft = bars.front().left;
    int row = b.top;
    for (double v : SegmentMeterValues(lower_, upper_)) {
        if (SegmentMeterMajorMark(v)) {
            painter.fillRect(barLeft - 5, row, 4, 1, Qt::black);
            text({0, row - 4, barLeft - 5, row + 4}, Qt::AlignRight | Qt::AlignBottom, Number(v));
        } else if (SegmentMeterMinorMark(v)) {
            painter.fillRect(barLeft - 3, row, 2, 1, Qt::black);
        }
        for (const BarColumn& bar : bars) {
            painter.fillRect(bar.left, row, bar.right - bar.left, 1,
                             ToQColor(ZoneColor(SegmentMeterZone(v), false)));
        }
        row += 3;
    }

    const double levels[] = {levelA_, levelB_};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // With two bars the bar's index picks the level. A single bar takes B only in mode 1.
        const double level = mode_ == 2 ? levels[i] : levels[mode_ == 1 ? 1 : 0];
        const int lit = SegmentMeterLit(lower_, upper_, level);
        double v = lower_ + 0.25;
        // Segment k lies on the row of the k-th unlit segment, so it paints over it: with b.top 15
        // and three lit, rows 15, 18 and 21. The value v advances alongside only to pick the zone
        // colour.
        for (int k = 0; k < lit; ++k, v = SegmentMeterNextStep(v)) {
            painter.fillRect(bars[i].left, b.top + 3 * k, bars[i].right - bars[i].left, 1,
                             ToQColor(ZoneColor(SegmentMeterZone(v), true)));
        }
    }
}
