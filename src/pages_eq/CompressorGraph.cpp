/*
 * Draws a compressor band's transfer curve over a dB grid and marks where the live input levels
 * fall on it. SetCurve and SetLive only store their values and ask for a repaint; paintEvent then
 * draws from back to front: background, frame, grid, curve, points. The plot geometry is worked
 * out afresh from the widget's size in both paintEvent and OperatingPoints, so nothing needs
 * updating on a resize.
 */
#include "pages_eq/CompressorGraph.h"

#include <QPainter>
#include <QPolygon>

#include "controls/SystemColors.h"
#include "platform/qt/ColorRef.h"

namespace {
constexpr ColorRef FIRST_POINT = 0x30F000;
constexpr ColorRef SECOND_POINT = 0x25C000;
// Odd, so a marker has a middle pixel: 7 / 2 = 3 puts the box from centre - 3 to centre + 3.
constexpr int POINT_SIZE = 7;
constexpr int GRID_STEP = 5;  // dB
constexpr int SPAN = 60;      // dB
}  // namespace

CCompressorGraph::CCompressorGraph(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CCompressorGraph::SetCurve(double kneeStart, double kneeEnd, double ratio, bool linked) {
    curve_ = TransferCurve(kneeStart, kneeEnd, ratio);
    linked_ = linked;
    update();
}

void CCompressorGraph::SetLive(double /*reduction1*/, double /*reduction2*/, int mode,
                               double level1, double level2) {
    mode_ = mode;
    levels_ = {level1, level2};
    // A hidden graph keeps the new levels without asking for a repaint; showing it paints them.
    if (isVisible()) update();
}

std::array<QPoint, 2> CCompressorGraph::OperatingPoints() const {
    const GraphPlot plot = GraphPlot::OfClient(width(), height());
    std::array<QPoint, 2> points;
    for (std::size_t c = 0; c < 2; ++c) {
        const auto [x, y] = plot.OperatingPoint(curve_, levels_[c]);
        points[c] = QPoint(x, y);
    }
    return points;
}

void CCompressorGraph::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPalette& palette = this->palette();
    painter.fillRect(rect(), GetSystemColor(SystemColor::ButtonFace, palette));
    // Raised 3-D frame on the outermost pixels: light from the top left.
    const QRect frame = rect();
    painter.setPen(Qt::white);
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(GetSystemColor(SystemColor::DarkShadow3D, palette));
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());

    const GraphPlot plot = GraphPlot::OfClient(width(), height());
    const QColor grid = GetSystemColor(SystemColor::ButtonShadow, palette);
    for (int db = 0; db <= SPAN; db += GRID_STEP) {
        // Multiples of 10 dB get solid lines, the 5 dB steps between them dotted ones.
        painter.setPen(QPen(grid, 1, db % 10 == 0 ? Qt::SolidLine : Qt::DotLine));
        // The scales are dB per pixel: at 0.5, 10 dB lies 20 pixels in. x counts from the left, y
        // up from the bottom.
        const int x = plot.left + static_cast<int>(db / plot.xScale);
        const int y = plot.Bottom() - static_cast<int>(db / plot.yScale);
        painter.drawLine(x, plot.top, x, plot.Bottom());
        painter.drawLine(plot.left, y, plot.left + plot.width, y);
    }

    QPolygon curve;
    for (int i = 0; i < plot.width; ++i) {
        const auto [x, y] = plot.CurvePoint(curve_, i);
        curve << QPoint(x, y);
    }
    painter.setPen(Qt::black);
    painter.drawPolyline(curve);

    const auto points = OperatingPoints();
    const auto drawPoint = [&](const QPoint& centre, ColorRef fill) {
        const QRect box(centre.x() - POINT_SIZE / 2, centre.y() - POINT_SIZE / 2, POINT_SIZE,
                        POINT_SIZE);
        painter.fillRect(box, ToQColor(fill));
    };
    // Mode 0 shows the first channel alone, 1 the second alone, any other value both; the second
    // is drawn last and covers the first where they meet.
    if (mode_ != 1) drawPoint(points[0], FIRST_POINT);
    if (mode_ != 0) drawPoint(points[1], SECOND_POINT);
}
