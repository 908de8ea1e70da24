#pragma once

#include <memory>
#include <string>

#include "platform/RawFile.h"
#include "platform/StdFile.h"

// A file that replaces its target only once it is complete. The bytes go to a new file beside
// the target; Commit moves it into place in one step, and a ReplacingFile that is destroyed
// without Commit removes it again. Until Commit an existing target stays as it was, whether the
// writer stops early, fails or is aborted.
class ReplacingFile : public RawFile {
  public:
    // Creates the file beside `target`; throws CorvanixError with the system's reason when it
    // cannot. An existing target's permissions carry over to the replacement.
    explicit ReplacingFile(const std::string& target);
    ~ReplacingFile() override;

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    std::size_t Read(void* data, std::size_t size) override;
    void Write(const void* data, std::size_t size) override;
    void Seek(std::uint64_t position) override;
    std::uint64_t Position() const override;
    std::uint64_t Length() const override;
    // The target's path: the file the user chose.
    std::string Path() const override { return target_; }

    // Writes everything out to the disk and puts the file in the target's place. Throws
    // CorvanixError when that fails; the target is then as it was. Nothing may be written after.
    void Commit();
    // Gives up: the new file goes, the target stays. Harmless after Commit.
    void Discard();

    const std::string& TemporaryPath() const { return temporary_; }

  private:
    StdFile& File() const;

    std::string target_;
    std::string temporary_;
    std::unique_ptr<StdFile> file_;
    bool committed_ = false;
};
