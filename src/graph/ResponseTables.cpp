/*
 * Builds the grid of frequencies and z^-1 powers that the response code in ResponseMath.cpp reads,
 * so the cosines and sines are computed once and not for each curve.
 */
#include "graph/ResponseTables.h"

#include <cmath>
#include <numbers>

ResponseTables BuildResponseTables() {
    ResponseTables tables;
    const double ratio = std::pow(2.0, 1.0 / 3.0);
    const double log20 = std::log10(20.0);
    // n counts third octaves from 1 kHz, so f = 1000 * 2^(n / 3): n = -17 gives 19.686 Hz, and 340
    // steps of 0.05 later n = 0 gives 1 kHz.
    double n = -17.0;
    // The running sum passes 14.0 after exactly 620 additions; the index bound keeps the
    // arrays safe whatever the rounding.
    for (std::size_t k = 0; k < kResponsePoints && n <= 14.0; ++k, n += 0.05) {
        const double f = 1000.0 * std::pow(ratio, n);
        tables.frequency[k] = f;
        tables.log[k] = std::log10(f) - log20;
        const double omega = -2.0 * std::numbers::pi * f / kResponseSampleRate;
        const Complex z1(std::cos(omega), std::sin(omega));
        Complex power = z1;
        for (std::size_t i = 0; i < kDelayPowers; ++i) {
            tables.delay[k][i] = power;
            power *= z1;
        }
    }
    return tables;
}

const ResponseTables& GetResponseTables() {
    static const ResponseTables tables = BuildResponseTables();
    return tables;
}

void InitResponseTables(CSystem* /*system*/) { (void)GetResponseTables(); }
