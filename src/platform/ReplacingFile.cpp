/*
 * Writes to a uniquely named file beside the target and renames it over the target on Commit.
 * Construction reserves the name, copies an existing target's mode and opens the file; reads,
 * writes and seeks then go to that StdFile. Commit or Discard ends the object's use, and file
 * access after either throws. The destructor calls Discard, which does nothing once committed.
 */
#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "platform/CorvanixError.h"

namespace {
constexpr int CREATE_ATTEMPTS = 16;

[[noreturn]] void Fail(const std::string& what, const std::string& path, int code) {
    throw CorvanixError(what + " " + path + ": " + std::generic_category().message(code));
}

// A new, empty file next to `target` with a name of its own; its path.
std::string CreateBeside(const std::string& target) {
    std::random_device seed;
    std::mt19937 names(seed());
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        char suffix[16];
        // For target "a.bin" a name may be "a.bin.0012ab34~". The suffix takes 10 characters and a
        // terminator, which fits the 16 bytes.
        std::snprintf(suffix, sizeof suffix, ".%08x~", static_cast<unsigned>(names()));
        const std::string path = target + suffix;
        // 0666 under the user's umask, as a file created in place would be.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a name already taken is worth another try; O_EXCL reports it as EEXIST instead of
        // opening someone else's file.
        if (errno != EEXIST) Fail("Cannot create", target, errno);
    }
    Fail("Cannot create", target, EEXIST);
}
}  // namespace

ReplacingFile::ReplacingFile(const std::string& target)
    : target_(target), temporary_(CreateBeside(target)) {
    try {
        struct stat existing {};
        if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
            ::chmod(temporary_.c_str(), existing.st_mode & 07777);
        }
        file_ = std::make_unique<StdFile>(temporary_, StdFile::Mode::Create);
    } catch (...) {
        ::unlink(temporary_.c_str());
        // A constructor that throws gets no destructor call, so the new file has to be removed
        // here.
        throw;
    }
}

ReplacingFile::~ReplacingFile() { Discard(); }

StdFile& ReplacingFile::File() const {
    if (!file_) throw CorvanixError("File is not open: " + target_);
    return *file_;
}

std::size_t ReplacingFile::Read(void* data, std::size_t size) { return File().Read(data, size); }
void ReplacingFile::Write(const void* data, std::size_t size) { File().Write(data, size); }
void ReplacingFile::Seek(std::uint64_t position) { File().Seek(position); }
std::uint64_t ReplacingFile::Position() const { return File().Position(); }
std::uint64_t ReplacingFile::Length() const { return File().Length(); }

void ReplacingFile::Commit() {
    StdFile& file = File();
    try {
        // Closing first pushes the C library's buffer to the system; fsync on a second descriptor
        // could not see bytes still held there.
        file.Close();
        // On the disk before the rename, so that a crash leaves the old file or the new one.
        const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) Fail("Cannot write", target_, errno);
        const int synced = ::fsync(fd);
        // Saved at once, since close may overwrite errno before the failure is reported.
        const int code = errno;
        ::close(fd);
        if (synced != 0) Fail("Cannot write", target_, code);
        if (::rename(temporary_.c_str(), target_.c_str()) != 0)
            Fail("Cannot replace", target_, errno);
    } catch (...) {
        Discard();
        throw;
    }
    file_.reset();
    // From here the temporary name no longer belongs to this object, and the flag keeps Discard
    // from unlinking it.
    committed_ = true;
}

void ReplacingFile::Discard() {
    if (committed_ || temporary_.empty()) return;
    file_.reset();  // closes without reporting
    ::unlink(temporary_.c_str());
    temporary_.clear();
}
