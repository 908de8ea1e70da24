// The equaliser block diagram's arithmetic: route colours, live data, input and source
// choices, status words and the guest's controls.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "pages_eq/CompressorLogic.h"
#include "pages_eq/SynopticLogic.h"
#include "platform/MemBlock.h"

namespace {

using namespace eqsyn;

// Checks the diagram's calculations on plain values, with no page or device behind them. Rows of
// RouteCase run through one parameterised test of RouteColoursOf, and the live data tests share
// the block that Reply builds and change single words of it. A row lists only the figures it is
// about, and the input switches are checked for all rows.
struct RouteCase {
    const char* name;
    RouteState state;
    std::map<int, ColorRef> figures;  // the figures the case is about
    ColorRef sourceLine;
};
// Makes a failing case show its name instead of a dump of its bytes.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class RouteColourTable : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteColourTable, FiguresTakeTheirColours) {
    const RouteCase& c = GetParam();
    const RouteColours colours = RouteColoursOf(c.state);
    for (const auto& [figure, colour] : c.figures) {
        // at() checks the range, so a wrong figure number in a row fails the test instead of
        // reading past the end.
        EXPECT_EQ(colours.figures.at(static_cast<std::size_t>(figure)), colour)
            << "figure " << figure;
    }
    EXPECT_EQ(colours.sourceLine, c.sourceLine);
    // The input switches are never lit.
    for (int k = 26; k <= 31; ++k) EXPECT_EQ(colours.figures.at(static_cast<std::size_t>(k)), GREY);
}

// Leaves noise, mutes and the AES option at RouteState's own defaults; With sets those.
RouteState State(int mode, int input, int source = SOURCE_SIDE, std::uint32_t link = 0) {
    RouteState s;
    s.mode = mode;
    s.input = input;
    s.source = source;
    s.link = link;
    return s;
}
// Works on a copy and returns it, so it can wrap State inside the table.
RouteState With(RouteState s, bool noise, bool mute1, bool mute2, bool aes) {
    s.noise = noise;
    s.mute1 = mute1;
    s.mute2 = mute2;
    s.aesOption = aes;
    return s;
}

