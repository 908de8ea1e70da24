// Gauss and Solve on known systems, and the walk-down of an over-limit band.
#include <gtest/gtest.h>

#include <cmath>

#include "graph/EQSolver.h"

namespace {

TEST(Gauss, SolvesASystemThatNeedsPivoting) {
    // A zero on the first diagonal entry: elimination without pivoting divides by zero.
    EqMatrix m{};
    m[0] = {};
    m[0][1] = 2.0;
    m[0][2] = 1.0;
    m[0][3] = 5.0;  // 2y + z = 5
    m[1][0] = 1.0;
    m[1][1] = 1.0;
    m[1][2] = 1.0;
    m[1][3] = 6.0;  // x + y + z = 6
    m[2][0] = 2.0;
    m[2][1] = 1.0;
    m[2][3] = 5.0;  // 2x + y = 5
    EqVector x{};
    ASSERT_TRUE(Gauss(m, 3, x));
    EXPECT_NEAR(x[0], 2.0, 1e-12);
    EXPECT_NEAR(x[1], 1.0, 1e-12);
    EXPECT_NEAR(x[2], 3.0, 1e-12);
}

TEST(Gauss, RefusesASingularSystem) {
    EqMatrix m{};
    m[0][0] = 1.0;
    m[0][1] = 2.0;
    m[0][2] = 3.0;
    m[1][0] = 2.0;
    m[1][1] = 4.0;
    m[1][2] = 6.0;
    EqVector x{};
    EXPECT_FALSE(Gauss(m, 2, x));
}

TEST(Gauss, SolvesAFullDiagonallyDominantSystem) {
    EqMatrix m{};
    EqVector expected{};
    for (std::size_t r = 0; r < kEqBands; ++r) expected[r] = std::sin(static_cast<double>(r));
    for (std::size_t r = 0; r < kEqBands; ++r) {
        double rhs = 0.0;
        for (std::size_t c = 0; c < kEqBands; ++c) {
            m[r][c] = r == c ? 4.0 : 1.0 / (1.0 + std::abs(static_cast<double>(r) - c));
            rhs += m[r][c] * expected[c];
        }
        m[r][kEqBands] = rhs;
    }
    EqVector x{};
    ASSERT_TRUE(Gauss(m, kEqBands, x));
    for (std::size_t r = 0; r < kEqBands; ++r) EXPECT_NEAR(x[r], expected[r], 1e-12) << r;
}

TEST(Sign, ZeroCountsAsPositive) {
    EXPECT_EQ(Sign(0.0), 1);
    EXPECT_EQ(Sign(2.5), 1);
    EXPECT_EQ(Sign(-1e-9), -1);
}

TEST(Solve, WalksAnIsolatedThirtyDecibelBandDownToTheLimit) {
    // All bands flat: each column is the forced 1 on the diagonal.
    const EqCentreLevels levels{};
    EqVector b{};
    b[7] = 30.0;
    b[20] = -18.0;
    EqVector x{};
    EqMatrix m{};
    ASSERT_TRUE(Solve(levels, b, x, kEqGainLimit, m));
    EXPECT_DOUBLE_EQ(b[7], 15.0);
    EXPECT_DOUBLE_EQ(x[7], 15.0);
    EXPECT_DOUBLE_EQ(b[20], -15.0);
    EXPECT_DOUBLE_EQ(x[20], -15.0);
    EXPECT_DOUBLE_EQ(b[0], 0.0);
}

TEST(Solve, MeetsTheTargetsThroughOverlappingBands) {
    // Each band reaches a quarter of its centre level into its neighbours.
    EqCentreLevels levels{};
    for (std::size_t c = 0; c < kEqBands; ++c) {
        levels[c][c] = 6.0;
        if (c > 0) levels[c][c - 1] = 1.5;
        if (c + 1 < kEqBands) levels[c][c + 1] = 1.5;
    }
    EqVector b{};
    for (std::size_t i = 10; i < 15; ++i) b[i] = 6.0;
    const EqVector wanted = b;
    EqVector x{};
    EqMatrix m{};
    ASSERT_TRUE(Solve(levels, b, x, kEqGainLimit, m));
    EXPECT_EQ(b, wanted);  // within the limit, nothing is adjusted
    for (std::size_t r = 0; r < kEqBands; ++r) {
        double sum = x[r];
        if (r > 0) sum += 0.25 * x[r - 1];
        if (r + 1 < kEqBands) sum += 0.25 * x[r + 1];
        EXPECT_NEAR(sum, wanted[r], 1e-9) << r;
    }
}

TEST(Solve, FailsOnASingularModelInsteadOfReturningNonFiniteGains) {
    // Every band reaches every centre equally: the system has no unique solution.
    EqCentreLevels levels;
    for (auto& column : levels) column.fill(-400.0);
    EqVector b{};
    b[3] = 5.0;
    EqVector x{};
    EqMatrix m{};
    EXPECT_FALSE(Solve(levels, b, x, kEqGainLimit, m));
}

}  // namespace
