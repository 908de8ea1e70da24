#include "platform/qt/Fonts.h"

#include <QFontDatabase>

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
    if (is("Tahoma"))
        return {{face, "Liberation Sans", "DejaVu Sans"}, "sans-serif", QFont::SansSerif};
    return {{face}, face, QFont::AnyStyle};
}
}  // namespace

QString ResolveFontFamily(const QString& face, const QStringList& installed) {
    const Fallback fallback = FallbackFor(face);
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
