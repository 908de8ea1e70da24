/*
 * Runs the glides, which move a filter from its present values to a target in bounded steps, with
 * lambdas in place of page and device. Each glide takes the start values, a function that gives
 * the target, one that sends a step and one that says whether to go on. The target is asked for
 * again during the glide, so it may move. Tests record what is sent and check step size, exact
 * arrival and the ways a glide ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "graph/ResponseMath.h"
#include "pages_xover/TrellGlide.h"

namespace {

// From 100 the steps are 125, 156.25 and so on, each a quarter up. The last is shortened to land
// on 1000 itself, hence the exact comparison there.
TEST(Glide, PassFilterStepsByAQuarterAndEndsExactly) {
    std::vector<PassValues> sent;
    GlidePass(
        {0, 2, 100.0},
        [] {
            return PassValues{2, 4, 1000.0};
        },
        [&](const PassValues& v) { sent.push_back(v); }, [] { return true; });
    ASSERT_GE(sent.size(), 3u);
    // Type and order go out with the first step.
    EXPECT_EQ(sent[0], (PassValues{2, 4, 125.0}));
    EXPECT_DOUBLE_EQ(sent[1].frequency, 156.25);
    EXPECT_EQ(sent.back().frequency, 1000.0);
    for (std::size_t k = 1; k < sent.size(); ++k) {
        EXPECT_LE(sent[k].frequency / sent[k - 1].frequency, 1.25 + 1e-12);
    }
}

// The start is rounded to one decimal: 399.96 becomes 400.0 and 0.04 becomes 0.0. Both then equal
// the target, so nothing is sent.
TEST(Glide, ShelfRoundsTheFunctionsValuesFirst) {
    int sends = 0;
    GlideShelf(
        {399.96, 0.04, 2},
        [] {
            return ShelfValues{400.0, 0.0, 2};
        },
        [&](const ShelfValues&) { ++sends; }, [] { return true; });
    EXPECT_EQ(sends, 0);
}

// The gains sent are -6, -3, 0 and 1; the last step is only 1 dB. The order changes with the first
// step.
TEST(Glide, ShelfGainMovesByThreeDecibelsAtMost) {
    std::vector<ShelfValues> sent;
    GlideShelf(
        {1000.0, -9.0, 1},
        [] {
            return ShelfValues{1000.0, 1.0, 2};
        },
        [&](const ShelfValues& v) { sent.push_back(v); }, [] { return true; });
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], (ShelfValues{1000.0, -6.0, 2}));
    EXPECT_EQ(sent[3], (ShelfValues{1000.0, 1.0, 2}));
}

// The first step goes up to 1250. By then the target is 1100, which lies within one step down, so
// the second step reaches it.
TEST(Glide, ATargetMovedDuringTheGlideIsFollowed) {
    std::vector<PassValues> sent;
    PassValues goal{0, 2, 2000.0};
    GlidePass(
        {0, 2, 1000.0}, [&] { return goal; },
        [&](const PassValues& v) {
            sent.push_back(v);
            goal.frequency = 1100.0;  // the user moves the box back
        },
        [] { return true; });
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].frequency, 1100.0);
}

TEST(Glide, StoppingEndsTheGlide) {
    int sends = 0;
    GlidePass(
        {0, 2, 20.0},
        [] {
            return PassValues{0, 2, 20000.0};
        },
        [&](const PassValues&) { ++sends; }, [&] { return sends < 3; });
    EXPECT_EQ(sends, 3);
}

// A stop well beyond any bounded glide, so that a glide that never ends fails instead of hanging.
constexpr std::size_t RUNAWAY = 10000;

// Multiplying by 1.25 leaves zero and infinity where they are, takes a negative value further from
// the target and keeps a NaN a NaN. Such a start must jump to the target in a single step.
TEST(Glide, AFrequencyARatioCannotStepFromGoesStraightToItsTarget) {
    for (const double start : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        std::vector<PassValues> passSent;
        GlidePass(
            {0, 2, start},
            [] {
                return PassValues{1, 4, 500.0};
            },
            [&](const PassValues& v) { passSent.push_back(v); },
            [&] { return passSent.size() < RUNAWAY; });
        ASSERT_EQ(passSent.size(), 1u) << start;
        EXPECT_EQ(passSent[0], (PassValues{1, 4, 500.0})) << start;

        std::vector<ShelfValues> shelfSent;
        GlideShelf(
            {start, 0.0, 1},
            [] {
                return ShelfValues{400.0, 0.0, 2};
            },
            [&](const ShelfValues& v) { shelfSent.push_back(v); },
            [&] { return shelfSent.size() < RUNAWAY; });
        ASSERT_EQ(shelfSent.size(), 1u) << start;
        EXPECT_EQ(shelfSent[0], (ShelfValues{400.0, 0.0, 2})) << start;
    }
    // A gain that is no number goes to its target at once as well.
    std::vector<ShelfValues> sent;
    GlideShelf(
        {400.0, std::nan(""), 2},
        [] {
            return ShelfValues{400.0, -6.0, 2};
        },
        [&](const ShelfValues& v) { sent.push_back(v); }, [&] { return sent.size() < RUNAWAY; });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].gain, -6.0);
}

TEST(Glide, AGlideEndsAfterABoundedNumberOfSteps) {
    // A target that moves away at every step is never met.
    std::size_t sends = 0;
    double goal = 1000.0;
    GlidePass(
        {0, 2, 100.0},
        [&] {
            // The target doubles at each request while a step gains a quarter at most, so only the
            // step limit can end this glide.
            goal *= 2.0;
            return PassValues{0, 2, goal};
        },
        [&](const PassValues&) { ++sends; }, [&] { return sends < RUNAWAY; });
    EXPECT_EQ(sends, static_cast<std::size_t>(kGlideStepLimit));
    // 20 Hz to 20 kHz, the widest range, ends well within the bound.
    sends = 0;
    GlidePass(
        {0, 2, 20.0},
        [] {
            return PassValues{0, 2, 20000.0};
        },
        [&](const PassValues&) { ++sends; }, [] { return true; });
    // The range is a factor of 1000; 1.25 to the power 30 is about 808, so the 31st step arrives.
    EXPECT_EQ(sends, 31u);
}

}  // namespace
