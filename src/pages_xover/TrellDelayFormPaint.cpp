/*
 * Builds the figures of the delay page's signal diagram and paints them in layers. CreateDiagram
 * appends the figures in a fixed order, and the painting code finds the dots it needs by index, so
 * that order and the index constants must change together. Each paint draws the source links and
 * the input-to-output routes from the current AES flags, routing bits and channel counts, then
 * lays the figures over them, then the lettered input boxes and the AES boxes. The figures hold
 * only geometry and colour and stay the same when the routing changes.
 */
#include <QPainter>

#include "app/RectEdges.h"
#include "controls/DotFigure.h"
#include "controls/LineFigure.h"
#include "controls/PixelPaint.h"
#include "controls/SwitchFigure.h"
#include "pages_xover/ArrowLineFigure.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellDelayForm.h"
#include "pages_xover/TrellDelayPaint.h"
#include "pages_xover/TrellOutputDelayCtrl.h"
#include "platform/qt/TextContrast.h"

namespace {
// Input i owns figures 6i to 6i + 5: switch, grey line, analogue dot, source dot, line, end
// dot. Then ten per AES pair: 24-33 for A/B, 34-43 for C/D.
constexpr std::size_t PER_INPUT = 6;
// Equals four inputs times PER_INPUT, the first index after the input figures.
constexpr std::size_t FIRST_AES = 24;
constexpr std::size_t PER_AES = 10;
// Counts every push of a pair: five lines come first (0 to 4), then the upper dot, two more lines,
// the middle dot at 8 and the lower dot at 9.
constexpr std::size_t AES_UPPER_DOT = 5;  // within a pair's ten
constexpr std::size_t AES_LOWER_DOT = 9;
constexpr std::array<int, 2> AES_TOPS = {114, 264};
constexpr int ROUTE_PEN = 2;
constexpr int AES_OFFSET = 12;  // the AES dot of an input, below or above its row

ColorRef Grey(const QWidget& widget) {
    const QColor c = ShadowOf(widget);
    return MakeColorRef(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                        static_cast<std::uint8_t>(c.blue()));
}
}  // namespace

// Must run once, before the first paint: a second run would append another set that the fixed
// indices never reach, and without it FigurePoint has nothing to look up.
void CTrellDelayForm::CreateDiagram() {
    const ColorRef grey = Grey(*this);
    for (int i = 0; i < INPUTS; ++i) {
        const int y = INPUT_ROWS[static_cast<std::size_t>(i)];
        const ColorRef colour = TrellChannelColor(i);
        letterBoxes_[static_cast<std::size_t>(i)] = RectFromEdges(201, y - 8, 217, y + 9);
        figures_.push_back(std::make_unique<CSwitchFigure>(225, y, 1, colour));
        figures_.push_back(std::make_unique<CArrowLineFigure>(231, y, 281, y, grey));
        figures_.push_back(std::make_unique<CDotFigure>(283, y, colour));
        figures_.push_back(std::make_unique<CDotFigure>(303, y, colour));
        figures_.push_back(std::make_unique<CArrowLineFigure>(305, y, 429, y, colour));
        figures_.push_back(std::make_unique<CDotFigure>(431, y, colour));
    }
    for (int pair = 0; pair < 2; ++pair) {
        const int top = AES_TOPS[static_cast<std::size_t>(pair)];
        aesBoxes_[static_cast<std::size_t>(pair)] = RectFromEdges(232, top, 262, top + 17);
        const int mid = top + 8;
        // The pair's dots sit between its two rows. For A/B the rows are 82 and 157, so the dots
        // land at 94 and 145, with the AES box centred on mid = 122.
        const int upper = INPUT_ROWS[static_cast<std::size_t>(2 * pair)] + AES_OFFSET;
        const int lower = INPUT_ROWS[static_cast<std::size_t>(2 * pair + 1)] - AES_OFFSET;
        const auto line = [&](int x1, int y1, int x2, int y2) {
            figures_.push_back(std::make_unique<CLineFigure>(x1, y1, x2, y2, 1, grey, 0));
        };
        // The trunk leaves the upper input's switch, runs down to mid and through the AES box,
        // then forks at x = 272 to both dots. The box covers x 232 to 262, which is why the lines
        // stop and restart there.
        line(225, INPUT_ROWS[static_cast<std::size_t>(2 * pair)] + 6, 225, mid);
        line(225, mid, 232, mid);
        line(262, mid, 272, mid);
        line(272, mid, 272, upper);
        line(272, upper, 281, upper);
        figures_.push_back(std::make_unique<CDotFigure>(283, upper, grey));
        line(272, mid, 272, lower);
        line(272, lower, 281, lower);
        figures_.push_back(std::make_unique<CDotFigure>(272, mid, grey));
        figures_.push_back(std::make_unique<CDotFigure>(283, lower, grey));
    }
}

