#include "graph/EQSolver.h"

#include <cmath>
#include <utility>

int Sign(double value) { return value < 0.0 ? -1 : 1; }

bool Gauss(EqMatrix& m, std::size_t n, EqVector& x) {
    if (n == 0 || n > kEqBands) return false;
    for (std::size_t k = 0; k < n; ++k) {
        // Partial pivoting: the largest remaining entry of the column, so that a small or zero
        // diagonal entry never divides the rows below.
        std::size_t pivot = k;
        for (std::size_t r = k + 1; r < n; ++r)
            if (std::abs(m[r][k]) > std::abs(m[pivot][k])) pivot = r;
        if (!(std::abs(m[pivot][k]) > 0.0) || !std::isfinite(m[pivot][k])) return false;
        if (pivot != k) std::swap(m[pivot], m[k]);
        for (std::size_t r = k + 1; r < n; ++r) {
            const double factor = m[r][k] / m[k][k];
            if (factor == 0.0) continue;
            for (std::size_t c = k; c <= n; ++c) m[r][c] -= factor * m[k][c];
        }
    }
    for (std::size_t i = n; i-- > 0;) {
        double sum = m[i][n];
        for (std::size_t j = i + 1; j < n; ++j) sum -= m[i][j] * x[j];
        x[i] = sum / m[i][i];
        if (!std::isfinite(x[i])) return false;
    }
    return true;
}

bool Solve(const EqCentreLevels& levels, EqVector& b, EqVector& x, double limit, EqMatrix& m) {
    for (int round = 0; round < kEqMaxSolveRounds; ++round) {
        for (std::size_t c = 0; c < kEqBands; ++c) {
            const double own = levels[c][c];
            const double scale = (own == 0.0 || std::abs(own) < 1e-6) ? 1.0 : 1.0 / own;
            for (std::size_t r = 0; r < kEqBands; ++r) m[r][c] = scale * levels[c][r];
        }
        for (std::size_t r = 0; r < kEqBands; ++r) {
            m[r][kEqBands] = b[r];
            m[r][r] = 1.0;
        }
        if (!Gauss(m, kEqBands, x)) return false;
        std::size_t largest = 0;
        for (std::size_t i = 1; i < kEqBands; ++i)
            if (std::abs(x[i]) > std::abs(x[largest])) largest = i;
        if (!(std::abs(x[largest]) > limit)) return true;
        b[largest] -= Sign(x[largest]) * kEqSolverStep;
    }
    return false;
}
