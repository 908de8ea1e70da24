/*
 * Checks the byte layout of a device file header, its round trip through a stream, and how reading
 * refuses bad input. The tests run a CFileByteStream over a MemoryFile, storing through one stream
 * and loading through another. Refusal takes two forms, a false return or a CorvanixError, and
 * neither may alter the header object.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/DeviceFileHeader.h"
#include "model/FileByteStream.h"
#include "platform/CorvanixError.h"
#include "support/MemoryFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DeviceFileHeader, SinglePresetHeaderOfAnEqualiserHasTheseBytes) {
    const std::uint32_t kind = MakeFileKind(DeviceFileKind::SinglePreset, 3);
    // The kind sits in the top byte with the version below it, so kind 2 and version 3 give
    // 0x02000003. In the file this word follows the four magic bytes, high byte first, and two
    // 16-bit words end the 12-byte header.
    EXPECT_EQ(kind, 0x02000003u);
    EXPECT_EQ(FileKindOf(kind), 2);
    EXPECT_EQ(FileVersionOf(kind), 3u);

    MemoryFile file;
    CFileByteStream out(CByteStream::kStore, file);
    DeviceFileHeader{kind, 7, 1}.Write(out);
    out.Close();
    EXPECT_EQ(file.Bytes(),
              (Bytes{0x5A, 0xA5, 0xA5, 0x5A, 0x02, 0x00, 0x00, 0x03, 0x00, 0x07, 0x00, 0x01}));
}

TEST(DeviceFileHeader, ReadsBackAndLeavesTheBlocksAfterIt) {
    MemoryFile file;
    const DeviceFileHeader written{MakeFileKind(DeviceFileKind::AllPresets, 0x102), 0xFFFE, 2};
    {
        CFileByteStream out(CByteStream::kStore, file);
        written.Write(out);
        out.WriteBlock(MemBlock(Bytes{9, 8, 7}));
        out.Close();
    }
    file.Seek(0);
    CFileByteStream in(CByteStream::kLoad, file);
    DeviceFileHeader read;
    ASSERT_TRUE(read.Read(in));
    EXPECT_EQ(read, written);
    EXPECT_EQ(read.kind, 0x01000102u);
    // The block comes back intact only if Read consumed exactly the header's 12 bytes.
    EXPECT_EQ(in.ReadBlock().Bytes(), (Bytes{9, 8, 7}));
}

struct BadHeaderCase {
    const char* name;
    Bytes file;
    bool throws;
};

TEST(DeviceFileHeader, RefusesFilesThatAreNotDeviceFiles) {
    const std::vector<BadHeaderCase> cases = {
        {"wrong magic",
         {0x5A, 0xA5, 0xA5, 0x5B, 0x02, 0x00, 0x00, 0x03, 0x00, 0x07, 0x00, 0x01},
         false},
        {"zeroed file", Bytes(12, 0), false},
        {"empty file", {}, true},
        {"cut inside the magic", {0x5A, 0xA5}, true},
        {"cut inside the address words",
         {0x5A, 0xA5, 0xA5, 0x5A, 0x02, 0x00, 0x00, 0x03, 0x00, 0x07, 0x00},
         true},
    };
    for (const BadHeaderCase& c : cases) {
        MemoryFile file(c.file);
        CFileByteStream in(CByteStream::kLoad, file);
        const DeviceFileHeader before{0x11111111, 0x2222, 0x3333};
        DeviceFileHeader header = before;
        // A file that ends too early throws, while a complete but wrong magic returns false.
        if (c.throws) {
            EXPECT_THROW(header.Read(in), CorvanixError) << c.name;
        } else {
            EXPECT_FALSE(header.Read(in)) << c.name;
            EXPECT_EQ(in.GetPosition(), 4u) << c.name;  // nothing read past the magic
        }
        EXPECT_EQ(header, before) << c.name;
    }
}

}  // namespace
