/*
 * Checks which function blocks a copy gathers and which ones a paste writes on input and output
 * strips, purely as plans, with no page or device involved. The two parameterised suites hand the
 * paste planners a clip kind, an element count and a set of locks, and compare the steps that come
 * back. The CopyPlans tests check the copy side, then feed its kind and element count into the
 * paste planners, so both sides must agree on the order and length of a clip.
 */
#include <gtest/gtest.h>

#include <set>

#include "model/xover/TrellOwnerLocks.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/strips/StripClipboard.h"
#include "support/ParamName.h"

namespace {

using namespace xo;

// Locks of one channel as a test states them.
struct Locks {
    std::set<int> items;
    std::set<int> bands;
    std::set<int> functions;

    // The three lambdas capture this, so a view is good only while its Locks object lives. Passing
    // `Locks{}.View()` straight to a planner works because the temporary lasts until the end of
    // the full expression.
    PasteLocks View() const {
        return {[this](int item) { return items.count(item) != 0; },
                [this](int band) { return bands.count(band) != 0; },
                [this](int id) { return functions.count(id) != 0; }};
    }
};

// Keeps the function ids in step order and drops the element index, so the output cases check
// which blocks are written and in what order, but not which clip element each one takes.
std::vector<int> Targets(const std::vector<PasteStep>& steps) {
    std::vector<int> ids;
    for (const PasteStep& step : steps) ids.push_back(step.functionId);
    return ids;
}

// An expected step pairs the index of a clip element with the function id it is written to: {2, 3}
// puts the third element on function 3.
struct InputCase {
    const char* what;
    int kind;
    std::size_t elements;
    // The nested braces fill items, bands and functions in that order. Bands count from 0 while
    // the band function ids count from 1, so locking "bands 2 and 7" is written {1, 6}.
    Locks locks;
    std::vector<PasteStep> steps;
};
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.what; }

class InputPaste : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputPaste, WritesExactlyTheUnlockedBlocks) {
    const InputCase& c = GetParam();
    // Compares the whole vector, so a missing, extra or reordered step fails the case.
    EXPECT_EQ(InputPastePlan(c.kind, c.elements, c.locks.View()), c.steps) << c.what;
}

// A locked block is skipped without closing the gap: with bands 2 and 7 locked, elements 1 and 6
// drop out and the others keep their own index and target. In the locked whole-input case two
// items and two bands go, so 13 elements give 9 steps. Ten PE elements stop at the eight bands, a
// delay lock does not hold back the equaliser, and the output kinds give no step at all on an
// input.
INSTANTIATE_TEST_SUITE_P(
    Kinds, InputPaste,
    ::testing::Values(
        InputCase{"delay", CLIP_XO_INPUT_DELAY, 1, {}, {{0, FUNC_DELAY}}},
        InputCase{"locked delay", CLIP_XO_INPUT_DELAY, 1, {{LOCK_DELAY}, {}, {}}, {}},
        InputCase{"equaliser", CLIP_XO_EQ, 1, {{LOCK_DELAY}, {}, {}}, {{0, FUNC_GRAPHIC_EQ}}},
        InputCase{"PEs with bands 2 and 7 locked",
                  CLIP_XO_PARAMETRIC,
                  8,
                  {{}, {1, 6}, {}},
                  {{0, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {7, 8}}},
        InputCase{"a PE list longer than the bands",
                  CLIP_XO_PARAMETRIC,
                  10,
                  {},
                  {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}},
        InputCase{"shelving with treble locked",
                  CLIP_XO_SHELVING,
                  2,
                  {{LOCK_TREBLE}, {}, {}},
                  {{0, FUNC_BASS}}},
        InputCase{"gain", CLIP_XO_GAIN, 1, {}, {{0, FUNC_GAIN}}},
        InputCase{"locked gain", CLIP_XO_GAIN, 1, {{LOCK_GAIN}, {}, {}}, {}},
        InputCase{"whole input, nothing locked",
                  CLIP_XO_INPUT_CHANNEL,
                  13,
                  {},
                  {{0, FUNC_DELAY},
                   {1, FUNC_GRAPHIC_EQ},
                   {2, 1},
                   {3, 2},
                   {4, 3},
                   {5, 4},
                   {6, 5},
                   {7, 6},
                   {8, 7},
                   {9, 8},
                   {10, FUNC_BASS},
                   {11, FUNC_TREBLE},
                   {12, FUNC_GAIN}}},
        InputCase{"whole input skips exactly its locked blocks",
                  CLIP_XO_INPUT_CHANNEL,
                  13,
                  {{LOCK_EQ, LOCK_BASS}, {0, 4}, {}},
                  {{0, FUNC_DELAY},
                   {3, 2},
                   {4, 3},
                   {5, 4},
                   {7, 6},
                   {8, 7},
                   {9, 8},
                   {11, FUNC_TREBLE},
                   {12, FUNC_GAIN}}},
        InputCase{"an output's whole channel", CLIP_XO_OUTPUT_CHANNEL, 17, {}, {}},
        InputCase{"an output's high-pass", CLIP_XO_HIGH_PASS, 1, {}, {}}),
    NameByWhat());

// Unlike an input case, this also names the block the paste is aimed at, since a clip may be
// dropped on a block that does not take its kind.
struct OutputCase {
    const char* what;
    int kind;
    int block;
    std::size_t elements;
    Locks locks;
    std::vector<int> targets;
};
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.what; }

