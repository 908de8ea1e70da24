// The glide rule every glide uses: one step toward the target, and the glide that repeats it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

#include "graph/ResponseMath.h"
#include "support/ParamName.h"

namespace {

// Starting values from which no finite step can be counted; the cases that begin with them expect
// the target itself as the next value.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// A shelf-like setting: frequency, gain and a value that goes with the first step.
struct Shelf {
    double frequency = 0;
    double gain = 0;
    int order = 0;
    // Compares exactly, without a tolerance, so a test that uses it on the last step asks for the
    // target itself and not for a value close to it.
    bool operator==(const Shelf&) const = default;
};
// A pass-filter-like setting, without a gain.
struct Pass {
    int type = 0;
    double frequency = 0;
    bool operator==(const Pass&) const = default;
};

struct StepCase {
    const char* what;
    Shelf current;
    Shelf target;
    Shelf expected;
};

// GoogleTest finds this through the namespace of its argument, so it has to stay beside StepCase;
// a failing case is then shown by its words and not as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }

class GlideStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(GlideStep, MovesByAtMostTheRatioAndTheGainStep) {
    const StepCase& c = GetParam();
    const Shelf next = NextGlideStep(c.current, c.target);
    // A NaN compares unequal even to itself, so one that leaked from the start into the result
    // fails here.
    EXPECT_DOUBLE_EQ(next.frequency, c.expected.frequency);
    EXPECT_DOUBLE_EQ(next.gain, c.expected.gain);
    EXPECT_EQ(next.order, c.expected.order);
}

// The frequency is multiplied by at most 1.25 upward and by no less than 0.8 downward, the gain
// moves by at most 3 dB, and the order jumps at once. The three move independently: "both at once"
// gives 100 * 1.25 = 125, 0 - 3 = -3 and order 2 in a single step. A frequency that is not above
// zero or not finite has no ratio to step by, so the target is taken directly.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlideStep,
    ::testing::Values(
        StepCase{"up by a quarter", {100, 0, 2}, {1000, 0, 2}, {125, 0, 2}},
        StepCase{"down by a fifth", {1000, 0, 2}, {100, 0, 2}, {800, 0, 2}},
        StepCase{"within the ratio goes to the target", {1000, 0, 2}, {1200, 0, 2}, {1200, 0, 2}},
        StepCase{"exactly the ratio away", {1000, 0, 2}, {1250, 0, 2}, {1250, 0, 2}},
        StepCase{"gain up three decibels", {400, -20, 2}, {400, 10, 2}, {400, -17, 2}},
        StepCase{"gain down three decibels", {400, 10, 2}, {400, -20, 2}, {400, 7, 2}},
        StepCase{"gain within reach", {400, 0, 2}, {400, 2.5, 2}, {400, 2.5, 2}},
        StepCase{"both at once", {100, 0, 1}, {20000, -40, 2}, {125, -3, 2}},
        StepCase{"order with the first step", {400, 0, 1}, {400, 0, 2}, {400, 0, 2}},
        StepCase{"from zero hertz straight to the target", {0, 0, 2}, {500, 0, 2}, {500, 0, 2}},
        StepCase{"from a negative frequency", {-50, 0, 2}, {500, 0, 2}, {500, 0, 2}},
        StepCase{"from no number", {NaN, 0, 2}, {500, 0, 2}, {500, 0, 2}},
        StepCase{"from infinity", {INF, 0, 2}, {500, 0, 2}, {500, 0, 2}},
        StepCase{"toward zero hertz", {500, 0, 2}, {0, 0, 2}, {0, 0, 2}},
        StepCase{"gain from minus infinity", {500, -INF, 2}, {500, 6, 2}, {500, 6, 2}},
        StepCase{"gain from no number", {500, NaN, 2}, {500, -6, 2}, {500, -6, 2}}),
    NameByWhat());

// Every step a glide sends, toward a fixed target.
template <class Values>
std::vector<Values> Steps(const Values& from, const Values& to) {
    std::vector<Values> sent;
    // The send returns nothing here, so each step starts from the one just sent. Both lambdas hold
    // references, which works because the glide runs to its end inside this call.
    GlideToward(
        from, [&] { return std::optional<Values>(to); },
        [&](const Values& step) { sent.push_back(step); });
    return sent;
}

