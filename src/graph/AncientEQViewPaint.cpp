// Drawing of the graphic-equaliser view; every position comes from AncientEQViewMath.
#include <QPainter>
#include <QPolygon>

#include "graph/AncientEQView.h"
#include "platform/qt/ColorRef.h"
#include "platform/qt/Fonts.h"

namespace {

// Both are 0x00BBGGRR, so 0x0000FF is red.
constexpr ColorRef CAPTION_HIGHLIGHT = 0x0000FF;
constexpr ColorRef DARK_SHADOW = 0x404040;

// Passes a width and a height because QRect built from two corners would count the bottom right
// corner as inside, while EQRect excludes it.
QRect ToQRect(const EQRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// A one-pixel frame: dark top and left with white bottom and right when sunken, the reverse
// when raised.
void DrawFrame(QPainter& painter, const EQRect& r, bool sunken) {
    // Lines include their end pixels, hence the -1 on the exclusive right and bottom edges. The
    // bottom and right lines come second and so own the two corners they share with the first
    // pair. The pen is left changed, so callers set their own before drawing text.
    const QColor dark = ToQColor(DARK_SHADOW);
    const QColor light = Qt::white;
    const QColor topLeft = sunken ? dark : light;
    const QColor bottomRight = sunken ? light : dark;
    painter.setPen(topLeft);
    painter.drawLine(r.left, r.top, r.right - 1, r.top);
    painter.drawLine(r.left, r.top, r.left, r.bottom - 1);
    painter.setPen(bottomRight);
    painter.drawLine(r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
    painter.drawLine(r.right - 1, r.top, r.right - 1, r.bottom - 1);
}

void DrawArrow(QPainter& painter, const EQRect& r, bool sunken, bool up) {
    DrawFrame(painter, r, sunken);
    // The insets leave a small triangle three rows high. Band 0's up arrow, 35 to 46 by 284 to
    // 291, gives corners at x 38 and 42 on row 288 and the tip at x 40 on row 286.
    const EQRect t{r.left + 3, r.top + 2, r.right - 4, r.bottom - 3};
    const int mid = (t.left + t.right) / 2;
    QPolygon triangle;
    if (up) {
        triangle << QPoint(mid, t.top) << QPoint(t.left, t.bottom) << QPoint(t.right, t.bottom);
    } else {
        triangle << QPoint(t.left, t.top) << QPoint(t.right, t.top) << QPoint(mid, t.bottom);
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(triangle);
    // The brush would otherwise stay black and fill the next shape drawn with this painter.
    painter.setBrush(Qt::NoBrush);
}

// Our own face: a groove along the scale with a tick every 5 dB.
void DrawFace(QPainter& painter, const EQRect& face) {
    // Groove and ticks take their rows from EQKnobRow, so they follow the knob's scale. The groove
    // runs from row 12 to 252 and the seven ticks are 40 rows apart, with two clear pixels between
    // them and the groove.
    const int cx = face.left + EQ_VIEW_FACE_WIDTH / 2;
    painter.fillRect(QRect(cx - 2, EQKnobRow(15.0), 4, EQKnobRow(-15.0) - EQKnobRow(15.0)),
                     ToQColor(DARK_SHADOW));
    painter.setPen(ToQColor(DARK_SHADOW));
    for (int db = -15; db <= 15; db += 5) {
        const int y = EQKnobRow(db);
        painter.drawLine(face.left + 3, y, cx - 5, y);
        painter.drawLine(cx + 4, y, face.right - 4, y);
    }
}

// Our own knob: a raised cap with a centre line at its gain's row.
void DrawKnob(QPainter& painter, int left, int top) {
    // The cap is inset within the knob's 26 by 25 cell. The line at top + 12 falls back on the
    // gain's own row, because DrawBand passes that row less 12 as top.
    const EQRect cap{left + 3, top + 2, left + EQ_VIEW_KNOB_WIDTH - 3,
                     top + EQ_VIEW_KNOB_HEIGHT - 2};
    painter.fillRect(ToQRect(cap), QColor(0xC0, 0xC0, 0xC0));
    DrawFrame(painter, cap, false);
    painter.setPen(Qt::black);
    const int mid = top + EQ_VIEW_KNOB_HEIGHT / 2;
    painter.drawLine(cap.left + 2, mid, cap.right - 3, mid);
}

}  // namespace

void CAncientEQView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background has to go first, since the captions and bands are painted over it.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    DrawDbCaptions(painter);
    for (int band = 0; band < EQ_VIEW_BANDS; ++band) DrawBand(painter, band);
}

// Measures against the box DrawDbCaptions writes "Flat" into, less one pixel at each side: 16 by
// 12. The result initialises the constant flatFont_, so the fitting is done once per view and not
// at every paint.
QFont CAncientEQView::FittedFlatFont() {
    const QRect place = ToQRect(EQLeftCaptionRect(3));
    return FitText(MakeCellFont(QStringLiteral("Arial"), 14), QStringLiteral("Flat"),
                   place.adjusted(1, 0, -1, 0).size());
}

void CAncientEQView::DrawDbCaptions(QPainter& painter) const {
    const QFont lcd = MakeFont(QStringLiteral("LCD5X8H"), 8);
    painter.setPen(Qt::black);
    for (int k = 0; k < 7; ++k) {
        const QString caption = QString::fromLatin1(EQDbCaption(k));
        // Row 3 is 0 dB. On the left its place is taken by the "Flat" button, so the 0 appears on
        // the right side only.
        if (k == 3) {
            painter.setFont(flatFont_);
            painter.drawText(ToQRect(EQLeftCaptionRect(k)), Qt::AlignCenter,
                             QStringLiteral("Flat"));
        } else {
            painter.setFont(lcd);
            painter.drawText(ToQRect(EQLeftCaptionRect(k)), Qt::AlignCenter, caption);
        }
        painter.setFont(lcd);
        painter.setPen(Qt::black);
        painter.drawText(ToQRect(EQRightCaptionRect(k)), Qt::AlignCenter, caption);
    }
    // The frame changes the pen, so it follows the captions. It appears sunken while flatPressed_
    // is set.
    DrawFrame(painter, EQ_VIEW_FLAT_BUTTON, flatPressed_);
}

void CAncientEQView::DrawBand(QPainter& painter, int band) const {
    const std::size_t b = static_cast<std::size_t>(band);
    const EQBandLayout l = EQBandRects(band, gains_[b]);
    DrawFace(painter, l.face);
    // The knob is drawn over the face and from the face's left edge, not from l.knob, which is the
    // narrower hit area.
    DrawKnob(painter, l.face.left, EQKnobRow(gains_[b]) - EQ_VIEW_KNOB_HEIGHT / 2);
    DrawArrow(painter, l.up, upPressed_[b], true);
    DrawArrow(painter, l.down, downPressed_[b], false);

    DrawFrame(painter, l.readout, true);
    const EQReadout r = EQReadoutOf(gains_[b]);
    const EQRect& f = l.face;
    const int line = Qt::AlignBottom | Qt::TextSingleLine;
    painter.setFont(MakeFont(QStringLiteral("LCD5X8H"), 8));
    painter.setPen(ToQColor(EQReadoutColor(r.tone)));
    // The number is drawn in three pieces so that the point keeps its column: the integer part
    // ends at f.left + 15, where the point starts, and the tenths start at f.left + 18. Thus 3.2
    // and 12.5 line up. The minus sign is not drawn; the colour tells it.
    painter.drawText(ToQRect({f.left + 2, f.bottom + 6, f.left + 15, f.bottom + 16}),
                     Qt::AlignRight | line, QString::number(r.integerPart));
    painter.drawText(ToQRect({f.left + 15, f.bottom + 6, f.right, f.bottom + 16}),
                     Qt::AlignLeft | line, QStringLiteral("."));
    painter.drawText(ToQRect({f.left + 18, f.bottom + 6, f.right, f.bottom + 16}),
                     Qt::AlignLeft | line, QString::number(r.tenths));

    painter.setPen(band == highlighted_ ? ToQColor(CAPTION_HIGHLIGHT) : QColor(Qt::black));
    painter.drawText(ToQRect(l.caption), Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
                     QString::fromLatin1(EQBandCaption(band)));
}
