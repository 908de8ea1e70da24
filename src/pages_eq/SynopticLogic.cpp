/*
 * Turns device words and page state into values the form can show, and user choices back into
 * device codes. The functions work on their arguments and keep no state between calls, so they can
 * be run without a window or a device. The form calls them on load, on live data and on clicks,
 * then applies the results itself. Channel modes are shared by all of them: 0 is the first
 * channel, 1 the second and 2 both.
 */
#include "pages_eq/SynopticLogic.h"

#include <algorithm>
#include <cmath>

#include "pages_eq/CompressorLogic.h"
#include "platform/MemBlock.h"

namespace eqsyn {

namespace {

// Rounds to one decimal, halves away from zero: 1.875 becomes 1.9.
double Round1(double x) { return std::round(x * 10.0) / 10.0; }
// Reply words are unsigned, so the cast restores the sign: 0xFFF0 becomes -16.
double Signed(const MemBlock& reply, std::size_t word) {
    return static_cast<double>(static_cast<std::int16_t>(reply.Word(word)));
}

}  // namespace

// Starts with all figures grey and colours the parts that carry signal. During pink noise the
// output side turns pink and the input routes stay grey.
RouteColours RouteColoursOf(const RouteState& s) {
    RouteColours c;
    c.figures.fill(GREY);
    const ColorRef active = s.noise ? PINK : GREEN;
    const ColorRef route = s.noise ? GREY : GREEN;
    const std::uint32_t mask = ChannelMask(s.mode);

    const ColorRef first = s.mode == 1 ? GREY : (s.mute1 ? RED : active);
    const ColorRef second = s.mode == 0 ? GREY : (s.mute2 ? RED : active);
    for (const int k : {14, 16, 32}) c.figures[static_cast<std::size_t>(k)] = first;
    for (const int k : {15, 17, 33}) c.figures[static_cast<std::size_t>(k)] = second;
    c.figures[18] = active;

    // The shared path shows a channel that still sounds. In stereo with mute 1 on and mute 2 off,
    // first is red and second green, so split is green; it turns red when both are muted.
    ColorRef split = first;
    if (s.mode == 2) split = s.mute1 ? second : first;
    if (s.mode == 1) split = second;
    c.figures[19] = split;

    if (s.aesOption) {
        c.figures[20] = active;
        c.figures[21] = active;
        c.figures[22] = split;
        c.figures[34] = split;
    }

    if (s.input == INPUT_MAIN) {
        c.figures[9] = c.figures[11] = s.mode == 1 ? GREY : route;
        c.figures[10] = c.figures[12] = s.mode == 0 ? GREY : route;
        c.figures[13] = route;
    }
    if (s.input == INPUT_AES) {
        for (const int k : {23, 24, 25}) c.figures[static_cast<std::size_t>(k)] = route;
    }
    if (s.input == INPUT_MIC_SIDE) {
        for (const int k : {1, 2, 3}) c.figures[static_cast<std::size_t>(k)] = route;
        if (s.source == SOURCE_MIC) c.figures[0] = route;
        if (s.source == SOURCE_SIDE) {
            if (s.mode != 1) c.figures[4] = c.figures[6] = route;
            if (s.mode != 0) c.figures[5] = c.figures[7] = route;
            c.figures[8] = route;
        }
    }
    c.sourceLine = (s.link & mask) != 0 ? route : GREY;
    c.inputLine = route;
    return c;
}

LiveLevels ParseLiveData(const MemBlock& reply, bool mute1, bool mute2) {
    constexpr double METER_DB = 0.625;
    LiveLevels l;
    // The second channel's words lie 40 above the first's: 5 and 45, 9 and 49. Entries 0 and 1
    // therefore follow mute 1, and 2 and 3 follow mute 2.
    const std::array<std::size_t, 4> in{5, 9, 45, 49};
    const std::array<std::size_t, 4> out{6, 10, 46, 50};
    for (std::size_t k = 0; k < 4; ++k) {
        // One step is 0.625 dB, so a word of -16 gives -10.0.
        l.input[k] = Round1(Signed(reply, in[k]) * METER_DB);
        const bool muted = k < 2 ? mute1 : mute2;
        l.output[k] = muted ? -100.0 : Round1(Signed(reply, out[k]) * METER_DB);
    }
    // These words are in 1/256 steps: -640 gives -2.5.
    l.compressor[0] = {Round1(Signed(reply, 41) / 256.0), Round1(Signed(reply, 42) / 256.0)};
    l.compressor[1] = {Round1(Signed(reply, 81) / 256.0), Round1(Signed(reply, 82) / 256.0)};
    // As the limiter page reads them: a silent channel's zero word is the floor, not -inf.
    l.limiter = ParseLimiterLive(reply);
    return l;
}

CompressorBars CompressorMeter(const LiveLevels& levels, int mode, bool twoBands, bool blockOn) {
    CompressorBars bars;
    bars.mode = twoBands ? 2 : 0;
    if (!blockOn) return bars;
    const auto& a = levels.compressor[0];
    const auto& b = levels.compressor[1];
    if (mode == 0) {
        bars.band1 = a[0];
        bars.band2 = a[1];
    } else if (mode == 1) {
        bars.band1 = b[0];
        bars.band2 = b[1];
    } else {
        // One meter serves both channels in stereo, so the lower value of each band is shown: -3
        // and -6 give -6.
        bars.band1 = std::min(a[0], b[0]);
        bars.band2 = std::min(a[1], b[1]);
    }
    return bars;
}

// In stereo both bits move together. Otherwise just the edited channel's bit changes: with bit 1
// and link 3, choosing AES leaves 2, so the other channel keeps its route.
std::uint32_t LinkForInput(int mode, std::uint32_t link, int input) {
    if (mode == 2) return input > INPUT_AES ? 3u : 0u;
    const std::uint32_t bit = ChannelMask(mode);
    return input > INPUT_AES ? (link | bit) : (link & ~bit);
}

int ConfirmedInput(int mode, std::uint32_t link, bool aesInput) {
    if ((link & ChannelMask(mode)) != 0) return INPUT_MIC_SIDE;
    return aesInput ? INPUT_AES : INPUT_MAIN;
}

std::uint16_t SourceCode(int source) {
    constexpr std::array<std::uint16_t, 3> CODES{6, 5, 3};
    // The clamp keeps the index inside the table, so at() cannot throw: a source of 7 is read as 2
    // and gives code 3.
    return CODES.at(static_cast<std::size_t>(std::clamp(source, 0, 2)));
}

int SourceOf(std::uint16_t code) {
    if (code == 6) return SOURCE_SIDE;
    if (code == 5) return SOURCE_MIC;
    return SOURCE_NONE;
}

StatusView StatusViewOf(std::uint32_t status, int mode) {
    const auto bit = [status](int n) { return static_cast<std::uint16_t>((status >> n) & 1u); };
    StatusView v;
    v.mute1 = bit(2) != 0;
    v.mute2 = bit(3) != 0;
    // Two status bits are packed into one word, the first channel lowest: bits 10 and 12 both set
    // give 1 | 2 = 3.
    v.inputIndicators = static_cast<std::uint16_t>(bit(10) | bit(12) << 1);
    v.outputIndicators = static_cast<std::uint16_t>(bit(11) | bit(13) << 1);
    // Bit 7 locks both mutes whatever the mode.
    const bool solo = bit(7) != 0;
    v.mute1Enabled = !solo && mode != 1;
    v.mute2Enabled = !solo && mode != 0;
    return v;
}

// Bit 18 is tested first, so bit 19 counts just when it is set: 0x40000 is orange, 0xC0000 green.
ColorRef AesColour(std::uint32_t status) {
    if ((status & 0x40000u) == 0) return RED;
    if ((status & 0x80000u) == 0) return ORANGE;
    return GREEN;
}

// Strips trailing blanks and keeps leading ones. A line of blanks alone becomes empty.
std::string DisplayLineText(const std::string& line) {
    const std::size_t end = line.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

bool DisplayLineHolds(const std::string& shown, const std::string& line) {
    constexpr std::size_t LINE_CHARACTERS = 16;
    return DisplayLineText(shown.substr(0, LINE_CHARACTERS)) == DisplayLineText(line);
}

bool GuestEnabled(int controlId, bool compressorAccess) {
    constexpr int LEVEL = 1151;
    constexpr int COMPRESSOR_BLOCK = 1019;
    constexpr int COMPRESSOR_BUTTON = 1017;
    if (controlId == LEVEL) return true;
    return compressorAccess && (controlId == COMPRESSOR_BLOCK || controlId == COMPRESSOR_BUTTON);
}

}  // namespace eqsyn