TEST(GlideToward, SendsEveryStepAndEndsExactlyOnTheTarget) {
    // 1.25 to the tenth power is about 9.31, so ten steps reach 931 Hz and the eleventh lands on
    // 1000. The gain arrives sooner, over -6, -3, 0 and 1.
    const std::vector<Shelf> sent = Steps(Shelf{100, -9, 1}, Shelf{1000, 1, 2});
    ASSERT_EQ(sent.size(), 11u);
    // Leaves out the last step, which is cut short at the target: the bare power would give about
    // 1164 Hz.
    for (std::size_t k = 0; k + 1 < sent.size(); ++k) {
        EXPECT_NEAR(sent[k].frequency, 100.0 * std::pow(1.25, static_cast<double>(k + 1)), 1e-9);
        EXPECT_EQ(sent[k].order, 2) << "the order goes with the first step";
    }
    EXPECT_EQ(sent[0].gain, -6.0);
    EXPECT_EQ(sent[2].gain, 0.0);
    EXPECT_EQ(sent[3].gain, 1.0);
    EXPECT_EQ(sent.back(), (Shelf{1000, 1, 2}));
    // A setting without a gain glides its frequency alone; the type goes at once.
    const std::vector<Pass> pass = Steps(Pass{0, 50}, Pass{2, 100});
    ASSERT_EQ(pass.size(), 4u);  // 62.5, 78.125, 97.65625, 100
    EXPECT_EQ(pass[0], (Pass{2, 62.5}));
    EXPECT_EQ(pass.back(), (Pass{2, 100}));
    EXPECT_TRUE(Steps(Pass{1, 80}, Pass{1, 80}).empty()) << "nothing to glide";
}

TEST(GlideToward, TheWidestRangeFitsWellInsideTheBound) {
    // A ratio of 1000 takes ln 1000 / ln 1.25 = 30.96 steps, rounded up to 31; downward it is the
    // same, as 0.8 is the inverse of 1.25.
    EXPECT_EQ(Steps(Pass{0, 20}, Pass{0, 20000}).size(), 31u);
    EXPECT_EQ(Steps(Pass{0, 20000}, Pass{0, 20}).size(), 31u);
    EXPECT_LT(Steps(Shelf{20, -40, 1}, Shelf{20000, 15, 2}).size(),
              static_cast<std::size_t>(kGlideStepLimit));
}

TEST(GlideToward, EndsAfterTheBoundWhenTheTargetKeepsRunningAway) {
    double goal = 100.0;
    int sends = 0;
    const auto runaway = [&] {
        // The target doubles before each step while the step gains only a quarter: 125 toward 200,
        // then 156.25 toward 400. Only the bound can end this glide.
        goal *= 2.0;
        return std::optional<Pass>({0, goal});
    };
    EXPECT_EQ(GlideToward(Pass{0, 100}, runaway, [&](const Pass&) { ++sends; }), kGlideStepLimit);
    EXPECT_EQ(sends, kGlideStepLimit);
    // A caller may set its own bound.
    sends = 0;
    EXPECT_EQ(GlideToward(
                  Pass{0, 100}, runaway, [&](const Pass&) { ++sends; }, 5),
              5);
    EXPECT_EQ(sends, 5);
}

TEST(GlideToward, NoTargetEndsTheGlideAndAMovedTargetIsFollowed) {
    int sends = 0;
    EXPECT_EQ(
        GlideToward(
            Pass{0, 100}, [] { return std::optional<Pass>(); }, [&](const Pass&) { ++sends; }),
        0);
    EXPECT_EQ(sends, 0);
    // The target is asked for before every step: the user moves the box back mid-glide.
    std::vector<Pass> sent;
    GlideToward(
        Pass{0, 100},
        [&] {
            return std::optional<Pass>({0, sent.size() < 2 ? 1000.0 : 100.0});
        },
        [&](const Pass& step) { sent.push_back(step); });
    ASSERT_EQ(sent.size(), 4u);  // 125, 156.25, then back 125, 100
    EXPECT_EQ(sent[2].frequency, 125.0);
    EXPECT_EQ(sent[3].frequency, 100.0);
}

TEST(GlideToward, GoesOnFromWhatTheFilterHoldsAndEndsWhenItNoLongerMoves) {
    // A filter that keeps whole hertz and stops at 700 Hz: the glide steps from what it holds.
    std::vector<double> written;
    const int steps = GlideToward(
        Pass{0, 100},
        [] {
            return std::optional<Pass>({0, 1000});
        },
        [&](const Pass& step) {
            written.push_back(step.frequency);
            // The returned setting, not the step, is where the next step starts: 156 * 1.25 = 195,
            // where 156.25 would have given 195.3125.
            return Pass{step.type, std::min(std::round(step.frequency), 700.0)};
        });
    // 125, 156.25 -> 156, 195 -> 195, 243.75 -> 244, 305, 381.25 -> 381, 476.25 -> 476,
    // 595, 743.75 -> 700, then 875 -> 700 again: no movement, the glide ends.
    const std::vector<double> expected{125,    156.25, 195, 243.75, 305,
                                       381.25, 476.25, 595, 743.75, 875};
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_DOUBLE_EQ(written[k], expected[k]) << k;
    // The last write, which moved nothing, is counted too.
    EXPECT_EQ(steps, static_cast<int>(expected.size()));
}

}  // namespace
