#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/qt/ColorRef.h"

// The scales of the crossover meters and bar indicators as numbers: segment laws, zone
// colours, scale marks and the texts drawn. The widgets only turn these into pixels.

// The value of the segment after the one at v. Each law steps by the pitch of v's zone.
double LevelMeterNextStep(double v);    // 2.5 below -45, 1.5 below -15, 1.0 below -9, else 0.5
double GainMeterNextStep(double v);     // 1.0 below -40, 0.5 below -10, else 0.25
double RelMeterNextStep(double v);      // 0.25 below 1, 0.5 below 3, else 1.0
double BarIndicatorNextStep(double v);  // 0.5 below 9, 1.0 below 15, else 1.5
double ScaledBarNextStep(double v);     // 0.25 everywhere

using StepLaw = std::function<double(double)>;

// No scale has more segments; a range that would need more is cut there.
inline constexpr int MAX_METER_SEGMENTS = 4096;

// The segment values from `low` while v <= high.
std::vector<double> SegmentValues(double low, double high, const StepLaw& next);
// How many steps lead from `start` to the first value at or above `limit` (v < limit steps).
int StepsBelow(double start, double limit, const StepLaw& next);
// How many steps lead from `start` to the first value above `limit` (v <= limit steps).
int StepsAtOrBelow(double start, double limit, const StepLaw& next);

enum class SegmentShade { Dark = 0, Lit = 1, Peak = 2 };

// Orange from -3 dB up, yellow from -9, green below (level and gain meters).
ColorRef LevelSegmentColor(double v, SegmentShade shade);
// Orange from 0 up, yellow from -3, green below (meter relative to the limiter threshold).
ColorRef RelSegmentColor(double v, SegmentShade shade);

bool LevelMeterMajorMark(double v);
bool LevelMeterMinorMark(double v);
bool GainMeterMajorMark(double v);
bool GainMeterMinorMark(double v);
bool RelMeterMajorMark(double v);
bool RelMeterMinorMark(double v);
bool ScaledBarMajorMark(double v);
bool ScaledBarMinorMark(double v);

// A scale label: the magnitude without its sign, no decimals ("15" for -15 and +15).
std::string ScaleLabel(double v);
// A readout: the value with its sign, no decimals.
std::string ReadoutText(double v);

// The bar, peak and clip values a meter keeps.
struct MeterLevel {
    double bar = 0;
    double peak = 0;
    bool clip = false;

    friend bool operator==(const MeterLevel&, const MeterLevel&) = default;
};

// What a meter stores from (bar, peak, clip): both clamped into [low, high], the peak then
// raised to the bar shown before (`previousBar`) when it lies below it. A value that is not
// a number is taken as `low`.
MeterLevel ClampMeterLevel(double low, double high, double bar, double peak, bool clip,
                           double previousBar);
// What a bar indicator stores from v: -v clamped into [low, high] (a reduction given in
// negative dB shows as a positive bar); not a number is taken as `low`.
double ClampBarValue(double low, double high, double v);