// Mode 0 edits the first channel, 1 the second, 2 both. Figures 14 and 15 belong to the first and
// second channel, and 19 follows what still sounds: with mode 2 and only the first muted, 14 is
// red while 15 and 19 stay green; with both muted, 19 turns red too. The link word has bit 0 for
// the first channel and bit 1 for the second, so link 2 in mode 0 leaves the source line grey,
// while in mode 1 it lights it. Running noise overrides the muting and source colours shown here.
const RouteCase ROUTE_CASES[] = {
    {"FirstChannelMainInput",
     State(0, INPUT_MAIN),
     {{9, GREEN},
      {11, GREEN},
      {10, GREY},
      {12, GREY},
      {13, GREEN},
      {14, GREEN},
      {15, GREY},
      {18, GREEN},
      {19, GREEN},
      {23, GREY},
      {1, GREY},
      {20, GREY},
      {34, GREY}},
     GREY},
    {"SecondChannelMainInput",
     State(1, INPUT_MAIN),
     {{9, GREY}, {10, GREEN}, {14, GREY}, {15, GREEN}, {17, GREEN}, {33, GREEN}, {19, GREEN}},
     GREY},
    {"LinkedMuteOneSplitsOnTheSecond",
     With(State(2, INPUT_MAIN), false, true, false, true),
     {{14, RED}, {32, RED}, {15, GREEN}, {19, GREEN}, {22, GREEN}, {34, GREEN}, {20, GREEN}},
     GREY},
    {"LinkedBothMuted",
     With(State(2, INPUT_MAIN), false, true, true, true),
     {{14, RED}, {15, RED}, {19, RED}, {22, RED}, {21, GREEN}},
     GREY},
    {"FirstChannelMutedSplitsRed",
     With(State(0, INPUT_MAIN), false, true, false, false),
     {{14, RED}, {19, RED}, {15, GREY}, {20, GREY}},
     GREY},
    {"AesInput",
     State(0, INPUT_AES),
     {{23, GREEN}, {24, GREEN}, {25, GREEN}, {9, GREY}, {13, GREY}, {1, GREY}},
     GREY},
    {"MicrophoneOnTheFirstChannel",
     State(0, INPUT_MIC_SIDE, SOURCE_MIC, 1),
     {{0, GREEN}, {1, GREEN}, {2, GREEN}, {3, GREEN}, {4, GREY}, {8, GREY}, {13, GREY}},
     GREEN},
    {"SideOnTheSecondChannel",
     State(1, INPUT_MIC_SIDE, SOURCE_SIDE, 2),
     {{0, GREY}, {4, GREY}, {6, GREY}, {5, GREEN}, {7, GREEN}, {8, GREEN}, {1, GREEN}},
     GREEN},
    {"SideLinked",
     State(2, INPUT_MIC_SIDE, SOURCE_SIDE, 3),
     {{4, GREEN}, {5, GREEN}, {6, GREEN}, {7, GREEN}, {8, GREEN}},
     GREEN},
    {"NeitherSourceLeavesThePathGrey",
     State(0, INPUT_MIC_SIDE, SOURCE_NONE, 1),
     {{0, GREY}, {4, GREY}, {8, GREY}, {1, GREEN}},
     GREEN},
    {"LinkOfTheOtherChannelDoesNotLightTheSourceLine",
     State(0, INPUT_MAIN, SOURCE_SIDE, 2),
     {{13, GREEN}},
     GREY},
    {"PinkNoiseLightsThePathPinkAndGreysTheRoutes",
     With(State(0, INPUT_MIC_SIDE, SOURCE_MIC, 1), true, false, false, true),
     {{18, PINK}, {14, PINK}, {19, PINK}, {20, PINK}, {0, GREY}, {1, GREY}},
     GREY},
};

