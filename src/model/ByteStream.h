#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/MemBlock.h"

// A buffered binary stream in one direction: big-endian 16- and 32-bit integers and blocks
// written as a 32-bit size and then the bytes (size -1 and no bytes for no block). The base
// has no source or sink of its own; CFileByteStream puts a file behind it.
//
// Failures throw CorvanixError: "Memory Error" for a block that cannot be held (a size of -1
// among them), kEndOfStreamText when the data ends before a value, a block or its size does.
class CByteStream {
  public:
    // Mode bits.
    static constexpr std::uint32_t kStore = 0;
    static constexpr std::uint32_t kLoad = 1;
    static constexpr std::uint32_t kNativeByteOrder = 4;  // integers in the host's order

    static constexpr std::size_t kBufferSize = 4096;
    static constexpr const char* kMemoryErrorText = "Memory Error";
    static constexpr const char* kEndOfStreamText = "Unexpected end of file.";

    explicit CByteStream(std::uint32_t mode);
    // Frees the buffer; bytes not yet flushed are dropped (call Close first).
    virtual ~CByteStream();

    CByteStream(const CByteStream&) = delete;
    CByteStream& operator=(const CByteStream&) = delete;

    bool IsLoading() const { return (mode_ & kLoad) != 0; }
    bool IsStoring() const { return !IsLoading(); }

    void WriteWord(std::uint16_t value);
    void WriteLong(std::int32_t value);
    // Writes the block's size and bytes; an empty block is "no block" and goes out as size -1.
    void WriteBlock(const MemBlock& block);

    void ReadWord(std::uint16_t& value);
    void ReadLong(std::int32_t& value);
    // Reads a block; its size is checked against the data left before anything is allocated.
    MemBlock ReadBlock();

    // Raw bytes through the buffer. Read returns the number delivered, fewer only at the end.
    virtual std::size_t Read(void* data, std::size_t size);
    virtual void Write(const void* data, std::size_t size);
    // Storing: hands the buffered bytes on. Loading: gives back the bytes buffered but unread.
    virtual void Flush();
    virtual void Close();
    // Lets go without writing what is buffered.
    virtual void Abort();
    virtual void Seek(std::uint64_t position);
    virtual std::uint64_t GetPosition();
    virtual std::uint64_t GetLength();
    // Loading: makes at least `needed` bytes buffered, or as many as are left.
    virtual void FillBuffer(std::size_t needed);

  protected:
    // Bytes that can still be read: the unread buffered ones plus what lies behind them.
    virtual std::uint64_t BytesLeft() const { return Buffered(); }

    std::size_t Buffered() const { return end_ - cursor_; }
    void RequireStoring() const;
    void RequireLoading() const;

    std::uint32_t mode_;
    std::size_t bufferSize_ = kBufferSize;
    std::size_t cursor_ = 0;
    // Loading: end of the valid data. Storing: end of the buffer.
    std::size_t end_;
    std::unique_ptr<std::uint8_t[]> buffer_;

  private:
    void PutInteger(std::uint32_t value, std::size_t bytes);
    std::uint32_t GetInteger(std::size_t bytes);
};
