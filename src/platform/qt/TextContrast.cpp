/*
 * Measures contrast as WCAG defines it, from sRGB channels made linear and weighted into a
 * luminance, and chooses a text colour by that measure.
 */
#include "platform/qt/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double READABLE_RATIO = 4.5;

double Linear(int channel) {
    const double c = channel / 255.0;
    // Undoes the sRGB transfer curve, which is a straight line near black and a power curve above.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}
}  // namespace

double ContrastRatio(const QColor& text, const QColor& face) {
    const double a = Luminance(text) + 0.05;
    const double b = Luminance(face) + 0.05;
    // Lighter over darker, so the argument order does not matter: black and white give 1.05 / 0.05
    // = 21.
    return std::max(a, b) / std::min(a, b);
}

QColor ReadableTextColor(const QColor& face, const QColor& wanted) {
    if (ContrastRatio(wanted, face) >= READABLE_RATIO) return wanted;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // The two ratios multiply to 21, so the larger is at least about 4.58 and the limit is met on
    // any face. A tie goes to black.
    return ContrastRatio(black, face) >= ContrastRatio(white, face) ? black : white;
}
