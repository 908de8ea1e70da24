/*
 * Computes single glide steps, each from the current and target values alone: from 100 Hz toward
 * 200 Hz the steps give 125, 156.25, about 195.3 and then 200.
 */
#include "pages_eq/GlideSteps.h"

#include <cmath>

#include "graph/ResponseMath.h"

double GlideFrequency(double target, double current) {
    // Written as negations so that a NaN target, for which every comparison is false, is also
    // returned unstepped.
    if (!std::isfinite(current) || !(current > 0.0) || !(target > 0.0)) return target;
    return StepRatioLimited(target, current, GLIDE_FREQUENCY_RATIO);
}

double GlideGain(double target, double current) {
    if (!std::isfinite(current) || !std::isfinite(target)) return target;
    return StepDifferenceLimited(target, current, GLIDE_GAIN_STEP);
}

ShelfSetting NextGlideStep(const ShelfSetting& current, const ShelfSetting& target) {
    return {GlideFrequency(target.frequency, current.frequency),
            GlideGain(target.gain, current.gain), target.order};
}

PassSetting NextGlideStep(const PassSetting& current, const PassSetting& target) {
    return {target.type, target.order, GlideFrequency(target.frequency, current.frequency)};
}
