#include "graph/EQSolver.h"

#include <cmath>
#include <utility>

int Sign(double value) { return value < 0.0 ? -1 : 1; }

namespace {

using Pivots = std::array<std::size_t, kEqBands>;

// LU factors of the first n columns of m in place, with partial pivoting: the largest remaining
// entry of each column, so that a small or zero diagonal entry never divides the rows below.
// The multipliers go where the eliminated entries were; pivots[k] is the row swapped into k.
bool Factor(EqMatrix& m, std::size_t n, Pivots& pivots) {
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t pivot = k;
        for (std::size_t r = k + 1; r < n; ++r)
            if (std::abs(m[r][k]) > std::abs(m[pivot][k])) pivot = r;
        if (!(std::abs(m[pivot][k]) > 0.0) || !std::isfinite(m[pivot][k])) return false;
        pivots[k] = pivot;
        if (pivot != k) std::swap(m[pivot], m[k]);
        for (std::size_t r = k + 1; r < n; ++r) {
            const double factor = m[r][k] / m[k][k];
            m[r][k] = factor;
            if (factor == 0.0) continue;
            for (std::size_t c = k + 1; c < n; ++c) m[r][c] -= factor * m[k][c];
        }
    }
    return true;
}

// x from the factors and a right-hand side. False when x is not finite.
bool Substitute(const EqMatrix& m, std::size_t n, const Pivots& pivots, EqVector rhs, EqVector& x) {
    // The swaps moved whole rows, multipliers included, so P m = L U: permute first, then
    // forward substitution with L.
    for (std::size_t k = 0; k < n; ++k)
        if (pivots[k] != k) std::swap(rhs[k], rhs[pivots[k]]);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t r = k + 1; r < n; ++r) rhs[r] -= m[r][k] * rhs[k];
    for (std::size_t i = n; i-- > 0;) {
        double sum = rhs[i];
        for (std::size_t j = i + 1; j < n; ++j) sum -= m[i][j] * x[j];
        x[i] = sum / m[i][i];
        if (!std::isfinite(x[i])) return false;
    }
    return true;
}

}  // namespace

bool Gauss(EqMatrix& m, std::size_t n, EqVector& x) {
    if (n == 0 || n > kEqBands) return false;
    EqVector rhs{};
    for (std::size_t r = 0; r < n; ++r) rhs[r] = m[r][n];
    Pivots pivots{};
    return Factor(m, n, pivots) && Substitute(m, n, pivots, rhs, x);
}

bool Solve(const EqCentreLevels& levels, EqVector& b, EqVector& x, double limit, EqMatrix& m) {
    for (std::size_t c = 0; c < kEqBands; ++c) {
        const double own = levels[c][c];
        const double scale = (own == 0.0 || std::abs(own) < 1e-6) ? 1.0 : 1.0 / own;
        for (std::size_t r = 0; r < kEqBands; ++r) m[r][c] = scale * levels[c][r];
    }
    for (std::size_t r = 0; r < kEqBands; ++r) {
        m[r][kEqBands] = b[r];
        m[r][r] = 1.0;
    }
    // Only the targets change from round to round: the matrix is factored once and each round
    // costs one substitution.
    Pivots pivots{};
    if (!Factor(m, kEqBands, pivots)) return false;
    for (int round = 0; round < kEqMaxSolveRounds; ++round) {
        if (!Substitute(m, kEqBands, pivots, b, x)) return false;
        std::size_t largest = 0;
        for (std::size_t i = 1; i < kEqBands; ++i)
            if (std::abs(x[i]) > std::abs(x[largest])) largest = i;
        if (!(std::abs(x[largest]) > limit)) return true;
        b[largest] -= Sign(x[largest]) * kEqSolverStep;
    }
    return false;
}
