#pragma once

#include <optional>

// The glides of the shelving and pass-filter pages: a filter moves from its current values to
// the page's in steps of at most x 1.25 in frequency and 3 dB in gain, while type and order are
// taken at once with the first step. Pure functions; any thread.

// A shelf's values as its setter takes them.
struct ShelfSetting {
    double frequency = 0.0;
    double gain = 0.0;
    int order = 2;
    bool operator==(const ShelfSetting&) const = default;
};

// A pass filter's values as its setter takes them.
struct PassSetting {
    int type = 0;
    int order = 4;
    double frequency = 0.0;
    bool operator==(const PassSetting&) const = default;
};

inline constexpr double GLIDE_FREQUENCY_RATIO = 1.25;
inline constexpr double GLIDE_GAIN_STEP = 3.0;
// More than the longest glide over the boxes' ranges (20 Hz to 20 kHz takes 31 steps), so that
// only a target that keeps moving meets it; such a glide ends there and the next wake resumes.
inline constexpr int MAX_GLIDE_STEPS = 64;

// One step toward the target. A current value that cannot be stepped from (not finite, or a
// frequency of zero or below, which a ratio never leaves) goes to the target at once.
double GlideFrequency(double target, double current);
double GlideGain(double target, double current);
ShelfSetting NextGlideStep(const ShelfSetting& current, const ShelfSetting& target);
PassSetting NextGlideStep(const PassSetting& current, const PassSetting& target);

// Glides `current` toward the target that `target()` gives before each step, handing each step
// to `send`. Ends when they agree, when `target()` gives none (the edit has moved elsewhere) or
// after MAX_GLIDE_STEPS steps. Returns the number of steps sent.
template <class Setting, class Target, class Send>
int Glide(Setting current, Target&& target, Send&& send) {
    for (int step = 0; step < MAX_GLIDE_STEPS; ++step) {
        const std::optional<Setting> goal = target();
        if (!goal || *goal == current) return step;
        current = NextGlideStep(current, *goal);
        send(current);
    }
    return MAX_GLIDE_STEPS;
}
