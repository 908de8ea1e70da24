#pragma once

#include <cstdint>
#include <span>

// Converts one stored crossover preset block written by format version 0x101 to the current
// layout, in place: the output shelving values move into the input image with their bypass
// bits, the parametric bands of inputs and outputs move to their present places, and the sum
// words are made anew. A block of any other version, or shorter than a preset block, is left
// as it is.
void ConvertPresetV1(std::uint32_t kind, std::span<std::uint8_t> block);

// Word 0x117E of a preset block := the 16-bit sum of words 0 to 0x117D; word 0x117F := its
// complement. The block must hold a whole preset.
void StorePresetSum(std::span<std::uint8_t> block);
