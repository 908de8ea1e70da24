// Writes the seed corpora of the fuzz targets into a folder: sound crossover files of every
// kind and version (backup and single preset, current and old, dump) for the file targets,
// and a clean session of one processor for the line target. The files go through the
// program's own byte stream and sums, so the fuzzers start from what the program reads.
// Usage: MakeFuzzSeeds FOLDER
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bus/BusConstants.h"
#include "bus/Frame.h"
#include "bus/Opcodes.h"
#include "bus/PresetDirectory.h"
#include "model/DeviceFileHeader.h"
#include "model/FileByteStream.h"
#include "model/FileScramble.h"
#include "model/xover/PresetConversion.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellFileFormat.h"
#include "model/xover/TrellSetupBlock.h"
#include "platform/MemBlock.h"
#include "platform/StdFile.h"

namespace fs = std::filesystem;
namespace pd = preset_directory;
namespace tf = trell_files;

namespace {

constexpr std::uint16_t kSerial = 21;

MemBlock Directory() {
    MemBlock image(2 * pd::ImageWords(CTrellDevice::PRESETS));
    pd::WriteLong(image, 0, pd::XO_VERSION);
    const char* names[] = {"Factory Default", "Stage", "Hall long name 18c"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t at = pd::RecordOffset(i);
        image.SetWord(at / 2, static_cast<std::uint16_t>(i == 0 ? 0x800F : 0x8000 | i));
        for (std::size_t c = 0; names[i][c] != 0 && c < 18; ++c)
            image.Data()[at + 2 + c] = static_cast<std::uint8_t>(names[i][c]);
        pd::WriteLong(image, at + 20, 0x42F00000u + static_cast<std::uint32_t>(i));
    }
    pd::StoreCheckWord(image, CTrellDevice::PRESETS);
    return image;
}

MemBlock OwnerBlock() {
    MemBlock block(tf::OWNER_B_BYTES);
    const std::string text = "Owner   secret";
    for (std::size_t i = 0; i < text.size(); ++i)
        block.Data()[i] = static_cast<std::uint8_t>(text[i]);
    block.SetWord(8, frame::WordSum(block, 0, 8));
    ScrambleBytes(std::span(block.Data(), block.Size()), DEFAULT_SCRAMBLE_START);
    return block;
}

// A preset block with values in every area and its sum words.
std::vector<std::uint8_t> Preset(int preset) {
    std::vector<std::uint8_t> block(tf::PRESET_BYTES);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(preset));
    StorePresetSum(block);
    return block;
}

template <typename Body>
void WriteFile(const fs::path& path, std::uint32_t kind, Body body) {
    StdFile file(path.string(), StdFile::Mode::Create);
    CFileByteStream out(CByteStream::kStore, file);
    DeviceFileHeader{kind, kSerial, DEVICE_TYPE_R40}.Write(out);
    body(out);
    out.Close();
    file.Close();
}

void Backup(const fs::path& path, std::uint32_t kind) {
    WriteFile(path, kind, [](CByteStream& out) {
        out.WriteBlock(Directory());
        out.WriteBlock(OwnerBlock());
        std::vector<std::uint8_t> presets;
        for (int p = 2; p <= CTrellDevice::PRESETS; ++p) {
            const auto block = Preset(p);
            presets.insert(presets.end(), block.begin(), block.end());
        }
        out.WriteBlock(MemBlock(std::move(presets)));
    });
}

void SinglePreset(const fs::path& path, std::uint32_t kind) {
    WriteFile(path, kind, [](CByteStream& out) {
        const MemBlock directory = Directory();
        const std::size_t at = pd::RecordOffset(1);
        out.WriteBlock(MemBlock(std::vector<std::uint8_t>(
            directory.Data() + at, directory.Data() + at + tf::RECORD_BYTES)));
        out.WriteBlock(MemBlock(Preset(2)));
    });
}

void Dump(const fs::path& path) {
    WriteFile(path, FILE_KIND_R40_DUMP, [](CByteStream& out) {
        std::vector<std::uint8_t> memory(tf::DUMP_BYTES);
        for (std::size_t i = 0; i < memory.size(); ++i)
            memory[i] = static_cast<std::uint8_t>(i ^ (i >> 8));
        ScrambleBytes(memory, DEFAULT_SCRAMBLE_START);
        out.WriteBlock(MemBlock(std::move(memory)));
    });
}

void FileSeeds(const fs::path& folder) {
    fs::create_directories(folder);
    Backup(folder / "backup.r40ap", FILE_KIND_R40_BACKUP);
    Backup(folder / "backup-v1.r40ap", FILE_KIND_R40_BACKUP_V1);
    SinglePreset(folder / "preset.r40sp", FILE_KIND_R40_PRESET);
    SinglePreset(folder / "preset-v1.r40sp", FILE_KIND_R40_PRESET_V1);
    Dump(folder / "dump.r40d");
}

// Records of LineRepliesFuzz (see there) for one processor of `type` that registers, answers
// its status poll, loads its configuration and is polled live.
std::vector<std::uint8_t> Session(std::uint16_t type) {
    std::vector<std::uint8_t> out;
    const auto word = [&](std::uint16_t w) {
        out.push_back(static_cast<std::uint8_t>(w & 0xFF));
        out.push_back(static_cast<std::uint8_t>(w >> 8));
    };
    const auto reply = [&](std::uint8_t ctrl, std::uint8_t n) {
        out.push_back(ctrl);
        out.push_back(n);
    };
    out.push_back(11);  // the start-up is answered for 12 frames
    // Discovery: the processor's own address.
    reply(0x01, 0);
    word(kSerial);
    word(type);
    word(CommandWord(OP_DISCOVER, CMD_FLAG_DISCOVER));
    // Identity: controller 1, firmware 0x0311.
    reply(0x42, 0);
    for (std::uint16_t i = 0; i < CDevice::IDENTITY_WORDS; ++i)
        word(i == 0 ? kSerial : i == 2 ? 1 : i == 3 ? 0x0311 : 0);
    const std::array<std::uint16_t, 5> status{0xC000, 0, 0xF000, 0xF010, 0};
    reply(0x42, 0);  // healthy
    for (std::uint16_t w : status) word(w);
    // The setup block in two reads, then the slot record (none yet) and its write.
    const trell_setup::Block setup = trell_setup::FactoryBlock(type);
    reply(0x42, 0);
    for (std::size_t i = 0; i < 128; ++i) word(setup[i]);
    reply(0x42, 0);
    for (std::size_t i = 128; i < 256; ++i) word(setup[i]);
    reply(0x40, 0);
    reply(0x40, 0);
    // Three more turns of discovery, then the processor's first status poll (slots go four
    // a turn) and the next discovery.
    for (int i = 0; i < 3; ++i) out.push_back(0x80);
    reply(0x42, 0);
    for (std::uint16_t w : status) word(w);
    out.push_back(0x80);
    // The configuration load, the selection broadcasts and then live polls: every reply as
    // long as the host expects, until the line fails.
    for (int i = 0; i < 90; ++i) reply(0x40, 0);
    return out;
}

void LineSeeds(const fs::path& folder) {
    fs::create_directories(folder);
    for (std::uint16_t type : {DEVICE_TYPE_R40, DEVICE_TYPE_R10, DEVICE_TYPE_R20}) {
        const std::vector<std::uint8_t> bytes = Session(type);
        std::ofstream(folder / ("session-type" + std::to_string(type)), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    FileSeeds(root / "DeviceFilesFuzz");
    FileSeeds(root / "ByteStreamFuzz");
    LineSeeds(root / "LineRepliesFuzz");
    return 0;
}
