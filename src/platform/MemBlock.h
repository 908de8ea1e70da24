#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// An owned byte buffer of exact size with little-endian 16-bit word access: what the bus and the
// device memory move. A size of 0 stands for "no block".
class MemBlock {
  public:
    MemBlock() = default;
    explicit MemBlock(std::size_t bytes) : bytes_(bytes, 0) {}
    explicit MemBlock(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::size_t Size() const { return bytes_.size(); }
    bool Empty() const { return bytes_.empty(); }
    std::size_t WordCount() const { return bytes_.size() / 2; }

    std::uint8_t* Data() { return bytes_.data(); }
    const std::uint8_t* Data() const { return bytes_.data(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    // Makes the block exactly `bytes` long; a block that already has that size keeps its content,
    // any other is replaced by a zeroed one.
    void Reallocate(std::size_t bytes) {
        if (bytes_.size() != bytes) bytes_.assign(bytes, 0);
    }
    // Changes the size and keeps the content that still fits.
    void Resize(std::size_t bytes) { bytes_.resize(bytes, 0); }
    void Clear() {
        bytes_.clear();
        bytes_.shrink_to_fit();
    }

    // Word i at byte offset 2i, low byte first. Out-of-range reads give 0 and writes are ignored.
    std::uint16_t Word(std::size_t i) const {
        if (2 * i + 1 >= bytes_.size()) return 0;
        return static_cast<std::uint16_t>(bytes_[2 * i] | (bytes_[2 * i + 1] << 8));
    }
    void SetWord(std::size_t i, std::uint16_t value) {
        if (2 * i + 1 >= bytes_.size()) return;
        bytes_[2 * i] = static_cast<std::uint8_t>(value & 0xFF);
        bytes_[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
    }

    bool operator==(const MemBlock&) const = default;

  private:
    std::vector<std::uint8_t> bytes_;
};
