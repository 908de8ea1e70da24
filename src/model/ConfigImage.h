#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/CorvanixError.h"

// A DSP's configuration image as it lies in device memory: 32-bit values (floats or integers
// as each block defines), each stored as two 16-bit words, low word first. Indices count
// 32-bit values and are checked: a block never reads or writes outside the image.
class ConfigImage {
  public:
    explicit ConfigImage(std::size_t values) : words_(2 * values, 0) {}
    // The words as read from the device; an odd last word belongs to no value.
    explicit ConfigImage(std::vector<std::uint16_t> words) : words_(std::move(words)) {}

    std::size_t ValueCount() const { return words_.size() / 2; }
    std::span<std::uint16_t> Words() { return words_; }
    std::span<const std::uint16_t> Words() const { return words_; }

    std::uint32_t Value(std::size_t index) const {
        Check(index, 1);
        return static_cast<std::uint32_t>(words_[2 * index]) |
               static_cast<std::uint32_t>(words_[2 * index + 1]) << 16;
    }
    void SetValue(std::size_t index, std::uint32_t value) {
        Check(index, 1);
        words_[2 * index] = static_cast<std::uint16_t>(value & 0xFFFF);
        words_[2 * index + 1] = static_cast<std::uint16_t>(value >> 16);
    }
    float Float(std::size_t index) const { return std::bit_cast<float>(Value(index)); }
    void SetFloat(std::size_t index, float value) {
        SetValue(index, std::bit_cast<std::uint32_t>(value));
    }

    template <std::size_t N>
    std::array<float, N> Floats(std::size_t first) const {
        Check(first, N);
        std::array<float, N> values{};
        for (std::size_t i = 0; i < N; ++i) values[i] = Float(first + i);
        return values;
    }
    void SetFloats(std::size_t first, std::span<const float> values) {
        Check(first, values.size());
        for (std::size_t i = 0; i < values.size(); ++i) SetFloat(first + i, values[i]);
    }

  private:
    void Check(std::size_t first, std::size_t count) const {
        if (first > ValueCount() || count > ValueCount() - first)
            throw CorvanixError("configuration index out of range");
    }

    std::vector<std::uint16_t> words_;
};

// The bit patterns of floats as the 32-bit values a section write carries.
template <std::size_t N>
std::array<std::uint32_t, N> FloatBits(const std::array<float, N>& values) {
    std::array<std::uint32_t, N> bits{};
    for (std::size_t i = 0; i < N; ++i) bits[i] = std::bit_cast<std::uint32_t>(values[i]);
    return bits;
}
