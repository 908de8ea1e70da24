// The stand-in images: sizes, and a front-controller text that is well-formed S-record.
#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/StandInImages.h"

namespace {

// Turns pairs of hex digits into bytes, so "0A0D" gives 10 and 13. A single digit left at the end
// is dropped without notice, which is why Parse checks for an even length itself.
std::vector<std::uint8_t> Bytes(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

TEST(StandInImages, SRecordsMatchKnownLines) {
    EXPECT_EQ(standin::SRecord(1, 0x7AF0, Bytes("0A0A0D00000000000000000000000000")),
              "S1137AF00A0A0D0000000000000000000000000061");
    EXPECT_EQ(standin::SRecord(0, 0, Bytes("68656C6C6F20202020200000")),
              "S00F000068656C6C6F202020202000003C");
    EXPECT_EQ(standin::SRecord(9, 0, {}), "S9030000FC");
    // S4 is reserved in the format, so it is refused.
    EXPECT_THROW(standin::SRecord(4, 0, {}), std::invalid_argument);
}

TEST(StandInImages, DspProgramsHaveTheirSizesAndSayWhatTheyAre) {
    for (auto [id, size] : {std::pair<std::uint16_t, std::size_t>{278, 9852},
                            {279, 12072},
                            {154, 10002},
                            {155, 8706}}) {
        const std::vector<std::uint8_t> image = standin::DspProgram(id);
        EXPECT_EQ(image.size(), size);
        // The marker has to lie within the first 40 bytes.
        const std::string head(image.begin(), image.begin() + 40);
        EXPECT_NE(head.find("STAND-IN"), std::string::npos);
        EXPECT_EQ(standin::DspProgram(id), image) << "made the same every time";
    }
    EXPECT_NE(standin::DspProgram(278), standin::DspProgram(279));
    EXPECT_NE(standin::DspProgram(154), standin::DspProgram(155));
    EXPECT_THROW(standin::DspProgram(153), std::invalid_argument);
}

// One line of the text, checked: "S", type, count, address, data, checksum.
struct Record {
    int type = -1;
    std::uint32_t address = 0;
    std::vector<std::uint8_t> data;
};

// Throws at the first breach of the format, so a Record that is returned has passed the checks on
// digits, count and checksum.
Record Parse(const std::string& line) {
    Record r;
    // The cast to unsigned char is needed because isdigit and its kin are undefined for negative
    // char values.
    if (line.size() < 4 || line[0] != 'S' || !std::isdigit(static_cast<unsigned char>(line[1])))
        throw std::runtime_error("not an S-record: " + line);
    for (std::size_t i = 2; i < line.size(); ++i) {
        // isxdigit accepts both cases, so lower-case digits are ruled out separately.
        if (!std::isxdigit(static_cast<unsigned char>(line[i])) ||
            std::islower(static_cast<unsigned char>(line[i])))
            throw std::runtime_error("not upper-case hex: " + line);
    }
    r.type = line[1] - '0';
    const std::vector<std::uint8_t> bytes = Bytes(line.substr(2));
    // The count byte does not count itself: S9030000FC holds four bytes and says 3. The test for
    // an empty list must come before bytes[0] is read.
    if (line.size() % 2 != 0 || bytes.empty() || bytes[0] + 1u != bytes.size())
        throw std::runtime_error("count wrong: " + line);
    unsigned sum = 0;
    // The sum takes in the count and the address but leaves out the last byte, the checksum
    // itself.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) sum += bytes[i];
    if (static_cast<std::uint8_t>(~sum) != bytes.back()) throw std::runtime_error("sum: " + line);
    // S2 and S8 carry a three-byte address, and the other types accepted by these tests, S0 and
    // S1, a two-byte one. The bytes come high first, so 7A F0 becomes 0x7AF0.
    const std::size_t width = r.type == 2 || r.type == 8 ? 3 : 2;
    for (std::size_t i = 0; i < width; ++i) r.address = r.address << 8 | bytes[1 + i];
    r.data.assign(bytes.begin() + 1 + static_cast<std::ptrdiff_t>(width), bytes.end() - 1);
    return r;
}

// The records of an S-record text whose every line ends in CR LF.
std::vector<Record> Records(const std::string& text) {
    std::vector<Record> records;
    // The guard keeps size() - 2 from wrapping round on a text of fewer than two characters.
    EXPECT_EQ(text.substr(text.size() < 2 ? 0 : text.size() - 2), "\r\n");
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find("\r\n", begin);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF";
            break;
        }
        const std::string line = text.substr(begin, end - begin);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "no bare line ends";
        records.push_back(Parse(line));
        begin = end + 2;
    }
    // Three is the least that makes sense: title, one data record, terminator. A shorter list is
    // still returned, so callers assert the size again before they index into it.
    if (records.size() < 3) {
        ADD_FAILURE() << "too few records";
        return records;
    }
    EXPECT_EQ(records.front().type, 0);
    const std::string title(records.front().data.begin(), records.front().data.end());
    EXPECT_NE(title.find("STAND-IN"), std::string::npos);
    // S8 ends a text with three-byte addresses, the kind S2 records use.
    EXPECT_EQ(records.back().type, 8);
    return records;
}

