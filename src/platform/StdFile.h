#pragma once

#include <cstdio>
#include <string>

#include "platform/RawFile.h"

// A file on disk through the C library, for device files, backups and dumps.
class StdFile : public RawFile {
  public:
    enum class Mode {
        Read,    // an existing file, read only
        Create,  // a new or emptied file, written (and readable)
    };

    // Opens `path`; throws CorvanixError with the system's reason when it cannot.
    StdFile(const std::string& path, Mode mode);
    // Closes without reporting; call Close to learn whether the last bytes reached the disk.
    ~StdFile() override;

    StdFile(const StdFile&) = delete;
    StdFile& operator=(const StdFile&) = delete;

    std::size_t Read(void* data, std::size_t size) override;
    void Write(const void* data, std::size_t size) override;
    void Seek(std::uint64_t position) override;
    std::uint64_t Position() const override;
    std::uint64_t Length() const override;
    std::string Path() const override { return path_; }

    // Writes what the C library still holds and closes the file. Harmless when closed.
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

  private:
    enum class LastOp { None, Read, Write };

    std::FILE* Handle() const;
    [[noreturn]] void Fail(const char* what) const;

    std::string path_;
    std::FILE* file_ = nullptr;
    bool writable_ = false;
    // The C library wants a flush or seek between a write and a read on one stream.
    LastOp lastOp_ = LastOp::None;
};
