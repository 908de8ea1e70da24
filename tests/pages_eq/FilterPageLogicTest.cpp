// The filter pages' logic without widgets: the parametric page's ids and its Q and bandwidth
// boxes, the glides of the shelving and pass-filter pages, and the pass filters' slope rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "controls/ValueBoxMath.h"
#include "graph/ResponseMath.h"
#include "model/FilterDesign.h"
#include "pages_eq/GlideSettings.h"
#include "pages_eq/ParametricLogic.h"
#include "pages_eq/PassSlopeRules.h"

namespace {

TEST(ParametricControls, EveryIdNamesOneControlOfOneBand) {
    struct Case {
        int id;
        ParametricControl control;
    };
    const Case cases[] = {
        {1087, {1, ParametricRole::Gain}},       {1088, {1, ParametricRole::Frequency}},
        {1089, {1, ParametricRole::Q}},          {1114, {10, ParametricRole::Gain}},
        {1115, {10, ParametricRole::Frequency}}, {1116, {10, ParametricRole::Q}},
        {1118, {1, ParametricRole::OnOff}},      {1127, {10, ParametricRole::OnOff}},
        {1128, {1, ParametricRole::Bandwidth}},  {1137, {10, ParametricRole::Bandwidth}},
        {1093, {3, ParametricRole::Gain}},       {1120, {3, ParametricRole::OnOff}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(DecodeParametricControl(c.id), c.control);
        EXPECT_EQ(ParametricControlId(c.control), c.id);
    }
    for (int id : {1086, 1117, 1138, 0}) EXPECT_FALSE(DecodeParametricControl(id)) << id;
    // 50 ids, all distinct.
    std::vector<int> ids;
    for (int band = 1; band <= PARAMETRIC_BANDS; ++band) {
        for (ParametricRole role :
             {ParametricRole::Gain, ParametricRole::Frequency, ParametricRole::Q,
              ParametricRole::Bandwidth, ParametricRole::OnOff}) {
            const int id = ParametricControlId({band, role});
            EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << id;
            ids.push_back(id);
        }
    }
}

TEST(ParametricBoxes, BandwidthBoxSpansTheBandwidthsOfTheQRange) {
    const BoxSetup bw = ParametricBoxSetup(ParametricRole::Bandwidth);
    EXPECT_NEAR(bw.minimum, 0.045082386, 1e-9);
    EXPECT_NEAR(bw.maximum, 2.543106606, 1e-9);
    EXPECT_NEAR(bw.initial, 0.288060261, 1e-9);
    EXPECT_EQ(bw.step, 0.001);
    EXPECT_STREQ(bw.format, "%.02f");
    const BoxSetup frequency = ParametricBoxSetup(ParametricRole::Frequency);
    EXPECT_EQ(frequency.dragMode, 1);
    EXPECT_EQ(frequency.maximum, 19200.0);
    EXPECT_EQ(ParametricBoxSetup(ParametricRole::Gain).minimum, -40.0);
    EXPECT_EQ(ParametricBoxSetup(ParametricRole::Q).maximum, 32.0);
}

TEST(ParametricBoxes, QAndBandwidthFollowEachOther) {
    // Q 0.5 is the widest band: shown 2.54 octaves.
    EXPECT_EQ(FormatValue("%.02f", BandwidthBoxForQ(0.5)), "2.54");
    EXPECT_NEAR(BandwidthBoxForQ(5.0), 0.288, 1e-12);
    // One octave is Q = sqrt 2, which the Q box holds as 1.4.
    EXPECT_NEAR(BandwidthToQ(1.0), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(QBoxForBandwidth(1.0), 1.4, 1e-12);
    // Beyond the box's range the box clamps first: 3 octaves is held as 2.543, Q 0.5.
    EXPECT_NEAR(QBoxForBandwidth(3.0), 0.5, 1e-12);
    EXPECT_NEAR(QBoxForBandwidth(0.01), 32.0, 1e-12);
    // A Q of the box's grid survives the way there and back.
    for (double q : {0.5, 0.7, 1.4, 2.0, 5.0, 12.3, 32.0}) {
        EXPECT_NEAR(QBoxForBandwidth(BandwidthBoxForQ(q)), q, 1e-12) << q;
    }
}

template <class Setting>
std::vector<Setting> Frames(const Setting& from, const Setting& to) {
    std::vector<Setting> sent;
    GlideToward(
        from, [&] { return std::optional<Setting>(to); },
        [&](const Setting& step) { sent.push_back(step); });
    return sent;
}

TEST(GlideFrames, FrequencyRisesByAQuarterAStepUntilTheTarget) {
    const std::vector<ShelfSetting> sent = Frames(ShelfSetting{100, 0, 2}, {1000, 0, 2});
    ASSERT_EQ(sent.size(), 11u);
    for (std::size_t k = 0; k < 10; ++k) {
        EXPECT_NEAR(sent[k].frequency, 100.0 * std::pow(1.25, k + 1), 1e-9) << k;
    }
    EXPECT_EQ(sent[0].frequency, 125.0);
    EXPECT_EQ(sent[1].frequency, 156.25);
    EXPECT_EQ(sent.back().frequency, 1000.0);
    // And down again by the same ratio.
    const std::vector<ShelfSetting> down = Frames(ShelfSetting{1000, 0, 2}, {100, 0, 2});
    ASSERT_EQ(down.size(), 11u);
    EXPECT_EQ(down[0].frequency, 800.0);
    EXPECT_EQ(down.back().frequency, 100.0);
}

TEST(GlideFrames, GainMovesThreeDecibelsAStepAndTheSlopeWithTheFirst) {
    const std::vector<ShelfSetting> sent = Frames(ShelfSetting{400, -20, 1}, {400, 10, 2});
    ASSERT_EQ(sent.size(), 10u);
    for (std::size_t k = 0; k < sent.size(); ++k) {
        EXPECT_DOUBLE_EQ(sent[k].gain, -20.0 + 3.0 * static_cast<double>(k + 1)) << k;
        EXPECT_EQ(sent[k].order, 2) << k;
        EXPECT_EQ(sent[k].frequency, 400.0);
    }
    EXPECT_EQ(sent.back().gain, 10.0);
}

TEST(GlideFrames, TypeAndOrderOfAPassFilterComeAtOnce) {
    const std::vector<PassSetting> sent = Frames(PassSetting{0, 1, 50}, {2, 4, 100});
    ASSERT_EQ(sent.size(), 4u);  // 62.5, 78.125, 97.65625, 100
    EXPECT_EQ(sent[0], (PassSetting{2, 4, 62.5}));
    EXPECT_EQ(sent.back(), (PassSetting{2, 4, 100}));
    EXPECT_TRUE(Frames(PassSetting{1, 2, 80}, {1, 2, 80}).empty()) << "nothing to glide";
}

TEST(GlideFrames, AValueThatCannotBeSteppedFromGoesToTheTargetAtOnce) {
    // A ratio never leaves zero or a negative frequency; infinity never comes nearer.
    for (double from : {0.0, -50.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        const std::vector<ShelfSetting> sent = Frames(ShelfSetting{from, 0, 2}, {500, 0, 2});
        ASSERT_EQ(sent.size(), 1u) << from;
        EXPECT_EQ(sent[0].frequency, 500.0);
    }
    const double lowest = -std::numeric_limits<double>::infinity();
    const std::vector<ShelfSetting> sent = Frames(ShelfSetting{500, lowest, 2}, {500, 6, 2});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].gain, 6.0);
}

TEST(GlideFrames, EndsAfterABoundedNumberOfStepsAndFollowsAMovingTarget) {
    // A target that runs away faster than the glide: the glide still ends.
    double target = 100.0;
    int sends = 0;
    const int steps = GlideToward(
        ShelfSetting{100, 0, 2},
        [&] {
            target *= 2.0;
            return std::optional<ShelfSetting>({target, 0, 2});
        },
        [&](const ShelfSetting&) { ++sends; });
    EXPECT_EQ(steps, kGlideStepLimit);
    EXPECT_EQ(sends, kGlideStepLimit);
    // The longest glide over a box's range fits well inside the bound.
    EXPECT_LT(Frames(ShelfSetting{20, -30, 2}, {20000, 16, 1}).size(),
              static_cast<std::size_t>(kGlideStepLimit));
    // A target taken elsewhere ends the glide at once.
    int calls = 0;
    EXPECT_EQ(GlideToward(
                  ShelfSetting{100, 0, 2}, [] { return std::optional<ShelfSetting>(); },
                  [&](const ShelfSetting&) { ++calls; }),
              0);
    EXPECT_EQ(calls, 0);
    // A target that moves during the glide is followed from where the glide is.
    std::vector<ShelfSetting> sent;
    GlideToward(
        ShelfSetting{100, 0, 2},
        [&] {
            return std::optional<ShelfSetting>({sent.size() < 2 ? 1000.0 : 100.0, 0, 2});
        },
        [&](const ShelfSetting& step) { sent.push_back(step); });
    ASSERT_EQ(sent.size(), 4u);  // 125, 156.25, then back 125, 100
    EXPECT_EQ(sent[2].frequency, 125.0);
    EXPECT_EQ(sent[3].frequency, 100.0);
}

TEST(SlopeRules, EachTypeOffersItsSlopesAndRaisesTheOthers) {
    struct Case {
        int type;
        std::array<bool, 4> enabled;
        std::array<int, 4> allowed;  // for slope indices 0 .. 3
    };
    const Case cases[] = {
        {0, {true, true, true, true}, {0, 1, 2, 3}},    // Butterworth
        {1, {false, true, true, true}, {1, 1, 2, 3}},   // Bessel: 6 becomes 12
        {2, {false, true, false, true}, {1, 1, 3, 3}},  // Linkwitz-Riley: 6 -> 12, 18 -> 24
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(eqpass::EnabledSlopes(c.type), c.enabled);
        for (int s = 0; s < eqpass::PASS_SLOPES; ++s) {
            EXPECT_EQ(eqpass::AllowedSlope(c.type, s), c.allowed[static_cast<std::size_t>(s)]) << s;
            // What a rule allows is a slope the type offers.
            EXPECT_TRUE(c.enabled[static_cast<std::size_t>(eqpass::AllowedSlope(c.type, s))]) << s;
        }
    }
    // A type the page does not offer leaves the slope and all radios alone.
    EXPECT_EQ(eqpass::AllowedSlope(-1, 0), 0);
    EXPECT_EQ(eqpass::EnabledSlopes(7), (std::array<bool, 4>{true, true, true, true}));
}

}  // namespace
