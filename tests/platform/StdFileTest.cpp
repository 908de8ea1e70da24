/*
 * Checks a thin file wrapper on real files in a temporary folder: lengths, positions, mixed
 * reading and writing, and failures reported as exceptions. Data is written in one mode and, in
 * the first test, read back through a second object after an explicit close. Reaching the end of
 * the file is a short or zero count, while a missing file, a wrong mode or a closed file throws.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/CorvanixError.h"
#include "platform/StdFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class StdFileTest : public ::testing::Test {
  protected:
    // A fresh folder for each test, so names such as missing.bin are sure not to exist.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "stdfile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string PathOf(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

TEST_F(StdFileTest, WrittenBytesReadBackAfterReopening) {
    const std::string path = PathOf("a.bin");
    {
        StdFile file(path, StdFile::Mode::Create);
        const Bytes bytes{1, 2, 3, 4, 5};
        file.Write(bytes.data(), bytes.size());
        EXPECT_EQ(file.Length(), 5u);  // counts what the C library still holds
        EXPECT_EQ(file.Position(), 5u);
        file.Close();
    }
    // Asks the file system, not the wrapper, so it shows that Close has written out the buffered
    // bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 5u);

    StdFile file(path, StdFile::Mode::Read);
    EXPECT_EQ(file.Path(), path);
    EXPECT_EQ(file.Length(), 5u);
    file.Seek(1);
    Bytes got(10, 0);
    // Ten bytes are asked for from position 1 of a five-byte file, which leaves four.
    EXPECT_EQ(file.Read(got.data(), got.size()), 4u);  // short only at the end
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 4), (Bytes{2, 3, 4, 5}));
    // At the end a read gives zero and does not throw.
    EXPECT_EQ(file.Read(got.data(), 1), 0u);
}

TEST_F(StdFileTest, CreatedFileMixesReadsAndWrites) {
    StdFile file(PathOf("b.bin"), StdFile::Mode::Create);
    const Bytes first{10, 20, 30, 40};
    file.Write(first.data(), first.size());
    // Reading one byte at 1 moves the position to 2, so the write below replaces the 30 and not
    // the 20 just read.
    file.Seek(1);
    std::uint8_t byte = 0;
    ASSERT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 20);
    const std::uint8_t over = 99;
    // C streams need a positioning call between a read and a following write; the caller makes
    // none here, so the wrapper has to cover it.
    file.Write(&over, 1);  // a write straight after a read lands at the position
    file.Seek(0);
    Bytes got(4, 0);
    ASSERT_EQ(file.Read(got.data(), got.size()), 4u);
    EXPECT_EQ(got, (Bytes{10, 20, 99, 40}));
}

TEST_F(StdFileTest, FailuresThrow) {
    EXPECT_THROW(StdFile(PathOf("missing.bin"), StdFile::Mode::Read), CorvanixError);
    EXPECT_THROW(StdFile(PathOf("no/such/dir.bin"), StdFile::Mode::Create), CorvanixError);

    { StdFile create(PathOf("c.bin"), StdFile::Mode::Create); }
    // The file exists by now, so opening succeeds and the exception below can only come from
    // writing in read mode.
    StdFile readOnly(PathOf("c.bin"), StdFile::Mode::Read);
    const std::uint8_t byte = 1;
    EXPECT_THROW(readOnly.Write(&byte, 1), CorvanixError);
    readOnly.Close();
    EXPECT_FALSE(readOnly.IsOpen());
    std::uint8_t in = 0;
    EXPECT_THROW(readOnly.Read(&in, 1), CorvanixError);
}

}  // namespace
