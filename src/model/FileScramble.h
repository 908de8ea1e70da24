#pragma once

#include <cstdint>
#include <span>

class Profile;

// The running-byte XOR that hides the owner passwords of a backup and the contents of a memory
// dump: byte i of a block is XORed with (start + i) mod 256. The same start undoes it, so one
// call scrambles and a second call with the same start restores the bytes.
//
// The start value is a setting, so that it can follow files written elsewhere; files written
// and read with the default stay compatible between installations.
inline constexpr std::uint8_t DEFAULT_SCRAMBLE_START = 0x5A;
inline constexpr const char* SCRAMBLE_SECTION = "Files";
inline constexpr const char* SCRAMBLE_ENTRY = "ScrambleStart";

void ScrambleBytes(std::span<std::uint8_t> bytes, std::uint8_t start);

// The start value from the settings; the default when it is not set or not a byte (0-255).
std::uint8_t ScrambleStart(const Profile& profile);
