#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A seekable file of raw bytes, opened and closed by its owner. Every failure throws
// CorvanixError; reaching the end of the file while reading is not a failure.
class RawFile {
  public:
    virtual ~RawFile() = default;

    // Reads up to `size` bytes at the current position and returns how many were read; fewer
    // than asked only when the file ends.
    virtual std::size_t Read(void* data, std::size_t size) = 0;
    // Writes all `size` bytes at the current position.
    virtual void Write(const void* data, std::size_t size) = 0;
    // Moves to `position` bytes from the start.
    virtual void Seek(std::uint64_t position) = 0;
    virtual std::uint64_t Position() const = 0;
    virtual std::uint64_t Length() const = 0;
    virtual std::string Path() const = 0;
};
