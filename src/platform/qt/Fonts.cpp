#include "platform/qt/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace {
struct Fallback {
    QStringList candidates;  // the face itself first
    QString generic;
    QFont::StyleHint hint;
};

Fallback FallbackFor(const QString& face) {
    const auto is = [&face](const char* name) {
        return face.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("LCD5X8H")) return {{face}, "monospace", QFont::TypeWriter};
    if (is("Courier New"))
        return {{face, "Liberation Mono", "Courier"}, "monospace", QFont::TypeWriter};
    if (is("Arial")) return {{face, "Liberation Sans"}, "sans-serif", QFont::SansSerif};
    if (is("Tahoma") || is("MS Shell Dlg"))
        return {{face, "Liberation Sans", "DejaVu Sans"}, "sans-serif", QFont::SansSerif};
    // An unlisted name is its own generic family, so ResolveFontFamily hands it back even when it
    // is not installed.
    return {{face}, face, QFont::AnyStyle};
}
}  // namespace

QString ResolveFontFamily(const QString& face, const QStringList& installed) {
    const Fallback fallback = FallbackFor(face);
    // The candidates form the outer loop, so their order decides and not that of the installed
    // list. The family returned has the installed spelling.
    for (const QString& candidate : fallback.candidates) {
        for (const QString& family : installed) {
            if (family.compare(candidate, Qt::CaseInsensitive) == 0) return family;
        }
    }
    return fallback.generic;
}

QFont MakeFont(const QString& face, int pixelSize) {
    QFont font(ResolveFontFamily(face, QFontDatabase::families()));
    font.setStyleHint(FallbackFor(face).hint);
    font.setPixelSize(pixelSize);
    return font;
}

QFont MakeCellFont(const QString& face, int cellHeight) {
    QFont font = MakeFont(face, cellHeight);
    // The metrics are a snapshot of the font, so they are taken anew after each change of size.
    for (int pixels = cellHeight - 1; pixels > 1 && QFontMetrics(font).height() > cellHeight;
         --pixels)
        font.setPixelSize(pixels);
    return font;
}

QFont FitText(QFont font, const QString& text, const QSize& room) {
    constexpr int SMALLEST_PIXELS = 6;
    // A font sized in points reports a pixel size of -1 and comes back unchanged.
    while (font.pixelSize() > SMALLEST_PIXELS) {
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height())
            break;
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

QSize DialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The sum over 52 letters divided by 26 is twice the average; adding 1 before halving rounds
    // it. A sum of 312 gives 12 and then 6, a sum of 338 gives 13 and then 7.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

QFont DialogFont() {
    // The base units the dialog-unit conversion stands for: 1.5 x 4 and 1.625 x 8 pixels.
    constexpr int BASE_WIDTH = 6;
    constexpr int BASE_HEIGHT = 13;
    constexpr int EIGHT_POINT_PIXELS = 11;
    constexpr int SMALLEST_PIXELS = 8;
    QFont font = MakeFont(QStringLiteral("MS Shell Dlg"), EIGHT_POINT_PIXELS);
    for (int pixels = EIGHT_POINT_PIXELS; pixels > SMALLEST_PIXELS; --pixels) {
        font.setPixelSize(pixels);
        const QSize base = DialogBaseUnits(font);
        if (base.width() <= BASE_WIDTH && base.height() <= BASE_HEIGHT) break;
    }
    return font;
}