class OutputPaste : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputPaste, WritesExactlyTheUnlockedBlocks) {
    const OutputCase& c = GetParam();
    EXPECT_EQ(Targets(OutputPastePlan(c.kind, c.block, c.elements, c.locks.View())), c.targets)
        << c.what;
}

// Kind and block must fit together: a high-pass clip writes onto block 3 and gives nothing on
// block 4. LOCK_DELAY stops the output delay but leaves the align delay writable. The whole-output
// case locks through function ids instead of items and bands; four locked ids leave 13 of the 17
// targets. A list of only 3 elements fills the first three targets of the channel order and stops
// there.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OutputPaste,
    ::testing::Values(
        OutputCase{"high-pass onto Hp", CLIP_XO_HIGH_PASS, 3, 1, {}, {FUNC_HIGH_PASS}},
        OutputCase{
            "high-pass onto a locked Hp", CLIP_XO_HIGH_PASS, 3, 1, {{LOCK_HIGH_PASS}, {}, {}}, {}},
        OutputCase{"high-pass onto Lp", CLIP_XO_HIGH_PASS, 4, 1, {}, {}},
        OutputCase{
            "align delay", CLIP_XO_ALIGN_DELAY, 2, 1, {{LOCK_DELAY}, {}, {}}, {FUNC_ALIGN_DELAY}},
        OutputCase{
            "output delay with its lock", CLIP_XO_OUTPUT_DELAY, 1, 1, {{LOCK_DELAY}, {}, {}}, {}},
        OutputCase{"polarity", CLIP_XO_POLARITY, 8, 1, {}, {FUNC_POLARITY}},
        OutputCase{"limiter with its lock", CLIP_XO_LIMITER, 9, 1, {{LOCK_LIMITER}, {}, {}}, {}},
        OutputCase{"an input's gain onto Gain", CLIP_XO_GAIN, 7, 1, {}, {FUNC_GAIN}},
        OutputCase{"shelving with bass locked",
                   CLIP_XO_SHELVING,
                   5,
                   2,
                   {{LOCK_BASS}, {}, {}},
                   {FUNC_TREBLE}},
        OutputCase{"PEs with band 1 locked",
                   CLIP_XO_PARAMETRIC,
                   6,
                   8,
                   {{}, {0}, {}},
                   {2, 3, 4, 5, 6, 7, 8}},
        OutputCase{"whole output skips exactly its locked blocks",
                   CLIP_XO_OUTPUT_CHANNEL,
                   11,
                   17,
                   {{}, {}, {FUNC_ALIGN_DELAY, 4, FUNC_TREBLE, FUNC_POLARITY}},
                   {FUNC_DELAY, FUNC_HIGH_PASS, FUNC_LOW_PASS, 1, 2, 3, 5, 6, 7, 8, FUNC_BASS,
                    FUNC_GAIN, FUNC_LIMITER}},
        OutputCase{"a short whole-output list",
                   CLIP_XO_OUTPUT_CHANNEL,
                   11,
                   3,
                   {},
                   {FUNC_DELAY, FUNC_ALIGN_DELAY, FUNC_HIGH_PASS}},
        OutputCase{"an input's whole channel", CLIP_XO_INPUT_CHANNEL, 11, 13, {}, {}}),
    NameByWhat());

