/*
 * Maps the page's controls to ids and back, and converts between the two width boxes.
 * ParametricControlId and DecodeParametricControl must stay exact inverses, as the page numbers
 * its controls with one and reads reports with the other. The conversions take their limits from
 * the same constants as the box settings, so a computed value fits the box it is meant for.
 */
#include "pages_eq/ParametricLogic.h"

#include "controls/ValueBoxMath.h"
#include "model/FilterDesign.h"

namespace {
// Three blocks that must not overlap: 1087 to 1116 for the triples, 1118 to 1127 for the checks,
// 1128 to 1137 for the bandwidths. 1117 belongs to none.
constexpr int FIRST_GAIN_ID = 1087;
constexpr int FIRST_CHECK_ID = 1118;
constexpr int FIRST_BANDWIDTH_ID = 1128;
constexpr double Q_MIN = 0.5;
constexpr double Q_MAX = 32.0;
constexpr double Q_STEP = 0.1;
constexpr double BANDWIDTH_STEP = 0.001;
}  // namespace

int ParametricControlId(ParametricControl control) {
    // Band 3 has k = 2, so its gain, frequency and Q are 1093, 1094 and 1095.
    const int k = control.band - 1;
    switch (control.role) {
        case ParametricRole::Gain:
            return FIRST_GAIN_ID + 3 * k;
        case ParametricRole::Frequency:
            return FIRST_GAIN_ID + 3 * k + 1;
        case ParametricRole::Q:
            return FIRST_GAIN_ID + 3 * k + 2;
        case ParametricRole::OnOff:
            return FIRST_CHECK_ID + k;
        case ParametricRole::Bandwidth:
            return FIRST_BANDWIDTH_ID + k;
    }
    return 0;
}

std::optional<ParametricControl> DecodeParametricControl(int id) {
    if (id >= FIRST_GAIN_ID && id < FIRST_GAIN_ID + 3 * PARAMETRIC_BANDS) {
        const int offset = id - FIRST_GAIN_ID;
        // The order must match the offsets 0, 1, 2 in ParametricControlId. Id 1094 has offset 7: 7
        // / 3 + 1 is band 3 and 7 % 3 = 1 is Frequency.
        static constexpr ParametricRole roles[] = {ParametricRole::Gain, ParametricRole::Frequency,
                                                   ParametricRole::Q};
        return ParametricControl{offset / 3 + 1, roles[offset % 3]};
    }
    if (id >= FIRST_CHECK_ID && id < FIRST_CHECK_ID + PARAMETRIC_BANDS) {
        return ParametricControl{id - FIRST_CHECK_ID + 1, ParametricRole::OnOff};
    }
    if (id >= FIRST_BANDWIDTH_ID && id < FIRST_BANDWIDTH_ID + PARAMETRIC_BANDS) {
        return ParametricControl{id - FIRST_BANDWIDTH_ID + 1, ParametricRole::Bandwidth};
    }
    return std::nullopt;
}

BoxSetup ParametricBoxSetup(ParametricRole role) {
    switch (role) {
        case ParametricRole::Gain:
            return {-40.0, 15.0, 0.1, 1.0, "%.01f", 0};
        case ParametricRole::Frequency:
            return {20.0, 19200.0, 1.0, 30.0, "%.0f", 1};
        case ParametricRole::Q:
            return {Q_MIN, Q_MAX, Q_STEP, 5.0, "%.01f", 0};
        // A higher Q is a narrower band, so the largest Q gives the smallest bandwidth and the
        // bounds swap places below.
        case ParametricRole::Bandwidth:
        case ParametricRole::OnOff:
            break;
    }
    // The bandwidths of the Q box's bounds and of its initial Q.
    return {
        QToBandwidth(Q_MAX), QToBandwidth(Q_MIN), BANDWIDTH_STEP, QToBandwidth(5.0), "%.02f", 0};
}

double BandwidthBoxForQ(double q) {
    const BoxSetup box = ParametricBoxSetup(ParametricRole::Bandwidth);
    return ClampAndSnap(QToBandwidth(q), box.minimum, box.maximum, box.step);
}

double QBoxForBandwidth(double octaves) {
    const BoxSetup box = ParametricBoxSetup(ParametricRole::Bandwidth);
    const double held = ClampAndSnap(octaves, box.minimum, box.maximum, box.step);
    // The Q box keeps tenths, so neighbouring bandwidths can give the same Q, and converting back
    // need not return the bandwidth entered.
    return ClampAndSnap(BandwidthToQ(held), Q_MIN, Q_MAX, Q_STEP);
}