// An index past the list throws from at(), while a figure that is not a dot quietly gives the
// point (0, 0), so a shifted index shows up as lines running to the page's corner.
QPoint CTrellDelayForm::FigurePoint(std::size_t figure) const {
    const auto* dot = dynamic_cast<const CDotFigure*>(figures_.at(figure).get());
    return dot ? dot->GetPoint() : QPoint();
}

QPoint CTrellDelayForm::EndDotOf(int input) const {
    return FigurePoint(PER_INPUT * static_cast<std::size_t>(input) + 5);
}

void CTrellDelayForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int inputs = counts_.inputs;
    // Each input's source: its analogue dot, or its pair's AES dot; a pair on AES/EBU takes
    // the colour of its upper input.
    for (int i = 0; i < INPUTS; ++i) {
        // With two inputs the second pair has no source links, and as i only rises the loop can
        // end here.
        if (i >= 2 && inputs <= 2) break;
        const int pair = i / 2;
        const bool aes = aes_[static_cast<std::size_t>(pair)];
        const std::size_t base = FIRST_AES + PER_AES * static_cast<std::size_t>(pair);
        // Input 1 on AES starts from figure 24 + 9 = 33, while input 2 on analogue starts from 6 x
        // 2 + 2 = 14. Both kinds of link end at the input's own source dot, offset 3.
        const std::size_t from = aes ? base + (i % 2 == 0 ? AES_UPPER_DOT : AES_LOWER_DOT)
                                     : PER_INPUT * static_cast<std::size_t>(i) + 2;
        const int colour = aes ? 2 * pair : i;
        DrawPixelLine(painter, FigurePoint(from),
                      FigurePoint(PER_INPUT * static_cast<std::size_t>(i) + 3), ROUTE_PEN,
                      ToQColor(TrellChannelColor(colour)));
    }
    for (int i = 0; i < inputs && i < INPUTS; ++i) {
        for (int j = 0; j < counts_.outputs && j < OUTPUTS; ++j) {
            // Each output owns four bits, one per input, with output 0 lowest. In 0x88442211
            // output 2 holds 2, so only input 1 feeds it. Several set bits draw several lines.
            if ((routing_ >> (4 * j + i) & 1u) == 0) continue;
            DrawPixelLine(painter, EndDotOf(i),
                          mapFromGlobal(rows_[static_cast<std::size_t>(j)]->GetStartPoint()),
                          ROUTE_PEN, ToQColor(TrellChannelColor(i)));
        }
    }
    // Drawn after the routes so that the dots cover the line ends.
    for (std::size_t k = 0; k < figures_.size(); ++k) {
        // The first pair's figures are 0 to 11 and 24 to 33; with two inputs the rest are left
        // out.
        const bool upper = k < 2 * PER_INPUT || (k >= FIRST_AES && k < FIRST_AES + PER_AES);
        if (inputs == 2 && !upper) continue;
        figures_[k]->Draw(painter);
    }
    painter.setPen(Qt::black);
    for (int i = 0; i < INPUTS; ++i) {
        if (i >= 2 && inputs == 2) break;
        const QRect box = letterBoxes_[static_cast<std::size_t>(i)];
        DrawRaisedEdge(painter, box);
        const QColor face = ToQColor(TrellChannelColor(i));
        // Inset by two pixels so that the fill leaves the raised edge visible.
        painter.fillRect(box.adjusted(2, 2, -2, -2), face);
        painter.setPen(ReadableTextColor(face));
        painter.drawText(box, Qt::AlignCenter, QString(QChar('A' + i)));
    }
    // The letters left the pen in a contrast colour chosen for the last box, so it is set back for
    // the AES text.
    painter.setPen(Qt::black);
    for (int pair = 0; pair < inputs / 2 && pair < 2; ++pair) {
        const QRect box = aesBoxes_[static_cast<std::size_t>(pair)];
        DrawRaisedEdge(painter, box);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("AES"));
    }
}
