/*
 * Draws the toggles' faces and the padlock icons with plain fills and text, and derives a greyed
 * face from a finished off face. BitmapFace finds the table row for a name and hands it to
 * DrawBlockFace; IconFace picks the padlock by id. Nothing is cached, so a lookup that succeeds
 * draws a new image. BuildDisabledFace relies on the layout of DrawBlockFace: a frame two pixels
 * wide, with the field beginning at pixel (2, 2).
 */
#include "controls/ControlFaces.h"

#include <QPainter>
#include <vector>

#include "platform/qt/Fonts.h"

namespace {
struct BlockFace {
    const char* name;
    const char* label;
    int width;
    int height;
    QColor on;  // field colour of the on face
};

const QColor GREEN(0x00, 0xC0, 0x00);
const QColor RED(0xE0, 0x00, 0x00);

const BlockFace BLOCK_FACES[] = {
    {"IDB_EQ", "EQ", 44, 22, GREEN},         {"IDB_P1", "P1", 26, 22, GREEN},
    {"IDB_P2", "P2", 26, 22, GREEN},         {"IDB_P3", "P3", 26, 22, GREEN},
    {"IDB_P4", "P4", 26, 22, GREEN},         {"IDB_P5", "P5", 26, 22, GREEN},
    {"IDB_P6", "P6", 26, 22, GREEN},         {"IDB_P7", "P7", 26, 22, GREEN},
    {"IDB_P8", "P8", 26, 22, GREEN},         {"IDB_P9", "P9", 26, 22, GREEN},
    {"IDB_P10", "P10", 26, 22, GREEN},       {"IDB_HP", "HP", 30, 22, GREEN},
    {"IDB_LP", "LP", 30, 22, GREEN},         {"IDB_BASS", "BASS", 40, 22, GREEN},
    {"IDB_TREBLE", "TREB", 40, 22, GREEN},   {"IDB_CL", "COMP", 44, 22, GREEN},
    {"IDB_HL", "LIM", 36, 22, GREEN},        {"IDB_DELAY", "DELAY", 46, 22, GREEN},
    {"IDB_STEREO", "STEREO", 52, 16, GREEN}, {"IDB_MUTE", "MUTE", 40, 16, RED},
};

// QRect::right() and bottom() name the last pixel inside, so the strips stay within the rectangle:
// on a face 44 wide the right strip is column 43.
void FillFrame(QPainter& painter, const QRect& rect, const QColor& color) {
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), color);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), color);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), color);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), color);
}

QImage DrawBlockFace(const BlockFace& face, bool on) {
    QImage image(face.width, face.height, QImage::Format_RGB32);
    QPainter painter(&image);
    const QColor field = on ? face.on : QColor(0x38, 0x38, 0x38);
    painter.fillRect(image.rect(), field);
    FillFrame(painter, image.rect(), Qt::black);
    FillFrame(painter, image.rect().adjusted(1, 1, -1, -1),
              on ? face.on.lighter(150) : QColor(0x70, 0x70, 0x70));

    // Hard-edged text, so that the greyed face embosses it cleanly.
    QFont font = MakeFont(QStringLiteral("Arial"), 9);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(on ? QColor(Qt::black) : QColor(0xB0, 0xB0, 0xB0));
    painter.drawText(image.rect().adjusted(2, 2, -2, -2), Qt::AlignCenter,
                     QString::fromLatin1(face.label));
    return image;
}

QImage DrawPadlock(bool locked) {
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the background must be cleared before anything is
    // drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QColor shackle(0x50, 0x50, 0x50);
    if (locked) {
        painter.fillRect(QRect(5, 1, 6, 2), shackle);
        painter.fillRect(QRect(4, 2, 2, 5), shackle);
        painter.fillRect(QRect(10, 2, 2, 5), shackle);
    } else {
        // Raised and swung open: the right leg stops short of the body.
        painter.fillRect(QRect(5, 0, 6, 2), shackle);
        painter.fillRect(QRect(4, 1, 2, 6), shackle);
        painter.fillRect(QRect(10, 1, 2, 3), shackle);
    }
    // The body begins at row 7. The closed shackle's legs end at row 6 and touch it, while the
    // open one's right leg ends at row 3.
    const QRect body(2, 7, 12, 8);
    painter.fillRect(body, locked ? QColor(0xD0, 0x20, 0x20) : QColor(0x20, 0xB0, 0x20));
    FillFrame(painter, body, Qt::black);
    painter.fillRect(QRect(7, 9, 2, 4), Qt::black);
    return image;
}
}  // namespace

QImage BitmapFace(const QString& name) {
    for (const BlockFace& face : BLOCK_FACES) {
        const QString base = QString::fromLatin1(face.name);
        // The length test keeps IDB_P1 from taking IDB_P10U, which starts with it: that name has 8
        // characters, where IDB_P1 and one letter make 7.
        if (name.size() != base.size() + 1 || !name.startsWith(base)) continue;
        if (name.back() == QLatin1Char('U')) return DrawBlockFace(face, true);
        if (name.back() == QLatin1Char('D')) return DrawBlockFace(face, false);
    }
    return {};
}

QImage IconFace(int id) {
    if (id == 305) return DrawPadlock(true);
    if (id == 306) return DrawPadlock(false);
    return {};
}

QImage BuildDisabledFace(const QImage& off, const QColor& buttonFace, const QColor& highlight,
                         const QColor& shadow) {
    const int w = off.width();
    const int h = off.height();
    QImage result = off.convertToFormat(QImage::Format_RGB32);
    // Pixel (2, 2) is read next and exists only from 3 x 3 upward; a smaller face is returned
    // ungreyed.
    if (w < 3 || h < 3) return result;

    // Everything that is not the field's colour stands out.
    const QRgb background = result.pixel(2, 2);
    const auto standsOut = [&](int x, int y) { return result.pixel(x, y) != background; };
    // The mask is recorded before any pixel changes, because the next loop overwrites the label it
    // is taken from.
    std::vector<bool> mask(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) mask[static_cast<std::size_t>(y) * w + x] = standsOut(x, y);
    }
    const auto marked = [&](int x, int y) { return mask[static_cast<std::size_t>(y) * w + x]; };

    const QRgb face = buttonFace.rgb();
    for (int y = 2; y < h - 2; ++y) {
        for (int x = 2; x < w - 2; ++x) result.setPixel(x, y, face);
    }
    // The highlight lands one pixel down and right, so these loops end one pixel earlier to keep
    // it off the frame. At width 44 the last x is 40 and its highlight falls on 41, the last
    // column of the field.
    for (int y = 2; y < h - 3; ++y) {
        for (int x = 2; x < w - 3; ++x) {
            if (marked(x, y)) result.setPixel(x + 1, y + 1, highlight.rgb());
        }
    }
    // The shadow must come after the highlight: where a label pixel is also the lower right
    // neighbour of another, the shadow wins and the strokes stay whole.
    for (int y = 2; y < h - 2; ++y) {
        for (int x = 2; x < w - 2; ++x) {
            if (marked(x, y)) result.setPixel(x, y, shadow.rgb());
        }
    }
    return result;
}