TEST(CopyPlans, WholeChannelsCopyEveryBlockInTheirOrder) {
    const std::optional<CopyPlan> input = InputCopyPlan(BLOCK_WHOLE_CHANNEL);
    // Has to be an ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(input);
    EXPECT_EQ(input->kind, CLIP_XO_INPUT_CHANNEL);
    EXPECT_STREQ(input->name, "XO Input");
    std::vector<int> ids;
    for (const ClipElementPlan& e : input->elements) ids.push_back(e.functionId);
    // Written as literal numbers, so this pins the id values and their order, where the paste
    // tables above mostly use the named constants.
    EXPECT_EQ(ids, (std::vector<int>{21, 0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 17}));
    EXPECT_EQ(input->elements.front().kind, CLIP_XO_INPUT_DELAY);
    EXPECT_EQ(input->elements.back().kind, CLIP_XO_GAIN);

    // Block 11 is the whole output channel here, as in the paste cases above.
    const std::optional<CopyPlan> output = OutputCopyPlan(11);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->kind, CLIP_XO_OUTPUT_CHANNEL);
    ids.clear();
    for (const ClipElementPlan& e : output->elements) {
        ids.push_back(e.functionId);
        // Elements of a whole output all carry the one kind CLIP_FUNCTION, whereas the first and
        // last elements of a whole input carry the kinds of their own blocks.
        EXPECT_EQ(e.kind, CLIP_FUNCTION);
    }
    EXPECT_EQ(ids, (std::vector<int>{21, 26, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 17, 16, 27}));
    // What a paste of a whole channel expects is what its copy makes.
    EXPECT_EQ(InputPastePlan(input->kind, input->elements.size(), Locks{}.View()).size(),
              input->elements.size());
    EXPECT_EQ(OutputPastePlan(output->kind, 11, output->elements.size(), Locks{}.View()).size(),
              output->elements.size());
}

// Marks the edges of the valid block numbers: outputs copy for 1 to 9 and 11 but not 10 or 15, and
// inputs copy for 1 to 5 but not 0 or 6.
TEST(CopyPlans, MuteAndUnknownBlocksCopyNothing) {
    EXPECT_FALSE(OutputCopyPlan(10));
    EXPECT_FALSE(OutputCopyPlan(15));
    EXPECT_FALSE(InputCopyPlan(6));
    EXPECT_FALSE(InputCopyPlan(0));
}

TEST(CopyPlans, SingleBlocksPasteBackOntoTheirOwnBlock) {
    for (int block = 1; block <= 9; ++block) {
        const std::optional<CopyPlan> plan = OutputCopyPlan(block);
        ASSERT_TRUE(plan) << block;
        // With nothing locked, a list plan pastes one step per element; a plan that is no list
        // pastes exactly one step, however many elements it holds.
        EXPECT_EQ(OutputPastePlan(plan->kind, block, plan->elements.size(), Locks{}.View()).size(),
                  plan->list ? plan->elements.size() : 1u)
            << block;
    }
    for (int block = 1; block <= 5; ++block) {
        const std::optional<CopyPlan> plan = InputCopyPlan(block);
        ASSERT_TRUE(plan) << block;
        // The input planner takes no block number, so the clip kind alone decides the targets.
        EXPECT_EQ(InputPastePlan(plan->kind, plan->elements.size(), Locks{}.View()).size(),
                  plan->elements.size())
            << block;
    }
}

}  // namespace
