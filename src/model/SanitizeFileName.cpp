/*
 * Blanks the unfit characters in its own copy of the text before trimming the right end, so "ab?*"
 * becomes "ab".
 */
#include "model/SanitizeFileName.h"

#include <string_view>

std::string SanitizeFileName(std::string text) {
    constexpr std::string_view unfit = "\"*/<>?\\|";
    for (char& c : text) {
        if (unfit.find(c) != std::string_view::npos) c = ' ';
    }
    const std::size_t last = text.find_last_not_of(' ');
    // A text of blanks alone, or an empty one, ends up empty.
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}
