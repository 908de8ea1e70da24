/*
 * Checks that a file written through a replacing writer reaches its target whole on commit or not
 * at all. Each test works in its own temporary folder and looks at two things: what the target
 * holds, and how many entries the folder has, which would give away a leftover working file. The
 * writer is left to commit, to go out of scope uncommitted, or to fail in its constructor or its
 * commit.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/CorvanixError.h"
#include "platform/ReplacingFile.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class ReplacingFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
        // string holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "replacing-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        target_ = (dir_ / "backup.r40ap").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Put(const Bytes& bytes) const {
        std::ofstream out(target_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    Bytes Contents() const {
        std::ifstream in(target_, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t Entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }

    fs::path dir_;
    std::string target_;
};

TEST_F(ReplacingFileTest, CommitPutsTheCompleteFileInPlace) {
    Put({9, 9, 9, 9, 9, 9});
    ReplacingFile file(target_);
    EXPECT_EQ(file.Path(), target_);
    const Bytes bytes{1, 2, 3};
    file.Write(bytes.data(), bytes.size());
    EXPECT_EQ(Contents(), (Bytes{9, 9, 9, 9, 9, 9}));  // untouched while writing
    file.Commit();
    EXPECT_EQ(Contents(), bytes);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplacingFileTest, AFileLeftUncommittedLeavesTheTargetAsItWas) {
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed);
        // Removing a missing file is not an error, so the first pass gets through here; the second
        // pass drops the target left by the first.
        fs::remove(target_);
        if (existed) Put({7, 7});
        {
            // The block ends the writer's life without a commit, so its destructor has run before
            // the checks below.
            ReplacingFile file(target_);
            const Bytes bytes(5000, 1);
            file.Write(bytes.data(), bytes.size());
        }
        EXPECT_EQ(fs::exists(target_), existed);
        if (existed) {
            EXPECT_EQ(Contents(), (Bytes{7, 7}));
        }
        EXPECT_EQ(Entries(), existed ? 1u : 0u);  // nothing left behind
    }
}

TEST_F(ReplacingFileTest, TheReplacementKeepsTheTargetsPermissions) {
    Put({1});
    // 0640 differs from the 0644 that a new file gets under the common umask of 022, so default
    // permissions would not pass.
    ASSERT_EQ(::chmod(target_.c_str(), 0640), 0);
    ReplacingFile file(target_);
    file.Commit();
    struct stat info {};
    ASSERT_EQ(::stat(target_.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ReplacingFileTest, AFolderThatCannotTakeTheFileIsAnError) {
    EXPECT_THROW(ReplacingFile((dir_ / "missing" / "x.r40d").string()), CorvanixError);
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(ReplacingFileTest, AFailedCommitKeepsTheTargetAndCleansUp) {
    Put({4, 4});
    // Constructed while the target is still a plain file, so that the failure comes from Commit
    // and not from here.
    ReplacingFile file(target_);
    // A folder in the target's place cannot be replaced by a file.
    fs::remove(target_);
    fs::create_directory(target_);
    EXPECT_THROW(file.Commit(), CorvanixError);
    EXPECT_TRUE(fs::is_directory(target_));
    // The one entry is the folder itself; the working file is already gone although the writer is
    // still alive.
    EXPECT_EQ(Entries(), 1u);
}

}  // namespace
