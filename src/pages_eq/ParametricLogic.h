#pragma once

#include <optional>
#include <string>

// The parametric page without its widgets: which control of which band an id names, the value
// boxes' settings, and the two views of a band's width (Q and bandwidth in octaves).

inline constexpr int PARAMETRIC_BANDS = 10;

enum class ParametricRole { Gain, Frequency, Q, Bandwidth, OnOff };

struct ParametricControl {
    int band = 1;  // 1 to 10, also the band's function id
    ParametricRole role = ParametricRole::Gain;
    bool operator==(const ParametricControl&) const = default;
};

// Gain, frequency and Q of band k are 1087 + 3 (k - 1) + 0, 1, 2; its check 1117 + k, its
// bandwidth box 1127 + k.
int ParametricControlId(ParametricControl control);
// Empty for an id that is none of the page's controls.
std::optional<ParametricControl> DecodeParametricControl(int id);

// How a value box of the page is set up.
struct BoxSetup {
    double minimum;
    double maximum;
    double step;
    double initial;
    const char* format;
    int dragMode;  // 1 multiplies (frequencies), 0 adds
};
// Every role but OnOff.
BoxSetup ParametricBoxSetup(ParametricRole role);

// What the bandwidth box shows for a Q: its bandwidth, clamped to the box's range (the
// bandwidths of Q 32 and Q 0.5) and snapped to its step.
double BandwidthBoxForQ(double q);
// What the Q box takes for what the bandwidth box holds: the box's own clamp and snap of the
// bandwidth first, then its Q snapped to 0.1 and clamped to 0.5 .. 32.
double QBoxForBandwidth(double octaves);
