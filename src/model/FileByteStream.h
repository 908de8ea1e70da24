#pragma once

#include <string>

#include "model/ByteStream.h"
#include "platform/RawFile.h"

// A byte stream over an open file. The caller opens the file, builds the stream, writes or reads,
// calls Close (which flushes), destroys the stream and then closes the file; the stream never
// owns the file. Once closed or aborted the stream no longer touches the file.
class CFileByteStream : public CByteStream {
  public:
    CFileByteStream(std::uint32_t mode, RawFile& file);

    const std::string& GetPath() const { return path_; }

    std::size_t Read(void* data, std::size_t size) override;
    void Write(const void* data, std::size_t size) override;
    void Flush() override;
    void Close() override;
    void Abort() override;
    void Seek(std::uint64_t position) override;
    std::uint64_t GetPosition() override;
    std::uint64_t GetLength() override;
    void FillBuffer(std::size_t needed) override;

  protected:
    std::uint64_t BytesLeft() const override;

  private:
    RawFile& File() const;

    std::string path_;
    RawFile* file_;
};
