#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/qt/ColorRef.h"

class CSystem;

// The arithmetic of the equaliser's setup, AES/EBU and MIDI pages, free of widgets.

// ---- Trims: one byte per side in half-decibel steps, left in the low byte. A slider position
// is minus the trim relative to the stage's nominal base, so the shown value grows upwards.
enum class TrimStage : std::uint8_t { Input, Output, Sidechain };
inline constexpr int TRIM_MIN = -20;
inline constexpr int TRIM_MAX = 20;
// Nominal levels: 0 "+6 dBu", 1 "+4 dBu", 2 "0 dBu", 3 "-10 dBV".
inline constexpr int NOMINAL_LEVELS = 4;

int TrimByte(TrimStage stage, int position, int nominal);
// The position that shows a trim byte.
int TrimPosition(TrimStage stage, int byte, int nominal);
std::uint16_t TrimWord(TrimStage stage, int left, int right, int nominal);
struct TrimPair {
    int left = 0;
    int right = 0;
    bool operator==(const TrimPair&) const = default;
};
TrimPair TrimPositions(TrimStage stage, std::uint16_t word, int nominal);
// The value a slider shows: "%.1f" of -p x 0.5 dB.
std::string TrimText(int position);

// A linked pair: the partner follows the moved slider by the same step; at a bound both stop
// by the same amount. Returns the new (moved, partner) positions.
TrimPair MoveLinked(int oldPosition, int moved, int partner);

// The once-a-second readout.

// ---- AES/EBU input lamps from the device's status double word.
inline constexpr std::uint32_t AES_LOCK = 0x40000;   // bit 18: the input is locked
inline constexpr std::uint32_t AES_AUDIO = 0x80000;  // bit 19: the locked input carries audio
inline constexpr int AES_RATE_LAMPS = 7;
inline constexpr int AES_LAMPS = AES_RATE_LAMPS + 3;  // then no lock, lock no audio, lock + audio
inline constexpr ColorRef LAMP_GREEN = 0x00FF00;
inline constexpr ColorRef LAMP_RED = 0x0000FF;
inline constexpr ColorRef LAMP_ORANGE = 0x0080FF;
int AesInputRate(std::uint32_t status);
// Each lamp's colour; empty: dark (the button face).
std::array<std::optional<ColorRef>, AES_LAMPS> AesLamps(std::uint32_t status);

// ---- MIDI: one row per slot of the device manager.
inline constexpr int MIDI_ROWS = 16;
struct MidiRow {
    bool enabled = false;  // an equaliser device is in the slot
    std::string line1;
    std::string line2;
    int channel = 1;  // 1 to 16
};
// The row of slot k: the two display lines and the MIDI channel of an equaliser device; an
// empty, disabled row for a crossover or no device.
MidiRow MidiRowOf(const CSystem* system, int slot);
// Gives the equaliser device of slot k the channel (1 to 16); false when there is none.
bool StoreMidiChannel(const CSystem* system, int slot, int channel);
