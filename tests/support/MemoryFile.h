#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/CorvanixError.h"
#include "platform/RawFile.h"

// A file held in memory, for tests. It records the size of every read and write it is asked
// for, and can be given a capacity beyond which writes fail the way a full disk does.
class MemoryFile : public RawFile {
  public:
    explicit MemoryFile(std::vector<std::uint8_t> bytes = {}, std::string path = "memory")
        : bytes_(std::move(bytes)), path_(std::move(path)) {}

    std::size_t Read(void* data, std::size_t size) override {
        reads.push_back(size);
        const std::size_t left = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
        const std::size_t count = std::min(size, left);
        if (count > 0) std::memcpy(data, bytes_.data() + position_, count);
        position_ += count;
        return count;
    }

    void Write(const void* data, std::size_t size) override {
        writes.push_back(size);
        if (position_ + size > capacity) throw CorvanixError("Disk full: " + path_);
        if (bytes_.size() < position_ + size) bytes_.resize(position_ + size, 0);
        if (size > 0) std::memcpy(bytes_.data() + position_, data, size);
        position_ += size;
    }

    void Seek(std::uint64_t position) override { position_ = static_cast<std::size_t>(position); }
    std::uint64_t Position() const override { return position_; }
    std::uint64_t Length() const override { return bytes_.size(); }
    std::string Path() const override { return path_; }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    std::vector<std::size_t> reads;
    std::vector<std::size_t> writes;
    std::size_t capacity = std::numeric_limits<std::size_t>::max();

  private:
    std::vector<std::uint8_t> bytes_;
    std::string path_;
    std::size_t position_ = 0;
};