TEST(StandInImages, ControllerFirmwareIsWellFormedSRecordTextOfAboutTheImagesSize) {
    const struct {
        std::uint16_t id;
        std::size_t size;  // the processor's own image
    } images[] = {{267, 87742}, {318, 304126}, {320, 303878}, {294, 304318}};
    for (const auto& image : images) {
        SCOPED_TRACE(image.id);
        const std::string text = standin::ControllerFirmware(image.id);
        // Two per cent of leeway: for 87742 that is about 1755 characters either way.
        EXPECT_NEAR(static_cast<double>(text.size()), static_cast<double>(image.size),
                    0.02 * static_cast<double>(image.size));
        const std::vector<Record> records = Records(text);
        ASSERT_GE(records.size(), 3u);
        const std::string title(records.front().data.begin(), records.front().data.end());
        EXPECT_NE(title.find(std::to_string(image.id)), std::string::npos);
        // The first data record sets the starting address; from there each record must begin where
        // the one before it ended. The loop leaves out title and terminator.
        std::uint32_t next = records[1].address;
        for (std::size_t i = 1; i + 1 < records.size(); ++i) {
            ASSERT_EQ(records[i].type, 2) << "record " << i;
            ASSERT_EQ(records[i].address, next) << "record " << i;
            next += static_cast<std::uint32_t>(records[i].data.size());
        }
    }
    EXPECT_NE(standin::ControllerFirmware(267), standin::ControllerFirmware(294));
    EXPECT_THROW(standin::ControllerFirmware(296), std::invalid_argument);
}

TEST(StandInImages, FrontFirmwareIsWellFormedSRecordText) {
    const std::vector<Record> records = Records(standin::FrontFirmware());
    ASSERT_GE(records.size(), 3u);

    // Data records follow each other without gaps, S1 below 64 KiB and S2 above.
    bool s1 = false, s2 = false;
    std::uint32_t next = 0;
    for (std::size_t i = 1; i + 1 < records.size(); ++i) {
        const Record& r = records[i];
        ASSERT_TRUE(r.type == 1 || r.type == 2) << "record " << i;
        s1 |= r.type == 1;
        s2 |= r.type == 2;
        // Addresses must run on only within one type, so a gap is allowed where S1 changes to S2.
        if (i > 1 && records[i - 1].type == r.type) {
            EXPECT_EQ(r.address, next) << "record " << i;
        }
        next = r.address + static_cast<std::uint32_t>(r.data.size());
        // next is one past the last byte, so 0x10000 is still allowed: the last byte then lies at
        // 0xFFFF, the highest two-byte address.
        if (r.type == 1) {
            EXPECT_LE(next, 0x10000u);
        }
    }
    EXPECT_TRUE(s1);
    EXPECT_TRUE(s2);
}

}  // namespace
