#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/qt/ColorRef.h"

class MemBlock;

// The arithmetic of the equaliser block-diagram page, free of widgets: route colours, live
// data, the input and source choices, the status word and which controls a guest may use.
namespace eqsyn {

inline constexpr ColorRef GREEN = 0x00FF00;
inline constexpr ColorRef PINK = 0xC080FF;
inline constexpr ColorRef GREY = 0x808080;
inline constexpr ColorRef RED = 0x0000FF;
inline constexpr ColorRef ORANGE = 0x0080FF;
inline constexpr int FIGURES = 35;  // 26 lines, 9 switch symbols

// The inputs of the input selector and the points of the source selector.
enum Input { INPUT_MAIN = 0, INPUT_AES = 1, INPUT_MIC_SIDE = 2 };
enum Source { SOURCE_SIDE = 0, SOURCE_MIC = 1, SOURCE_NONE = 2 };

// The channels a mode edits: bit 0 the first, bit 1 the second (mode 2: both).
constexpr std::uint32_t ChannelMask(int mode) { return mode == 2 ? 3u : 1u << mode; }

struct RouteState {
    int mode = 0;
    std::uint32_t link = 0;
    int source = SOURCE_SIDE;
    int input = INPUT_MAIN;  // the confirmed input
    bool noise = false;
    bool mute1 = false;
    bool mute2 = false;
    bool aesOption = false;
};
struct RouteColours {
    std::array<ColorRef, FIGURES> figures{};
    ColorRef sourceLine = GREY;
    ColorRef inputLine = GREY;
};
// Every figure's colour and both selectors' route lines.
RouteColours RouteColoursOf(const RouteState& state);

// One live-poll reply (172 bytes) as the meters show it, each value rounded to 0.1.
struct LiveLevels {
    std::array<double, 4> input{};   // first channel (bar, peak), then the second
    std::array<double, 4> output{};  // likewise; -100 for a muted channel
    std::array<std::array<double, 2>, 2> compressor{};  // [channel][band]
    std::array<double, 2> limiter{};                    // by channel
};
LiveLevels ParseLiveData(const MemBlock& reply, bool mute1, bool mute2);
struct CompressorBars {
    double band1 = 0;
    double band2 = 0;
    int mode = 0;  // 2: both bars, 0: the first only
};
// The compressor meter: the edited channel's values (per band the smaller of the two while
// linked), both 0 while the block is off.
CompressorBars CompressorMeter(const LiveLevels& levels, int mode, bool twoBands, bool blockOn);

// The link word after choosing `input`: linked, both channels or none; otherwise the edited
// channel's bit follows the microphone/side path.
std::uint32_t LinkForInput(int mode, std::uint32_t link, int input);
// The input the device uses now.
int ConfirmedInput(int mode, std::uint32_t link, bool aesInput);
// A change to or from AES/EBU drops the level of both channels, any other the edited one.
constexpr bool DropsBothChannels(int oldInput, int newInput) {
    return oldInput == INPUT_AES || newInput == INPUT_AES;
}
// The state block's input-source code of a source point and back (another code: none).
std::uint16_t SourceCode(int source);
int SourceOf(std::uint16_t code);

// What the status double word shows.
struct StatusView {
    bool mute1 = false;
    bool mute2 = false;
    std::uint16_t inputIndicators = 0;
    std::uint16_t outputIndicators = 0;
    bool mute1Enabled = false;
    bool mute2Enabled = false;
};
StatusView StatusViewOf(std::uint32_t status, int mode);
// The AES button's colour: red without lock, orange without audio, else green.
ColorRef AesColour(std::uint32_t status);
// The mute mask frame's word.
constexpr std::uint16_t MuteMask(bool mute1, bool mute2) {
    return static_cast<std::uint16_t>((mute1 ? 1 : 0) + (mute2 ? 2 : 0));
}

// A front-display line as its edit shows it: the device pads the line to 16 characters, the
// edit leaves the padding out so that the user can type on.
std::string DisplayLineText(const std::string& line);
// Whether an edit showing `shown` already holds what the device holds as `line`: the device
// cannot tell trailing blanks from its padding, so "FOH " being typed holds "FOH".
bool DisplayLineHolds(const std::string& shown, const std::string& line);

// Whether a control stays usable in guest mode: the level control, and the compressor block
// and its button when compressor access was granted.
bool GuestEnabled(int controlId, bool compressorAccess);

}  // namespace eqsyn
