/*
 * Moves integers and memory blocks through one fixed buffer, in the single direction the mode
 * sets. Storing calls fill it from cursor_ to end_ and ask Flush for room; loading calls consume
 * it and ask FillBuffer for more. Both requests are virtual, so a derived stream supplies the
 * transfer while the byte order and size checks stay here. A block travels as its size and then
 * its raw bytes.
 */
#include "model/ByteStream.h"

#include <bit>
#include <limits>
#include <new>

#include "platform/CorvanixError.h"

CByteStream::CByteStream(std::uint32_t mode)
    : mode_(mode), buffer_(std::make_unique<std::uint8_t[]>(kBufferSize)) {
    // A loading stream starts with no valid data, so its first integer goes through FillBuffer; a
    // storing one starts with the whole buffer free.
    end_ = IsLoading() ? 0 : bufferSize_;
}

CByteStream::~CByteStream() = default;

void CByteStream::RequireStoring() const {
    if (!IsStoring()) throw CorvanixError("The stream is not open for writing.");
}

void CByteStream::RequireLoading() const {
    if (!IsLoading()) throw CorvanixError("The stream is not open for reading.");
}

void CByteStream::PutInteger(std::uint32_t value, std::size_t bytes) {
    RequireStoring();
    if (end_ - cursor_ < bytes) Flush();
    // A Flush that made no room must stop here, or the loop below would write past the buffer.
    if (end_ - cursor_ < bytes) throw CorvanixError("The stream cannot take more data.");
    const bool littleEndian =
        (mode_ & kNativeByteOrder) != 0 && std::endian::native == std::endian::little;
    for (std::size_t i = 0; i < bytes; ++i) {
        // 0x1234 in two bytes takes shifts 8 and 0 and is stored as 12 34; in little-endian order
        // the shifts are 0 and 8, giving 34 12.
        const std::size_t shift = 8 * (littleEndian ? i : bytes - 1 - i);
        buffer_[cursor_ + i] = static_cast<std::uint8_t>(value >> shift);
    }
    cursor_ += bytes;
}

std::uint32_t CByteStream::GetInteger(std::size_t bytes) {
    RequireLoading();
    if (Buffered() < bytes) FillBuffer(bytes);
    // FillBuffer may deliver less at the end of the data. The cursor has not moved yet, so a
    // partial value is not consumed.
    if (Buffered() < bytes) throw CorvanixError(kEndOfStreamText);
    const bool littleEndian =
        (mode_ & kNativeByteOrder) != 0 && std::endian::native == std::endian::little;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::size_t shift = 8 * (littleEndian ? i : bytes - 1 - i);
        // Widened before the shift, so a top byte of 0x80 or more does not reach the sign bit of
        // an int.
        value |= static_cast<std::uint32_t>(buffer_[cursor_ + i]) << shift;
    }
    cursor_ += bytes;
    return value;
}

void CByteStream::WriteWord(std::uint16_t value) { PutInteger(value, 2); }

void CByteStream::WriteLong(std::int32_t value) {
    PutInteger(static_cast<std::uint32_t>(value), 4);
}

void CByteStream::WriteBlock(const MemBlock& block) {
    RequireStoring();
    if (block.Empty()) {
        WriteLong(-1);
        return;
    }
    // -1 is taken, so the largest size that can be told apart is the largest positive one.
    if (block.Size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw CorvanixError("The block is too large for a file.");
    }
    WriteLong(static_cast<std::int32_t>(block.Size()));
    Write(block.Data(), block.Size());
}

void CByteStream::ReadWord(std::uint16_t& value) {
    value = static_cast<std::uint16_t>(GetInteger(2));
}

void CByteStream::ReadLong(std::int32_t& value) {
    value = static_cast<std::int32_t>(GetInteger(4));
}

MemBlock CByteStream::ReadBlock() {
    RequireLoading();
    std::int32_t size = 0;
    ReadLong(size);
    // -1 says there is no block; other negative sizes are beyond anything that can be held.
    if (size < 0) throw CorvanixError(kMemoryErrorText);
    // A size the data cannot back is a damaged or cut file: refuse it before allocating.
    if (static_cast<std::uint64_t>(size) > BytesLeft()) throw CorvanixError(kEndOfStreamText);
    MemBlock block;
    try {
        block = MemBlock(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw CorvanixError(kMemoryErrorText);
    }
    // BytesLeft was only a forecast; a read that still falls short must not return a partly filled
    // block.
    if (Read(block.Data(), block.Size()) != block.Size()) throw CorvanixError(kEndOfStreamText);
    return block;
}

// With these defaults a loading stream reports the end of data at its first integer, and a storing
// one accepts integers until its buffer is full and then throws.
std::size_t CByteStream::Read(void*, std::size_t) { return 0; }
void CByteStream::Write(const void*, std::size_t) {}
void CByteStream::Flush() {}
void CByteStream::Close() {}
void CByteStream::Abort() {}
void CByteStream::Seek(std::uint64_t) {}
std::uint64_t CByteStream::GetPosition() { return 0; }
std::uint64_t CByteStream::GetLength() { return 0; }
void CByteStream::FillBuffer(std::size_t) {}
