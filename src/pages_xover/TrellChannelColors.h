#pragma once

#include <array>

#include "app/kit/TrellFamily.h"
#include "platform/qt/ColorRef.h"

// The colours of the crossover channels: inputs A to D (0-3), then outputs 1 to 8 (4-11). The
// block-diagram page and its strips share this one table; a linked block is filled with its
// master's colour.
inline constexpr std::array<ColorRef, TRELL_SLOTS.Slots()> TRELL_CHANNEL_COLORS = {
    MakeColorRef(0, 255, 128),   MakeColorRef(128, 128, 255), MakeColorRef(255, 255, 128),
    MakeColorRef(128, 255, 255), MakeColorRef(0, 128, 64),    MakeColorRef(255, 255, 0),
    MakeColorRef(0, 255, 0),     MakeColorRef(0, 255, 255),   MakeColorRef(255, 0, 128),
    MakeColorRef(0, 0, 255),     MakeColorRef(255, 128, 0),   MakeColorRef(255, 0, 255),
};

// Channel 0-11; an index outside the table gives the colour of input A.
constexpr ColorRef TrellChannelColor(int channel) {
    return channel >= 0 && channel < static_cast<int>(TRELL_CHANNEL_COLORS.size())
               ? TRELL_CHANNEL_COLORS[static_cast<std::size_t>(channel)]
               : TRELL_CHANNEL_COLORS[0];
}

// The captions of a channel and of a follower of its link group.
inline constexpr std::array<const char*, TRELL_SLOTS.inputSlots> TRELL_INPUT_LETTERS = {"A", "B",
                                                                                        "C", "D"};
inline constexpr std::array<const char*, TRELL_SLOTS.inputSlots> TRELL_PRIMED_INPUT_LETTERS = {
    "A'", "B'", "C'", "D'"};
inline constexpr std::array<const char*, TRELL_SLOTS.outputSlots> TRELL_OUTPUT_NUMBERS = {
    "1", "2", "3", "4", "5", "6", "7", "8"};
inline constexpr std::array<const char*, TRELL_SLOTS.outputSlots> TRELL_PRIMED_OUTPUT_NUMBERS = {
    "1'", "2'", "3'", "4'", "5'", "6'", "7'", "8'"};
