/*
 * XORs a block in place with a counting key and fetches the key's start value from the profile.
 */
#include "model/FileScramble.h"

#include "platform/Profile.h"

void ScrambleBytes(std::span<std::uint8_t> bytes, std::uint8_t start) {
    std::uint8_t key = start;
    for (std::uint8_t& byte : bytes) {
        byte ^= key;
        ++key;  // wraps at 256
    }
}

std::uint8_t ScrambleStart(const Profile& profile) {
    const int value =
        profile.GetProfileInt(SCRAMBLE_SECTION, SCRAMBLE_ENTRY, DEFAULT_SCRAMBLE_START);
    // Tested before the cast, which would cut 300 down to 44.
    if (value < 0 || value > 0xFF) return DEFAULT_SCRAMBLE_START;
    return static_cast<std::uint8_t>(value);
}
