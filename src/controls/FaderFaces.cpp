/*
 * Paints the fader images on a key colour and can later turn that colour transparent. The face
 * marks take their rows from the same scale functions that place the knob, so its grip line meets
 * a mark exactly at that mark's value. Pixel (0, 0) carries the key from FaderFace to
 * KeyedTransparent, so no drawing may cover it.
 */
#include "controls/FaderFaces.h"

#include <QPainter>
#include <functional>
#include <initializer_list>

#include "controls/FaderScale.h"

namespace {

const QColor KEY(255, 0, 255);
const QColor MARK_ABOVE(200, 0, 0);
const QColor MARK_ZERO(0, 0, 220);
const QColor MARK_BELOW(0, 160, 0);

// The marks must not be empty and must run from the highest value to the lowest, because the first
// and last give the slot's ends: 15 and -80 on the LCD scale give rows 18 and 338.
QImage DrawFace(int height, const std::function<int(double)>& row,
                std::initializer_list<double> marks) {
    QImage image(23, height, QImage::Format_RGB32);
    image.fill(KEY);
    QPainter painter(&image);
    // The slot the knob runs in, from the top mark to the bottom one.
    const int top = row(*marks.begin());
    const int bottom = row(*(marks.end() - 1));
    painter.fillRect(10, top, 3, bottom - top + 1, QColor(40, 40, 40));
    painter.fillRect(11, top + 1, 1, bottom - top - 1, Qt::black);
    for (double v : marks) {
        const int y = row(v);
        const QColor color = v > 0 ? MARK_ABOVE : v < 0 ? MARK_BELOW : MARK_ZERO;
        const int length = v == 0 ? 8 : 5;
        painter.fillRect(9 - length, y, length, 1, color);
        painter.fillRect(14, y, length, 1, color);
    }
    return image;
}

QImage DrawKnob() {
    QImage image(23, 21, QImage::Format_RGB32);
    image.fill(KEY);
    QPainter painter(&image);
    painter.fillRect(2, 1, 19, 19, QColor(90, 90, 90));
    painter.fillRect(2, 1, 19, 1, QColor(200, 200, 200));
    painter.fillRect(2, 1, 1, 19, QColor(200, 200, 200));
    painter.fillRect(3, 2, 17, 8, QColor(150, 150, 150));
    painter.fillRect(3, 11, 17, 8, QColor(120, 120, 120));
    painter.fillRect(2, 10, 19, 1, Qt::white);  // the grip line on the knob's row
    return image;
}

}  // namespace

QImage FaderFace(int id) {
    switch (id) {
        case 289:
            return DrawFace(348, LcdFaderValueToY,
                            {15, 10, 5, 0, -5, -10, -20, -30, -40, -50, -60, -70, -80});
        case 245:
            // The 10 must equal the gain slider's maximum, or the marks would shift against the
            // knob.
            return DrawFace(177, [](double v) { return GainSliderValueToY(v, 10); },
                            {10, 5, 0, -10, -20, -30, -40, -50, -60, -70, -80});
        case 229:
            return DrawKnob();
        default:
            return {};
    }
}

QImage KeyedTransparent(const QImage& image) {
    if (image.isNull()) return image;
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    // Read before the loop, which clears this very pixel first.
    const QRgb key = keyed.pixel(0, 0);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if (line[x] == key) line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return keyed;
}
