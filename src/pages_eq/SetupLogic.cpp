/*
 * Holds the setup pages' arithmetic without widgets: trim positions to and from device bytes,
 * linked trim moves, lamps from a status word, and the MIDI data of a slot. TrimByte and
 * TrimPosition are inverses for the same stage and nominal level, and the word functions apply
 * them to each half. The MIDI functions go through the slot's device state and cope with a slot
 * that has none.
 */
#include "pages_eq/SetupLogic.h"

#include <algorithm>
#include <cstdio>

#include "app/kit/EQFamily.h"

namespace {
constexpr std::array<int, NOMINAL_LEVELS> NOMINAL_OFFSETS{0, 4, 12, 28};
constexpr int INPUT_BASE = 184;
constexpr int OUTPUT_BASE = 192;
constexpr int SIDECHAIN_BASE = 192;

// A nominal level outside the table takes the nearest end: -1 gives 0, and anything above the last
// index gives 28.
int Offset(int nominal) {
    return NOMINAL_OFFSETS[static_cast<std::size_t>(std::clamp(nominal, 0, NOMINAL_LEVELS - 1))];
}
}  // namespace

// A higher position gives a lower byte. Input position 10 at nominal 1 is 184 + 4 - 10 = 178;
// TrimPosition turns it back with -(178 - 4 - 184) = 10. Output subtracts the offset where the
// other stages add it, so a change here needs its mirror there.
int TrimByte(TrimStage stage, int position, int nominal) {
    switch (stage) {
        case TrimStage::Input:
            return INPUT_BASE + Offset(nominal) - position;
        case TrimStage::Output:
            return OUTPUT_BASE - Offset(nominal) - position;
        case TrimStage::Sidechain:
            return SIDECHAIN_BASE + Offset(nominal) - position;
    }
    return 0;
}

int TrimPosition(TrimStage stage, int byte, int nominal) {
    switch (stage) {
        case TrimStage::Input:
            return -(byte - Offset(nominal) - INPUT_BASE);
        case TrimStage::Output:
            return -(byte + Offset(nominal) - OUTPUT_BASE);
        case TrimStage::Sidechain:
            return -(byte - Offset(nominal) - SIDECHAIN_BASE);
    }
    return 0;
}

// Left goes in the low byte, right in the high one. The masks keep a result outside 0 to 255 from
// spilling into the other channel. Input positions 10 and 20 at nominal 0 give 174 and 164, so the
// word is 0xA4AE.
std::uint16_t TrimWord(TrimStage stage, int left, int right, int nominal) {
    const int low = TrimByte(stage, left, nominal) & 0xFF;
    const int high = TrimByte(stage, right, nominal) & 0xFF;
    return static_cast<std::uint16_t>((high << 8) + low);
}

TrimPair TrimPositions(TrimStage stage, std::uint16_t word, int nominal) {
    return {TrimPosition(stage, word & 0xFF, nominal), TrimPosition(stage, word >> 8, nominal)};
}

std::string TrimText(int position) {
    char text[16];
    // Half a unit per position with the sign turned: 5 reads "-2.5". The negation is done on the
    // integer, so 0 reads "0.0" and not "-0.0".
    std::snprintf(text, sizeof text, "%.1f", -position * 0.5);
    return text;
}

// Keeps the distance between two linked trims when the partner meets a limit: the moved one is
// held to the steps the partner could take. Moving 10 to 15 with the partner 2 below TRIM_MAX
// gives 12 and TRIM_MAX. The partner is expected to be in range already.
TrimPair MoveLinked(int oldPosition, int moved, int partner) {
    const int follower = std::clamp(partner + (moved - oldPosition), TRIM_MIN, TRIM_MAX);
    return {oldPosition + (follower - partner), follower};
}

// Takes bits 20 to 22, so the result is 0 to 7; 0x00200000 gives 2.
int AesInputRate(std::uint32_t status) { return static_cast<int>((status >> 20) & 7); }

std::array<std::optional<ColorRef>, AES_LAMPS> AesLamps(std::uint32_t status) {
    std::array<std::optional<ColorRef>, AES_LAMPS> lamps{};
    const bool locked = (status & AES_LOCK) != 0;
    const bool audio = (status & AES_AUDIO) != 0;
    const int rate = AesInputRate(status);
    // A rate code beyond the rate lamps lights none of them, and this test also keeps the index in
    // its part of the array.
    if (locked && rate < AES_RATE_LAMPS) lamps[static_cast<std::size_t>(rate)] = LAMP_GREEN;
    // Exactly one of the three lamps after the rates is lit: no lock, lock without audio, or lock
    // with audio.
    if (!locked) lamps[AES_RATE_LAMPS] = LAMP_RED;
    if (locked && !audio) lamps[AES_RATE_LAMPS + 1] = LAMP_ORANGE;
    if (locked && audio) lamps[AES_RATE_LAMPS + 2] = LAMP_GREEN;
    return lamps;
}

MidiRow MidiRowOf(const CSystem* system, int slot) {
    MidiRow row;
    CEQDevice* device = EQAccess(system).At(slot);
    const CEQDeviceState* state = device ? device->GetEQState() : nullptr;
    // No device or no state in the slot gives back the row as built by default.
    if (state == nullptr) return row;
    row.enabled = true;
    row.line1 = state->GetDisplayLine(1);
    row.line2 = state->GetDisplayLine(2);
    row.channel = state->GetMidiChannel();
    return row;
}

// Returns false, with nothing stored, if the slot has no equaliser state. The channel is narrowed
// to 16 bits unchecked, so its range is the caller's duty; the page's boxes offer 1 to 16.
bool StoreMidiChannel(const CSystem* system, int slot, int channel) {
    CEQDevice* device = EQAccess(system).At(slot);
    CEQDeviceState* state = device ? device->GetEQState() : nullptr;
    if (state == nullptr) return false;
    state->SetMidiChannel(static_cast<std::uint16_t>(channel));
    return true;
}
