/*
 * Draws one or two level bars upwards from the bottom, as one-pixel rows three pixels apart.
 * SetLevels clamps the values to the range and splits the clip flags; paintEvent draws the scale
 * and all unlit segments first, then for each bar the clip lamp, the lit segments and the peak on
 * top. SetRange leaves stored levels as they are, so a new range affects them only at the next
 * SetLevels.
 */
#include "controls/StereoLevelMeter.h"

#include <QPainter>
#include <algorithm>

#include "controls/ControlPaint.h"
#include "controls/EqMeterScale.h"
#include "controls/MeterScale.h"
#include "controls/PixelRect.h"
#include "controls/SystemColors.h"
#include "controls/ValueBoxMath.h"
#include "platform/qt/Fonts.h"

namespace {

// Room is left for the scale on the left and the peak readouts below; with no captions, the top
// margin is only 6 pixels.
PixelRect BarArea(int width, int height) { return {23, 6, width - 4, height - 15}; }

QString Number(double v) { return QString::fromStdString(FormatValue("%.0f", v)); }

constexpr ColorRef CLIP_ON = 0x0000FF;
constexpr ColorRef CLIP_OFF = 0x000080;

}  // namespace

CStereoLevelMeter::CStereoLevelMeter(QWidget* parent)
    : QWidget(parent), font_(MakeFont(QStringLiteral("LCD5X8H"), 8)) {
    // Qt skips erasing the background, which is why paintEvent starts by filling the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CStereoLevelMeter::SetLevels(double bar1, double peak1, double bar2, double peak2,
                                  std::uint16_t flags) {
    // std::clamp requires its low bound not to exceed the high one. With the range reversed, say
    // -80 and -90, both bounds become -80 and so does every value.
    const auto clamp = [&](double v) { return std::clamp(v, lower_, std::max(lower_, upper_)); };
    const double bars[4] = {clamp(bar1), clamp(peak1), clamp(bar2), clamp(peak2)};
    // Flags 2 gives clip1 0 and clip2 1. Higher bits are dropped, so a change in them causes no
    // repaint.
    const int clip1 = flags & 1;
    const int clip2 = (flags >> 1) & 1;
    // Live data brings the same levels again and again on a quiet input: nothing to repaint.
    if (bars[0] == bar1_ && bars[1] == peak1_ && bars[2] == bar2_ && bars[3] == peak2_ &&
        clip1 == clip1_ && clip2 == clip2_) {
        return;
    }
    // The comparison used clamped values, so a move from -95 to -85 below a lower bound of -80
    // does not get here.
    bar1_ = bars[0];
    peak1_ = bars[1];
    bar2_ = bars[2];
    peak2_ = bars[3];
    clip1_ = clip1;
    clip2_ = clip2;
    update();
}

void CStereoLevelMeter::SetRange(double lower, double upper) {
    lower_ = lower;
    upper_ = upper;
    update();
}

void CStereoLevelMeter::SetChannelMode(std::uint16_t mode) {
    if (mode == mode_) return;
    mode_ = mode;
    update();
}

// The bottom edge is exclusive, hence the last 1; the 2 is the black margin paintEvent also
// leaves. At height 100 the area ends at 85 and the row is 82.
int CStereoLevelMeter::BottomRow() const { return BarArea(width(), height()).bottom - 2 - 1; }

void CStereoLevelMeter::paintEvent(QPaintEvent*) {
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
    b.bottom -= 2;

    painter.setFont(font_);
    painter.setPen(Qt::black);
    const int readoutAlign = Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine;
    const auto text = [&](const PixelRect& box, int align, const QString& s) {
        painter.drawText(box.ToQRect(), align, s);
    };
    if (mode_ == 2) {
        text({18, h - 16, 34, h - 2}, readoutAlign, Number(peak1_));
        text({35, h - 14, w, h - 2}, readoutAlign, Number(peak2_));
    } else {
        // A mode other than 1 or 2 shows channel 1, here and in the bars below.
        text({14, h - 14, w, h - 2}, readoutAlign, Number(mode_ == 1 ? peak2_ : peak1_));
    }

    // Both single-channel modes use the same one-column layout; which channel fills it is decided
    // in the bar loop.
    const std::vector<BarColumn> bars = MeterBarColumns(b, mode_ == 2 ? 2 : 0);
    const int barLeft = bars.front().left;
    const std::vector<double> values = StereoMeterValues();
    const int bottom = b.bottom - 1;
    // Index 0 is the bottom row and each index lies 3 pixels higher: with bottom 82, index 4 is
    // row 70.
    const auto fillSegment = [&](const BarColumn& bar, int index, ColorRef color) {
        painter.fillRect(bar.left, bottom - 3 * index, bar.right - bar.left, 1, ToQColor(color));
    };
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        const double v = values[i];
        const int row = bottom - 3 * i;
        if (LevelMeterMajorMark(v)) {
            painter.fillRect(barLeft - 5, row, 4, 1, Qt::black);
            text({0, row - 4, barLeft - 5, row + 4}, Qt::AlignRight | Qt::AlignBottom, Number(v));
        } else if (LevelMeterMinorMark(v)) {
            painter.fillRect(barLeft - 3, row, 2, 1, Qt::black);
        }
        for (const BarColumn& bar : bars) fillSegment(bar, i, StereoMeterColor(v, false));
    }

    // The row of the topmost segment. The clip lamp fills the five rows directly above it: for
    // lastRow 10, rows 5 to 9.
    const int lastRow = bottom - 3 * (static_cast<int>(values.size()) - 1);
    for (std::size_t k = 0; k < bars.size(); ++k) {
        const int channel = mode_ == 2 ? static_cast<int>(k) : (mode_ == 1 ? 1 : 0);
        const BarColumn& bar = bars[k];
        painter.fillRect(bar.left, lastRow - 5, bar.right - bar.left, 5,
                         ToQColor(Clip(channel) ? CLIP_ON : CLIP_OFF));
        const int lit = StereoMeterLit(Bar(channel));
        // The lit count must not exceed the number of scale values, as values[i] is not
        // bounds-checked.
        for (int i = 0; i < lit; ++i) fillSegment(bar, i, StereoMeterColor(values[i], true));
        // If the range allows peaks above 0, the segment stops at the 0 dB place and colour, while
        // the readout shows the stored peak. It is drawn last, so it covers a lit segment on its
        // row.
        const double peak = std::min(Peak(channel), 0.0);
        fillSegment(bar, StereoMeterPeakIndex(peak), StereoMeterColor(peak, true));
    }
}
