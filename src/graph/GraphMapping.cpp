#include "graph/GraphMapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graph/ResponseMath.h"

int GraphMapping::CurveX(std::size_t k) const {
    return ToPixel(GetResponseTables().log[k] * xscale + x0);
}

int GraphMapping::CurveY(Complex h) const {
    return ToPixel(static_cast<double>(ToPixel(LevelDb(h) * yscale)) + y0);
}

void GraphMapping::CurveYs(const ResponseArray& response,
                           std::array<int, kResponsePoints>& y) const {
    std::array<double, kResponsePoints> level;
    // LevelDb in passes: when every power is positive and finite (the usual case) its special
    // cases cannot apply, and only the logarithm is left per point.
    bool ordinary = true;
    for (std::size_t k = 0; k < kResponsePoints; ++k) {
        const Complex h = response[k];
        level[k] = h.real() * h.real() + h.imag() * h.imag();
        ordinary &= level[k] > 0.0 && level[k] <= std::numeric_limits<double>::max();
    }
    if (ordinary) {
        for (std::size_t k = 0; k < kResponsePoints; ++k) level[k] = std::log(level[k]);
        for (std::size_t k = 0; k < kResponsePoints; ++k)
            level[k] = std::clamp(kDbPerNeper * level[k], kLowestLevelDb, kHighestLevelDb);
    } else {
        for (std::size_t k = 0; k < kResponsePoints; ++k) level[k] = LevelDb(response[k]);
    }
    // Levels lie within +-400 dB: with a finite scale and origin that keep every such level
    // inside the pixel limit, ToPixel's NaN and range checks cannot change a value, and the
    // loop is plain truncation.
    const double reach = std::abs(kHighestLevelDb * yscale) + std::abs(y0) + 1.0;
    if (std::isfinite(reach) && reach < kPixelLimit) {
        for (std::size_t k = 0; k < kResponsePoints; ++k)
            y[k] = static_cast<int>(static_cast<double>(static_cast<int>(level[k] * yscale)) + y0);
        return;
    }
    for (std::size_t k = 0; k < kResponsePoints; ++k)
        y[k] = ToPixel(static_cast<double>(ToPixel(level[k] * yscale)) + y0);
}

int GraphMapping::HandleX(double frequency) const {
    // A frequency that is not positive and finite has no place on the axis: the left edge.
    if (!(frequency > 0.0) || !std::isfinite(frequency)) return ToPixel(x0);
    return ToPixel(
        static_cast<double>(ToPixel((std::log10(frequency) - std::log10(20.0)) * xscale)) + x0);
}

int GraphMapping::HandleY(double levelDb) const {
    if (std::isnan(levelDb)) levelDb = kLowestLevelDb;
    return ToPixel(levelDb * yscale + y0);
}

double GraphMapping::FrequencyAt(int x) const {
    return std::pow(10.0, std::log10(20.0) + (x - x0) / xscale);
}

double GraphMapping::LevelAt(int y) const { return (y - y0) / yscale; }

bool HandleHit(QPoint handle, QPoint point) {
    return point.x() >= handle.x() - 5 && point.x() < handle.x() + 5 &&
           point.y() >= handle.y() - 5 && point.y() < handle.y() + 5;
}
