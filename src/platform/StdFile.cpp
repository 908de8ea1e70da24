/*
 * Wraps a C stream as a raw file that turns failures into CorvanixError with the system's reason.
 * Each operation gets the stream through Handle, which throws once the file is closed. The last
 * operation is remembered because a C stream needs a flush or a seek between writing and reading.
 */
#include "platform/StdFile.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <system_error>

#include "platform/CorvanixError.h"

StdFile::StdFile(const std::string& path, Mode mode)
    : path_(path), writable_(mode == Mode::Create) {
    // Create empties an existing file and lets the written bytes be read back; the other mode
    // needs the file to exist.
    file_ = std::fopen(path.c_str(), writable_ ? "w+b" : "rb");
    if (file_ == nullptr) Fail("Cannot open");
}

// A failed final flush goes unreported here, so a writer that must know calls Close first.
StdFile::~StdFile() {
    if (file_ != nullptr) std::fclose(file_);
}

void StdFile::Close() {
    if (file_ == nullptr) return;
    std::FILE* file = file_;
    // Cleared before fclose, which gives up the stream even when it fails; the destructor must not
    // close it again.
    file_ = nullptr;
    if (std::fclose(file) != 0) Fail("Cannot write");
}

std::FILE* StdFile::Handle() const {
    if (file_ == nullptr) throw CorvanixError("File is not open: " + path_);
    return file_;
}

void StdFile::Fail(const char* what) const {
    // Taken first, because building the message may change errno.
    const int code = errno;
    throw CorvanixError(std::string(what) + " " + path_ + ": " +
                        std::generic_category().message(code));
}

std::size_t StdFile::Read(void* data, std::size_t size) {
    std::FILE* file = Handle();
    if (lastOp_ == LastOp::Write && std::fflush(file) != 0) Fail("Cannot write");
    lastOp_ = LastOp::Read;
    const std::size_t got = std::fread(data, 1, size, file);
    // A short count alone means the end of the file; only the stream's error flag makes it a
    // failure.
    if (got < size && std::ferror(file)) Fail("Cannot read");
    return got;
}

void StdFile::Write(const void* data, std::size_t size) {
    std::FILE* file = Handle();
    if (!writable_) throw CorvanixError("File is read only: " + path_);
    // A seek by 0 keeps the position and satisfies the rule for turning from reading to writing.
    if (lastOp_ == LastOp::Read && fseeko(file, 0, SEEK_CUR) != 0) Fail("Cannot seek in");
    lastOp_ = LastOp::Write;
    if (std::fwrite(data, 1, size, file) != size) Fail("Cannot write");
}

void StdFile::Seek(std::uint64_t position) {
    std::FILE* file = Handle();
    if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        // No system call has failed here, so errno is set by hand for Fail to report.
        errno = EINVAL;
        Fail("Cannot seek in");
    }
    if (fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0) Fail("Cannot seek in");
    // The seek itself allows either direction next, so no flush or extra seek is due.
    lastOp_ = LastOp::None;
}

std::uint64_t StdFile::Position() const {
    const off_t position = ftello(Handle());
    if (position < 0) Fail("Cannot seek in");
    return static_cast<std::uint64_t>(position);
}

std::uint64_t StdFile::Length() const {
    std::FILE* file = Handle();
    // Bytes still in the C library's buffer belong to the file's length.
    if (lastOp_ == LastOp::Write && std::fflush(file) != 0) Fail("Cannot write");
    struct stat info {};
    if (fstat(fileno(file), &info) != 0) Fail("Cannot examine");
    return static_cast<std::uint64_t>(info.st_size);
}
