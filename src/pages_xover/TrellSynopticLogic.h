#pragma once

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "app/kit/TrellFamily.h"
#include "platform/qt/ColorRef.h"
#include "platform/qt/PopupMenu.h"

class MemBlock;
class CPreset;

// The arithmetic of the crossover block-diagram page, free of widgets.

inline constexpr int TRELL_INPUTS = TRELL_SLOTS.inputSlots;
inline constexpr int TRELL_OUTPUTS = TRELL_SLOTS.outputSlots;

// One meter as the live poll gives it, in dB.
struct MeterReading {
    double bar = 0;
    double peak = 0;
    bool clip = false;
};
struct LiveLevels {
    std::array<MeterReading, TRELL_INPUTS + TRELL_OUTPUTS> meters{};  // inputs, then outputs
    std::array<double, TRELL_OUTPUTS> limiters{};
};
// The live-poll reply: from byte 10 signed 1/32 dB words, a (bar, peak) pair per input and
// output, then a limiter value per output. A peak above 3/32 dB lights the clip lamp. Words
// the block does not hold read as 0.
LiveLevels ParseLiveLevels(const MemBlock& reply);

// Routing bit of input i (0-3) feeding output j (0-7).
constexpr std::uint32_t RouteBit(int input, int output) {
    return std::uint32_t{1} << (4 * output + input);
}
constexpr bool Routes(std::uint32_t routing, int input, int output) {
    return (routing & RouteBit(input, output)) != 0;
}
// Every output's bit of the input cleared, also of outputs the model lacks.
std::uint32_t ClearRoutes(std::uint32_t routing, int input);

// The input whose routing menu a click at `click` opens: the first below `inputs` whose
// routing is not locked and whose end point lies within 5 pixels (right and bottom edges
// excluded); none otherwise.
std::optional<int> RoutingMenuInput(QPoint click, std::span<const QPoint> endPoints,
                                    std::span<const bool> routingLocked, int inputs);

// The routing menu of an input: one checked item per output of the model, then "Remove All".
MenuEntries RoutingMenu(std::uint32_t routing, int input, int outputs);

// The outputs highlighted while output `selected` (0-7) is the selected channel: all outputs
// fed from its one source when exactly one input feeds it, else only itself.
std::array<bool, TRELL_OUTPUTS> OutputHighlights(std::uint32_t routing, int selected);

// The input-source word: bit 0 puts inputs A/B on AES/EBU receiver 1, bit 1 inputs C/D on
// receiver 2.
constexpr std::uint32_t InputSourceWord(int selectedA, int selectedC) {
    return (selectedC != 0 ? 2u : 0u) + (selectedA != 0 ? 1u : 0u);
}

// The colour of an AES box from the device status word: red without lock, orange with lock
// but no audio, green with both.
ColorRef AesStatusColour(std::uint32_t status, int lockBit, int audioBit);

// "%0.1f°C" and the same in degrees Fahrenheit.
QString CelsiusText(double celsius);
QString FahrenheitText(double celsius);

// The name of a preset entry and its time stamp, "name  dd/mm/yyyy - hh:mm:ss" (local time).
QString PresetText(const CPreset& entry);
