// Drawing of the response-graph controls; every position comes from GraphCtrlLayout.
#include <QPainter>
#include <array>

#include "graph/GraphCtrlBase.h"

namespace {

const QColor kGrid(0, 128, 0);
const QColor kHighlight(255, 0, 0);

// Top and left edges in one colour, bottom and right in the other.
void Draw3dRect(QPainter& painter, const EdgeRect& r, const QColor& topLeft,
                const QColor& bottomRight) {
    // The edges are exclusive, so the last pixel is at right - 1 and bottom - 1. The second colour
    // is drawn later and takes the two corners that both passes share.
    painter.setPen(topLeft);
    painter.drawLine(r.left, r.top, r.right - 1, r.top);
    painter.drawLine(r.left, r.top, r.left, r.bottom - 1);
    painter.setPen(bottomRight);
    painter.drawLine(r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
    painter.drawLine(r.right - 1, r.top, r.right - 1, r.bottom - 1);
}

QColor DarkShadow(const QWidget& widget) { return widget.palette().color(QPalette::Shadow); }

}  // namespace

// Paints from back to front over the full widget, as Qt does not clear it first. The black plot
// must come before the grid, whose lines cross it, and the curves come last so that they lie on
// top.
void CGraphCtrlBase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    PaintFrame(painter);
    painter.fillRect(layout_.plot.ToQRect(), Qt::black);
    PaintGrid(painter);
    PaintFlatButton(painter);
    painter.save();
    // Keeps curve points beyond the level range off the captions and labels; the save and restore
    // around it confine the clip and the background to DrawCurves.
    painter.setClipRect(layout_.plot.ToQRect());
    painter.setBackground(Qt::black);
    DrawCurves(painter);
    painter.restore();
}

void CGraphCtrlBase::PaintFrame(QPainter& painter) const {
    Draw3dRect(painter, layout_.client, Qt::white, DarkShadow(*this));
    painter.setFont(lcdFont_);
    for (int band = 0; band < GRAPH_BANDS; ++band) {
        // ShowCursor repaints just the two labels that change, so the colour has to follow from
        // highlighted_ alone.
        painter.setPen(band == highlighted_ ? kHighlight : kGrid);
        painter.drawText(BandLabelRect(band, layout_.client.bottom).ToQRect(),
                         Qt::AlignCenter | Qt::TextSingleLine,
                         QString::fromLatin1(BandLabel(band)));
    }
}

void CGraphCtrlBase::PaintGrid(QPainter& painter) const {
    const GraphMapping& m = layout_.mapping;
    const EdgeRect& plot = layout_.plot;
    painter.setPen(kGrid);
    for (int level : GridLevels()) {
        const int y = m.HandleY(level);
        // Starts 3 px left of the plot, which makes a tick beside the caption.
        painter.drawLine(plot.left - 3, y, plot.right - 1, y);
        const QRect caption = EdgeRect{2, y - 15, 25, y + 5}.ToQRect();
        // The 0 dB line has the word of the button in place of a number; PaintFlatButton adds only
        // the frame.
        if (level == 0) {
            // Inside the button's frame: centred on the level's caption the word sat 4 px high,
            // and the frame's top line struck through its letters.
            const EdgeRect& button = layout_.flat;
            const QRect face =
                EdgeRect{button.left + 1, button.top + 1, button.right - 1, button.bottom - 1}
                    .ToQRect();
            painter.setFont(flatFont_);
            painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                             QStringLiteral("Flat"));
        } else {
            painter.setFont(lcdFont_);
            painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine,
                             QString::asprintf("%3d", level));
        }
    }
    for (double frequency : GridFrequencies()) {
        const int x = m.HandleX(frequency);
        painter.drawLine(x, plot.top, x, plot.bottom - 1);
    }
}

// Swapping the two colours makes the frame look sunk while it is pressed; the word does not move.
void CGraphCtrlBase::PaintFlatButton(QPainter& painter) const {
    if (flatPressed_)
        Draw3dRect(painter, layout_.flat, DarkShadow(*this), Qt::white);
    else
        Draw3dRect(painter, layout_.flat, Qt::white, DarkShadow(*this));
}

void CGraphCtrlBase::DrawEnabled(QPainter& painter, const std::vector<CHf_Graph*>& curves) {
    // Null entries are allowed here, unlike in Overall, which uses each pointer unchecked.
    for (CHf_Graph* curve : curves)
        if (curve != nullptr && curve->IsEnabled()) curve->Draw(painter);
}

const CGraphCtrlBase::OverallCache& CGraphCtrlBase::Overall(std::size_t group,
                                                            const std::vector<CHf_Graph*>& curves) {
    // Growing the vector can move the caches, so a returned reference holds only until a call with
    // a higher group number.
    if (overall_.size() <= group) overall_.resize(group + 1);
    OverallCache& cache = overall_[group];
    std::vector<std::uint64_t> stamps;
    stamps.reserve(curves.size());
    // Revision and enable flag share one number without clashing: revision 7 gives 14 when
    // disabled and 15 when enabled, revision 8 starts at 16. The stamps do not say which curve
    // they belong to, so a group must keep the same curves in the same order.
    for (CHf_Graph* curve : curves) stamps.push_back(2 * curve->GetRevision() + curve->IsEnabled());
    // The test for empty stamps keeps a new cache, whose points are all zero, from passing as the
    // result for a group without curves. Such a group is computed each time.
    if (!cache.stamps.empty() && stamps == cache.stamps) return cache;
    // A response stored after the stamps were read is multiplied in now and again next time.
    ResponseArray total;
    // One is the neutral factor, so disabled curves leave no trace and a group with none enabled
    // has gain 1, or 0 dB, throughout.
    total.fill(Complex(1.0, 0.0));
    for (CHf_Graph* curve : curves)
        if (curve->IsEnabled()) curve->MultiplyInto(total);
    const GraphMapping& m = layout_.mapping;
    std::array<int, kResponsePoints> y{};
    m.CurveYs(total, y);
    for (std::size_t k = 0; k < kResponsePoints; ++k) cache.points[k] = QPoint(m.CurveX(k), y[k]);
    cache.stamps = std::move(stamps);
    return cache;
}

void CGraphCtrlBase::DrawOverall(QPainter& painter, std::size_t group,
                                 const std::vector<CHf_Graph*>& curves, const QColor& colour) {
    // Used at once and not kept, since the next group may move the cache.
    const OverallCache& cache = Overall(group, curves);
    painter.setPen(QPen(colour, 1, Qt::SolidLine));
    painter.drawPolyline(cache.points.data(), static_cast<int>(cache.points.size()));
}