INSTANTIATE_TEST_SUITE_P(Cases, RouteColourTable, ::testing::ValuesIn(ROUTE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SynopticLogic, TheInputLineIsGreenUnlessThePinkNoiseRuns) {
    EXPECT_EQ(RouteColoursOf(State(0, INPUT_MAIN)).inputLine, GREEN);
    EXPECT_EQ(RouteColoursOf(With(State(0, INPUT_MAIN), true, false, false, false)).inputLine,
              GREY);
}

// Builds a reply with a different value in nearly every place, so that a mixed-up word shows. The
// second channel's words lie 40 after the first's: 5 and 45, 41 and 81, 43 and 83. Meter words
// count 0.625 dB each, so -16 is -10 dB. Compressor words count 1/256 dB, so -512 is -2 dB.
// Limiter words are linear.
MemBlock Reply() {
    MemBlock reply(172);
    // Going through int16 keeps the sign as two's complement: -16 is stored as 0xFFF0.
    const auto set = [&](std::size_t w, int v) {
        reply.SetWord(w, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    };
    set(5, -16);   // -10 dB
    set(9, -8);    // -5 dB
    set(45, -32);  // -20 dB
    set(49, -1);   // -0.625 -> -0.6
    set(6, -48);
    set(10, -40);
    set(46, -24);
    set(50, -16);
    set(41, -512);  // -2 dB
    set(42, -1280);
    set(81, -768);
    set(82, -256);
    reply.SetWord(43, 32767);  // 0 dB
    reply.SetWord(83, 16384);  // -6.0 dB
    return reply;
}

TEST(SynopticLogic, LiveDataIsScaledRoundedAndMutedOutputsDropToTheBottom) {
    const LiveLevels l = ParseLiveData(Reply(), true, false);
    // The order is words 5, 9, 45, 49: two bars of the first channel, then two of the second. The
    // last one, -0.625, is rounded to one decimal.
    EXPECT_EQ(l.input, (std::array<double, 4>{-10.0, -5.0, -20.0, -0.6}));
    // The muted first channel's output sits below the meter's range; the input still moves.
    EXPECT_EQ(l.output, (std::array<double, 4>{-100.0, -100.0, -15.0, -10.0}));
    EXPECT_DOUBLE_EQ(l.compressor[0][0], -2.0);
    EXPECT_DOUBLE_EQ(l.compressor[0][1], -5.0);
    EXPECT_DOUBLE_EQ(l.compressor[1][0], -3.0);
    EXPECT_DOUBLE_EQ(l.limiter[0], 0.0);
    // 16384 is half of full scale: 20 * log10(0.5) is -6.02, rounded to -6.0.
    EXPECT_DOUBLE_EQ(l.limiter[1], -6.0);
    const LiveLevels unmuted = ParseLiveData(Reply(), false, false);
    // Word 6 holds -48, and -48 * 0.625 is -30: without the mute the real level comes through.
    EXPECT_DOUBLE_EQ(unmuted.output[0], -30.0);
}

// Zero has no logarithm, so the floor value stands in for it.
TEST(SynopticLogic, AZeroLimiterWordReadsAsTheFloor) {
    MemBlock reply = Reply();
    reply.SetWord(43, 0);
    reply.SetWord(83, 0);
    const LiveLevels l = ParseLiveData(reply, false, false);
    EXPECT_EQ(l.limiter, (std::array<double, 2>{LIMITER_LEVEL_FLOOR, LIMITER_LEVEL_FLOOR}));
}

TEST(SynopticLogic, TheCompressorMeterShowsTheEditedChannelOrTheSmallerOfBoth) {
    const LiveLevels l = ParseLiveData(Reply(), false, false);
    const CompressorBars linked = CompressorMeter(l, 2, true, true);
    // When linked, each band takes the lower of the two channels on its own: band 1 is the lower
    // of -2 and -3, band 2 the lower of -5 and -1, so the bars come from different channels.
    EXPECT_DOUBLE_EQ(linked.band1, -3.0);
    EXPECT_DOUBLE_EQ(linked.band2, -5.0);
    EXPECT_EQ(linked.mode, 2);
    const CompressorBars second = CompressorMeter(l, 1, false, true);
    // Mode 1 shows the second channel's own pair, words 81 and 82.
    EXPECT_DOUBLE_EQ(second.band1, -3.0);
    EXPECT_DOUBLE_EQ(second.band2, -1.0);
    EXPECT_EQ(second.mode, 0);
    const CompressorBars off = CompressorMeter(l, 2, true, false);
    // With the last argument false both bars rest at 0 dB, whatever the reply holds.
    EXPECT_DOUBLE_EQ(off.band1, 0.0);
    EXPECT_DOUBLE_EQ(off.band2, 0.0);
}

TEST(SynopticLogic, InputChoicesSetTheLinkAndSayWhichLevelsDrop) {
    // The arguments are mode, present link word and chosen input. Mode 2 sets or clears both bits;
    // a single channel changes its own bit only, so on the second channel main turns 3 into 1.
    EXPECT_EQ(LinkForInput(2, 0, INPUT_MIC_SIDE), 3u);
    EXPECT_EQ(LinkForInput(2, 3, INPUT_AES), 0u);
    EXPECT_EQ(LinkForInput(0, 2, INPUT_MIC_SIDE), 3u);  // the other channel's bit is kept
    EXPECT_EQ(LinkForInput(1, 3, INPUT_MAIN), 1u);
    // Both levels drop when the change goes to or from AES, but not between main and
    // microphone/side.
    EXPECT_TRUE(DropsBothChannels(INPUT_MAIN, INPUT_AES));
    EXPECT_TRUE(DropsBothChannels(INPUT_AES, INPUT_MIC_SIDE));
    EXPECT_FALSE(DropsBothChannels(INPUT_MAIN, INPUT_MIC_SIDE));

    // The edited channel's link bit outranks the AES flag: link 1 gives microphone/side in mode 0,
    // but in mode 1 that bit belongs to the other channel and AES shows. In mode 2 one set bit is
    // enough.
    EXPECT_EQ(ConfirmedInput(0, 1, true), INPUT_MIC_SIDE);
    EXPECT_EQ(ConfirmedInput(1, 1, true), INPUT_AES);
    EXPECT_EQ(ConfirmedInput(2, 2, false), INPUT_MIC_SIDE);
    EXPECT_EQ(ConfirmedInput(0, 0, false), INPUT_MAIN);
}

TEST(SynopticLogic, SourceCodesAndAnUnknownCodeSelectsNoPoint) {
    EXPECT_EQ(SourceCode(SOURCE_SIDE), 6);
    EXPECT_EQ(SourceCode(SOURCE_MIC), 5);
    EXPECT_EQ(SourceCode(SOURCE_NONE), 3);
    EXPECT_EQ(SourceOf(6), SOURCE_SIDE);
    EXPECT_EQ(SourceOf(5), SOURCE_MIC);
    EXPECT_EQ(SourceOf(3), SOURCE_NONE);
    // A code outside the three known ones reads as no source instead of failing.
    EXPECT_EQ(SourceOf(9), SOURCE_NONE);
}

TEST(SynopticLogic, StatusWordsSetMutesIndicatorsAndAesColour) {
    // Three bits are set at once, and each result must come out in its own field without
    // disturbing the others.
    const StatusView v = StatusViewOf(0x4 | 0x400 | 0x2000, 2);
    EXPECT_TRUE(v.mute1);
    EXPECT_FALSE(v.mute2);
    EXPECT_EQ(v.inputIndicators, 1);
    EXPECT_EQ(v.outputIndicators, 2);
    EXPECT_TRUE(v.mute1Enabled);
    EXPECT_TRUE(v.mute2Enabled);
    // A single channel offers only its own mute: mode 0 the first, mode 1 the second.
    EXPECT_FALSE(StatusViewOf(0, 0).mute2Enabled);
    EXPECT_FALSE(StatusViewOf(0, 1).mute1Enabled);
    // Bit 7 disables both mutes whatever the mode.
    for (int mode = 0; mode < 3; ++mode) {
        const StatusView solo = StatusViewOf(0x80, mode);
        EXPECT_FALSE(solo.mute1Enabled || solo.mute2Enabled) << "mode " << mode;
    }
    // Two bits decide the colour: 0x80000 alone is still red, 0x40000 alone is orange, and both
    // together, 0xC0000, are green.
    EXPECT_EQ(AesColour(0), RED);
    EXPECT_EQ(AesColour(0x80000), RED);
    EXPECT_EQ(AesColour(0x40000), ORANGE);
    EXPECT_EQ(AesColour(0xC0000), GREEN);
    EXPECT_EQ(MuteMask(true, true), 3);
    // This is the value the page test expects in the mute frame.
    EXPECT_EQ(MuteMask(false, true), 2);
}

// Only blanks at the end go; leading and inner ones belong to the text. A line of nothing but
// blanks becomes empty.
TEST(SynopticLogic, DisplayLinesLoseTheirPaddingOnly) {
    EXPECT_EQ(DisplayLineText("FOH L           "), "FOH L");
    EXPECT_EQ(DisplayLineText("  A B"), "  A B");
    EXPECT_EQ(DisplayLineText("                "), "");
}

TEST(SynopticLogic, AGuestKeepsTheLevelAndTheCompressorOnlyWhenGranted) {
    EXPECT_TRUE(GuestEnabled(1151, false));
    EXPECT_FALSE(GuestEnabled(1019, false));
    EXPECT_FALSE(GuestEnabled(1017, false));
    EXPECT_TRUE(GuestEnabled(1019, true));
    EXPECT_TRUE(GuestEnabled(1017, true));
    // A grant opens the two compressor controls, 1017 and 1019, and does not extend to 1021.
    EXPECT_FALSE(GuestEnabled(1021, true));
}

}  // namespace
