/*
 * Turns raw analyser words into clamped decibel levels and smoothed markers, and converts both
 * into pixel counts for the current scale. SetData stores the levels; LineCount, MarkerRise and
 * Drawn only read them, so a new scale changes the picture at once, while stored levels are
 * clamped to it only by the next reply.
 */
#include "app/RTALevels.h"

#include <algorithm>
#include <cmath>

#include "platform/MemBlock.h"

CRTALevels::CRTALevels() {
    current_.fill(FLOOR);
    marker_.fill(FLOOR);
}

bool CRTALevels::SetData(const MemBlock& reply) {
    if (reply.WordCount() < static_cast<std::size_t>(SECOND_CHANNEL_WORD + BANDS)) return false;
    const double offset = RELEASES[static_cast<std::size_t>(releaseMode_)].offset;
    const Scale& scale = GetScale();
    const auto band = [&](int word) {
        const auto value = static_cast<std::int16_t>(reply.Word(static_cast<std::size_t>(word)));
        // With mode 3 (offset 0) a word of -64 gives -40 dB; the -20 scale would hold that at -20.
        const double level = value * STEP_DB + offset;
        if (level < scale.bottom) return scale.bottom;
        if (level >= scale.top) return scale.top;
        return level;
    };
    for (int k = 0; k < BANDS; ++k) {
        const auto first = static_cast<std::size_t>(2 * k);
        current_[first] = band(FIRST_CHANNEL_WORD + k);
        current_[first + 1] = band(SECOND_CHANNEL_WORD + k);
        for (const std::size_t j : {first, first + 1})
            marker_[j] = marker_[j] * 0.99 + current_[j] * 0.01;
    }
    return true;
}

void CRTALevels::SetReleaseMode(int mode) {
    if (mode >= 0 && mode < static_cast<int>(RELEASES.size())) releaseMode_ = mode;
}

void CRTALevels::SetScale(int index) {
    if (index >= 0 && index < static_cast<int>(SCALES.size())) scaleIndex_ = index;
}

// On the -80 scale a level of -77 gives 2 lines, for -80 and -78. A level at the top gives 40 on
// each of the three scales, one at or below the bottom 0.
int CRTALevels::LineCount(double level) const {
    const Scale& scale = GetScale();
    int lines = 0;
    while (scale.bottom + lines * scale.step < level) ++lines;
    return lines;
}

// Whole steps times the 3-pixel line spacing: a marker at -41 on the -80 scale is 19.5 steps up,
// cut to 19, so 57 pixels.
int CRTALevels::MarkerRise(int entry) const {
    const Scale& scale = GetScale();
    return 3 * static_cast<int>(std::trunc((Marker(entry) - scale.bottom) / scale.step));
}

CRTALevels::Picture CRTALevels::Drawn() const {
    Picture picture;
    for (int entry = 0; entry < ENTRIES; ++entry) {
        const auto e = static_cast<std::size_t>(entry);
        picture.lines[e] = Current(entry) > GetScale().bottom ? LineCount(Current(entry)) : 0;
        picture.markers[e] = MarkerRise(entry);
    }
    return picture;
}
