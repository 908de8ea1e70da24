/*
 * Holds the layout, clamping, dragging, formatting and parsing behind the numeric fields as
 * functions without state. DragValue and ClampAndSnap both build on ClampValue, while
 * NumEditAccepts filters single keys and NumEditValue reads the finished text.
 */
#include "controls/ValueBoxMath.h"

#include <QChar>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

// Insets the client area by 2 pixels and gives the left 11 to the arrows. A 60 x 20 client has
// value {14, 2, 58, 18}, up {2, 3, 13, 10} and down {2, 10, 13, 17}; the arrows share the edge at
// 10.
SpinLayout LayoutSpinValue(int clientWidth, int clientHeight) {
    const PixelRect r{2, 2, clientWidth - 2, clientHeight - 2};
    SpinLayout layout;
    layout.value = {r.left + 12, r.top, r.right, r.bottom};
    layout.up = {r.left, r.top + 1, r.left + 11, r.top + (r.bottom - r.top) / 2};
    layout.down = {r.left, layout.up.bottom, r.left + 11, r.bottom - 1};
    return layout;
}

double ClampValue(double value, double minimum, double maximum) {
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return value;
}

double ClampAndSnap(double value, double minimum, double maximum, double step) {
    const double clamped = ClampValue(value, minimum, maximum);
    // Rounds to the nearest multiple of step, halves upwards: 1.3 with step 0.5 gives floor(3.1) =
    // 3 steps, so 1.5. step must not be 0.
    return std::floor(clamped / step + 0.5) * step;
}

double DragValue(int dragMode, double startValue, int dx, double step, double minimum,
                 double maximum) {
    // In mode 1 with step 1, 40 pixels turn 100 into about 125.9, and a start of 0 stays 0. Any
    // other mode is linear.
    const double value =
        dragMode == 1 ? startValue * std::pow(10.0, dx * step * 0.0025) : startValue + dx * step;
    return ClampValue(value, minimum, maximum);
}

std::string FormatValue(const std::string& format, double value) {
    // The first pass only measures; the buffer then needs one more char for the terminating null.
    // The format must take exactly one double.
    const int size = std::snprintf(nullptr, 0, format.c_str(), value);
    if (size <= 0) return {};
    std::vector<char> text(static_cast<std::size_t>(size) + 1);
    std::snprintf(text.data(), text.size(), format.c_str(), value);
    return std::string(text.data(), static_cast<std::size_t>(size));
}

bool NumEditAccepts(const std::string& text, int selStart, int selEnd, char32_t ch) {
    if (ch < 32) return true;
    const QChar qch(static_cast<char16_t>(ch <= 0xFFFF ? ch : 0));
    if (ch <= 0xFFFF && qch.isLetterOrNumber() && !qch.isLetter()) return true;
    if (ch == U'.' || ch == U',') return text.find_first_of(".,") == std::string::npos;
    if (ch == U'-') {
        if (selStart != 0) return false;
        // Looks at the character that will follow the new sign. In "-5" a minus typed at the start
        // is refused, but with the old minus selected it is accepted, as it replaces it.
        const auto end = static_cast<std::size_t>(selEnd < 0 ? 0 : selEnd);
        return end >= text.size() || text[end] != '-';
    }
    return false;
}

double NumEditValue(const std::string& text) {
    // from_chars reads the longest leading number as the C locale does, whatever locale a
    // library may have set.
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first != last && std::isspace(static_cast<unsigned char>(*first))) ++first;
    // from_chars takes no leading plus, so it is skipped here. "+-5" must then be stopped, or it
    // would read as -5.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') return 0.0;
    }
    double value = 0.0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    return result.ec == std::errc{} ? value : 0.0;
}
