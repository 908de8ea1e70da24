/*
 * Checks the byte streams by storing values into a file held in memory, loading them back and
 * comparing bytes, positions and error texts. Stored bytes collect in a 4096-byte buffer, so they
 * count as being in the file only after Close, and the file has to be rewound before a load stream
 * is put on it. The expected results are worked out apart from the stream, from literal bytes or
 * from Pattern, whose content depends on a seed. Failures are compared as text through ErrorOf, so
 * a test can also demand that nothing is thrown. The last tests cover how Flush, Seek, Close and
 * Abort treat bytes still in the buffer.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/ByteStream.h"
#include "model/FileByteStream.h"
#include "platform/CorvanixError.h"
#include "support/MemoryFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Distinct bytes, so that a shifted or repeated piece of a block shows.
Bytes Pattern(std::size_t size, std::uint8_t seed = 1) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The product i * 7 repeats after 256 bytes, so i >> 8 adds one for each further 256: with
        // seed 1, byte 0 is 1 and byte 256 is 2. Pieces taken from different pages therefore
        // differ.
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    }
    return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The extra mode bits are combined with the store flag. Close must come before the bytes are
// taken, as short output is still in the buffer until then.
Bytes Stored(const std::function<void(CByteStream&)>& write, std::uint32_t mode = 0) {
    MemoryFile file;
    CFileByteStream stream(CByteStream::kStore | mode, file);
    write(stream);
    stream.Close();
    return file.Bytes();
}

// The text of what `action` throws, or "no error".
std::string ErrorOf(const std::function<void()>& action) {
    // Only the program's own error type is turned into text; another exception passes through and
    // fails the test.
    try {
        action();
    } catch (const CorvanixError& error) {
        return error.what();
    }
    return "no error";
}

// The texts tell two kinds of bad block size apart: a negative one gives the memory error, one
// larger than the rest of the file the end of stream.
const std::string kMemoryError = "Memory Error";
const std::string kEndOfStream = CByteStream::kEndOfStreamText;

// The mode stays 0 for big-endian output; only the native order case sets it.
struct EncodingCase {
    const char* name;
    std::function<void(CByteStream&)> write;
    Bytes expected;
    std::uint32_t mode = 0;
};

TEST(ByteStreamEncoding, WritesBigEndianIntegersAndSizePrefixedBlocks) {
    const Bytes block24 = Pattern(24);
    // The native order depends on the machine running the test, so that case's expected bytes are
    // chosen here and not fixed.
    const bool little = std::endian::native == std::endian::little;
    // A missing block is stored as the size -1, four bytes of 0xFF, which keeps it distinct from a
    // block of size 0. A block that exists has its size in front: 24 bytes give 00 00 00 18.
    const std::vector<EncodingCase> cases = {
        {"word", [](CByteStream& s) { s.WriteWord(0x1234); }, {0x12, 0x34}},
        {"long", [](CByteStream& s) { s.WriteLong(0x01020304); }, {0x01, 0x02, 0x03, 0x04}},
        {"negative long", [](CByteStream& s) { s.WriteLong(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
        {"block of 24 bytes", [&](CByteStream& s) { s.WriteBlock(MemBlock(block24)); },
         Concat({{0x00, 0x00, 0x00, 0x18}, block24})},
        {"no block", [](CByteStream& s) { s.WriteBlock(MemBlock()); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"native order word", [](CByteStream& s) { s.WriteWord(0x1234); },
         little ? Bytes{0x34, 0x12} : Bytes{0x12, 0x34}, CByteStream::kNativeByteOrder},
    };
    for (const EncodingCase& c : cases) {
        EXPECT_EQ(Stored(c.write, c.mode), c.expected) << c.name;
    }
}

// One value of a sequence written and read back.
struct Value {
    enum class Kind { Word, Long, Block } kind;
    std::int64_t number = 0;
    std::size_t blockSize = 0;
};

Value Word(std::uint16_t w) { return {Value::Kind::Word, w, 0}; }
Value Long(std::int32_t l) { return {Value::Kind::Long, l, 0}; }
Value Block(std::size_t size) { return {Value::Kind::Block, 0, size}; }

struct RoundTripCase {
    const char* name;
    std::vector<Value> values;
};

TEST(ByteStreamRoundTrip, ReadsBackWhatWasWritten) {
    const std::vector<RoundTripCase> cases = {
        {"integers",
         {Word(0), Word(0xFFFF), Word(0x8001), Long(0), Long(-1), Long(INT32_MIN), Long(INT32_MAX),
          Long(0x5AA5A55A)}},
        {"small blocks", {Block(1), Block(24), Word(7), Block(2)}},
        {"block of exactly one buffer", {Block(CByteStream::kBufferSize)}},
        {"block larger than the buffer", {Word(1), Block(20000), Long(-5)}},
        // 4 + 4091 bytes leave one byte of the first buffer: the word after them straddles it.
        {"values straddling the buffer edge",
         {Block(4091), Word(0xBEEF), Long(0x11223344), Block(4093), Word(0xCAFE), Block(8190),
          Long(-77), Block(3), Block(4096 * 3 + 1), Word(0x0102)}},
        {"words across several buffers",
         [] {
             std::vector<Value> words;
             // These 10000 bytes fill the buffer twice and leave 1808 over. The largest value,
             // 4999 * 13 = 64987, still fits a word, so no two words are equal.
             for (int i = 0; i < 5000; ++i) {
                 words.push_back(Word(static_cast<std::uint16_t>(i * 13)));
             }
             return words;
         }()},
    };

    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFile file;
        // Counted by hand beside the writing, at 2 bytes for a word, 4 for a long and 4 plus the
        // content for a block, to check the file's length independently of the stream.
        std::uint64_t expectedLength = 0;
        {
            CFileByteStream out(CByteStream::kStore, file);
            std::uint8_t seed = 1;
            for (const Value& v : c.values) {
                switch (v.kind) {
                    case Value::Kind::Word:
                        out.WriteWord(static_cast<std::uint16_t>(v.number));
                        expectedLength += 2;
                        break;
                    case Value::Kind::Long:
                        out.WriteLong(static_cast<std::int32_t>(v.number));
                        expectedLength += 4;
                        break;
                    case Value::Kind::Block:
                        // A new seed for each block makes swapped or repeated blocks show. The
                        // reading loop starts again at 1 and raises its seed in the same order, so
                        // both loops must walk the values alike.
                        out.WriteBlock(MemBlock(Pattern(v.blockSize, seed++)));
                        expectedLength += 4 + v.blockSize;
                        break;
                }
            }
            out.Close();
        }
        ASSERT_EQ(file.Length(), expectedLength);

        // Writing left the file's position at its end; without the rewind the load stream would
        // find nothing.
        file.Seek(0);
        CFileByteStream in(CByteStream::kLoad, file);
        std::uint8_t seed = 1;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            const Value& v = c.values[i];
            switch (v.kind) {
                case Value::Kind::Word: {
                    std::uint16_t w = 0;
                    in.ReadWord(w);
                    EXPECT_EQ(w, v.number) << "value " << i;
                    break;
                }
                case Value::Kind::Long: {
                    std::int32_t l = 0;
                    in.ReadLong(l);
                    EXPECT_EQ(l, v.number) << "value " << i;
                    break;
                }
                case Value::Kind::Block:
                    EXPECT_EQ(in.ReadBlock().Bytes(), Pattern(v.blockSize, seed++))
                        << "value " << i;
                    break;
            }
        }
        // Everything was consumed, nothing more is invented.
        EXPECT_EQ(in.GetPosition(), expectedLength);
        // One read past the last value has to throw instead of returning leftover bytes of the
        // buffer.
        std::uint16_t extra = 0;
        EXPECT_EQ(ErrorOf([&] { in.ReadWord(extra); }), kEndOfStream);
    }
}

TEST(ByteStreamRoundTrip, LargeBlocksBypassTheBufferInWholeBuffers) {
    MemoryFile file;
    CFileByteStream out(CByteStream::kStore, file);
    // With its size field the block takes 20004 bytes: 4096 + 12288 + 3620.
    out.WriteBlock(MemBlock(Pattern(20000)));
    out.Close();
    // Size and 4092 bytes fill the buffer; 3 whole buffers go straight out; 3620 bytes remain.
    EXPECT_EQ(file.writes, (std::vector<std::size_t>{4096, 12288, 3620}));

    file.Seek(0);
    CFileByteStream in(CByteStream::kLoad, file);
    EXPECT_EQ(in.ReadBlock().Bytes(), Pattern(20000));
    // The first read fills the buffer and the second puts three whole buffers straight into the
    // block. The last one asks for a full buffer again, although only 3620 bytes are left in the
    // file.
    EXPECT_EQ(file.reads, (std::vector<std::size_t>{4096, 12288, 4096}));
}

// The size 0 is a valid block and not an error. Only its four bytes are consumed, so the word
// behind it reads as 0x1234.
TEST(ByteStreamRoundTrip, ZeroSizedBlockInAFileReadsAsAnEmptyBlock) {
    MemoryFile file(Bytes{0, 0, 0, 0, 0x12, 0x34});
    CFileByteStream in(CByteStream::kLoad, file);
    EXPECT_TRUE(in.ReadBlock().Empty());
    std::uint16_t w = 0;
    in.ReadWord(w);
    EXPECT_EQ(w, 0x1234);
}

// The error holds the exact text expected, or "no error" where the read has to succeed.
struct BadInputCase {
    const char* name;
    Bytes file;
    std::function<void(CByteStream&)> read;
    std::string error;
};

TEST(ByteStreamErrors, DamagedFilesThrowInsteadOfGivingPartialValues) {
    auto readBlock = [](CByteStream& s) { s.ReadBlock(); };
    auto readWord = [](CByteStream& s) {
        std::uint16_t w = 0;
        s.ReadWord(w);
    };
    auto readLong = [](CByteStream& s) {
        std::int32_t l = 0;
        s.ReadLong(l);
    };
    // A valid first block leaves the buffer part-used, so that what is left is counted across
    // buffered and unread bytes.
    const Bytes first = Concat({{0x00, 0x00, 0x13, 0x88}, Pattern(5000)});
    // The inner lambda holds its own copy of the next step, because it is called long after this
    // parameter is gone.
    auto afterFirst = [&](std::function<void(CByteStream&)> then) {
        return [then](CByteStream& s) {
            s.ReadBlock();
            then(s);
        };
    };

    // The pair of second blocks marks the exact limit: with 100 bytes left, a size of 0x65 (101)
    // is refused and 0x64 (100) is read.
    const std::vector<BadInputCase> cases = {
        {"size -1 (no block)", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}, readBlock, kMemoryError},
        {"negative size", {0x80, 0x00, 0x00, 0x00, 1, 2, 3}, readBlock, kMemoryError},
        {"size beyond the file", Concat({{0x00, 0x00, 0x00, 0x18}, Pattern(23)}), readBlock,
         kEndOfStream},
        {"huge size in a small file",
         {0x7F, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4},
         readBlock,
         kEndOfStream},
        {"file ends in the size field", {0x00, 0x00}, readBlock, kEndOfStream},
        {"second block one byte short", Concat({first, {0x00, 0x00, 0x00, 0x65}, Pattern(100)}),
         afterFirst(readBlock), kEndOfStream},
        {"second block exactly fits", Concat({first, {0x00, 0x00, 0x00, 0x64}, Pattern(100)}),
         afterFirst(readBlock), "no error"},
        {"empty file, word", {}, readWord, kEndOfStream},
        {"file ends mid-word", {0x12}, readWord, kEndOfStream},
        {"file ends mid-long", {0x12, 0x34, 0x56}, readLong, kEndOfStream},
        {"file ends mid-word after a block", Concat({first, {0xAB}}), afterFirst(readWord),
         kEndOfStream},
    };
    for (const BadInputCase& c : cases) {
        MemoryFile file(c.file);
        CFileByteStream in(CByteStream::kLoad, file);
        EXPECT_EQ(ErrorOf([&] { c.read(in); }), c.error) << c.name;
        // A size the file cannot back is refused before it is allocated or read into.
        for (std::size_t request : file.reads) {
            EXPECT_LE(request, CByteStream::kBufferSize) << c.name;
        }
    }
}

TEST(ByteStreamErrors, FailedWritesReachTheCaller) {
    MemoryFile small;
    small.capacity = 10;
    CFileByteStream buffered(CByteStream::kStore, small);
    // These 16 bytes exceed the file's capacity of 10, but stay in the buffer without complaint;
    // the failure can only appear when Close writes them.
    for (int i = 0; i < 8; ++i) buffered.WriteWord(static_cast<std::uint16_t>(i));
    EXPECT_EQ(ErrorOf([&] { buffered.Close(); }), "Disk full: memory");

    MemoryFile tiny;
    tiny.capacity = 5000;
    CFileByteStream direct(CByteStream::kStore, tiny);
    // Here the write itself fails: the first 4096 bytes fit into 5000, but the next whole buffer
    // would take the file to 8192.
    EXPECT_EQ(ErrorOf([&] { direct.WriteBlock(MemBlock(Pattern(10000))); }), "Disk full: memory");
}

// Either direction is refused with an error whose text is left open. The refused write must leave
// nothing behind for Close to store, so the file keeps its four bytes.
TEST(ByteStreamErrors, WrongDirectionIsRefused) {
    MemoryFile file(Bytes{1, 2, 3, 4});
    CFileByteStream in(CByteStream::kLoad, file);
    EXPECT_NE(ErrorOf([&] { in.WriteWord(1); }), "no error");
    in.Close();
    EXPECT_EQ(file.Bytes(), (Bytes{1, 2, 3, 4}));

    CFileByteStream out(CByteStream::kStore, file);
    std::uint16_t w = 0;
    EXPECT_NE(ErrorOf([&] { out.ReadWord(w); }), "no error");
}

// The base stream has nowhere to put or take bytes: it must fail rather than run off its buffer.
TEST(ByteStreamErrors, BaseStreamStopsAtItsBuffer) {
    CByteStream out(CByteStream::kStore);
    // These words fill the buffer to the last byte, so they pass; the next one needs it emptied,
    // which the base stream cannot do.
    for (std::size_t i = 0; i < CByteStream::kBufferSize / 2; ++i) out.WriteWord(0xFFFF);
    EXPECT_NE(ErrorOf([&] { out.WriteWord(1); }), "no error");

    // A load stream starts with an empty buffer, so already the first read has to ask for bytes
    // and meets the end of the stream.
    CByteStream in(CByteStream::kLoad);
    std::int32_t l = 0;
    EXPECT_EQ(ErrorOf([&] { in.ReadLong(l); }), kEndOfStream);
}

TEST(FileByteStream, FlushWhileLoadingGivesBackTheUnreadBytes) {
    MemoryFile file(Pattern(100));
    CFileByteStream in(CByteStream::kLoad, file);
    std::uint16_t w = 0;
    in.ReadWord(w);
    ASSERT_EQ(file.Position(), 100u);  // read ahead into the buffer

    // Two of the 100 bytes read ahead have been used, so the file goes back by 98 to position 2.
    // The next word must then come from bytes 2 and 3. Close gives back the unused bytes in the
    // same way, which leaves the position at 4.
    in.Flush();
    EXPECT_EQ(file.Position(), 2u);
    in.ReadWord(w);
    EXPECT_EQ(w, (Pattern(100)[2] << 8) | Pattern(100)[3]);

    in.Close();
    EXPECT_EQ(file.Position(), 4u);
}

TEST(FileByteStream, SeekAndPositionAccountForTheBuffer) {
    MemoryFile file;
    CFileByteStream out(CByteStream::kStore, file);
    out.WriteLong(0x01020304);
    out.WriteWord(0x0506);
    // All six bytes are still in the buffer, so both values must include what has not been written
    // yet.
    EXPECT_EQ(out.GetPosition(), 6u);
    EXPECT_EQ(out.GetLength(), 6u);
    // The bytes buffered so far belong at position 0 and have to be written before the position
    // moves. The new word then replaces only bytes 2 and 3.
    out.Seek(2);
    out.WriteWord(0xAABB);
    out.Close();
    EXPECT_EQ(file.Bytes(), (Bytes{0x01, 0x02, 0xAA, 0xBB, 0x05, 0x06}));

    file.Seek(0);
    CFileByteStream in(CByteStream::kLoad, file);
    std::uint16_t w = 0;
    in.ReadWord(w);
    // The position counts from the start of the file as the caller sees it, not from where reading
    // ahead has left the file, which is already at its end.
    in.Seek(4);
    in.ReadWord(w);
    EXPECT_EQ(w, 0x0506);
    EXPECT_EQ(in.GetPosition(), 6u);
}

// The 4 + 4 + 100 = 108 bytes fit in the buffer, so nothing has gone out before Abort discards
// them. The Close after it must not write them either.
TEST(FileByteStream, AbortWritesNothing) {
    MemoryFile file;
    CFileByteStream out(CByteStream::kStore, file);
    out.WriteLong(0x5AA5A55A);
    out.WriteBlock(MemBlock(Pattern(100)));
    out.Abort();
    out.Close();
    EXPECT_TRUE(file.Bytes().empty());
    EXPECT_TRUE(file.writes.empty());
}

}  // namespace
