/*
 * Sets up a simulated crossover with known memory contents and a temporary folder for its files.
 * Device() fills the processor's memory, registers the device, reads the directory and then clears
 * the logs, so a test sees only its own traffic. ArmAt() and OnFrame() work together: the first
 * stores an address and an act, and the second watches the frames on the line and carries out the
 * act once when that address is read or written. The remaining helpers build blocks and inspect
 * files, requests and messages.
 */
#include "TrellFilesFixture.h"

#include <stdlib.h>

#include <ctime>
#include <fstream>
#include <iterator>

#include "bus/Opcodes.h"
#include "support/FrameBuilder.h"

TrellFilesFixture::TrellFilesFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "trellfiles-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the real folder name is in pattern only after
    // this call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    dir_ = pattern;

    onFrame_ = [this](const std::vector<std::uint8_t>& frame) {
        OnFrame(FrameBuilder::Words(frame));
    };
}

TrellFilesFixture::~TrellFilesFixture() {
    // The line calls OnFrame, whose state goes before the base fixture's teardown.
    system_->ClosePort();
    std::filesystem::remove_all(dir_);
}

TrellFilesFixture::Words TrellFilesFixture::PresetWords(int preset) {
    Words words(PRESET_WORDS);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The same position differs in any two of the presets 2 to 50, because 0x0400 times the
        // number stays below 65536. Word 1 of preset 2 is 0x0800 + 3 + 1 = 0x0804. Larger sums are
        // cut to 16 bits.
        words[i] = static_cast<std::uint16_t>(preset * 0x0400 + i * 3 + 1);
    }
    return words;
}

// Eight bytes of name, eight of password, then a checksum word. Longer texts are cut at eight
// characters and shorter ones padded with zeros.
TrellFilesFixture::Words TrellFilesFixture::OwnerBlock(const std::string& name,
                                                       const std::string& password) {
    Bytes bytes(18, 0);
    for (std::size_t i = 0; i < 8 && i < name.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(name[i]);
    for (std::size_t i = 0; i < 8 && i < password.size(); ++i) {
        bytes[8 + i] = static_cast<std::uint8_t>(password[i]);
    }
    Words words = FrameBuilder::Words(bytes);
    std::uint16_t sum = 0;
    // Adds the eight text words modulo 65536; the ninth word holds the sum and is not part of it.
    for (std::size_t i = 0; i < 8; ++i) sum = static_cast<std::uint16_t>(sum + words[i]);
    words[8] = sum;
    return words;
}

// The result depends on the time zone of the machine, so expected times have to come from here too
// and not from fixed numbers.
std::uint32_t TrellFilesFixture::LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    date.tm_min = minute;
    // Lets mktime find out whether daylight saving time applies on that date.
    date.tm_isdst = -1;
    return static_cast<std::uint32_t>(std::mktime(&date));
}

// Low byte first, so 0x1234 becomes 34 12; this is the reverse of the sizes in the file head.
TrellFilesFixture::Bytes TrellFilesFixture::BytesOf(const Words& words) {
    Bytes bytes;
    for (const std::uint16_t w : words) {
        bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return bytes;
}

// Entries count from 0, so entry 2 belongs to preset 3. Its name holds a slash and a question
// mark, and entry 4 is the only one listed with bit 15 of its flags clear.
TrellFilesFixture::Words TrellFilesFixture::StageDirectory() const {
    return DirectoryWords({{0, 0x800F, "Factory Default", LocalTime(2005, 6, 28, 15, 30)},
                           {2, 0x8000, "A/B?", LocalTime(2021, 3, 4, 5, 6)},
                           {4, 0x0004, "Spare", LocalTime(2020, 1, 2, 3, 4)},
                           {9, 0x8010, "Gig", LocalTime(2019, 12, 31, 23, 59)}});
}

// All memory is laid down before Register(), so the device finds it complete from its first read.
// A null directory means the stage directory.
CTrellDevice& TrellFilesFixture::Device(std::uint16_t type, const Words* directory) {
    FakeProcessor& processor = AddProcessor(SERIAL, type);
    auto block = trell_setup::FactoryBlock(type);
    const std::string label = "Stage|Left";
    // The label field has 16 bytes; those behind the text are zeroed so that no factory label
    // shows through.
    for (std::size_t i = 0; i < 16; ++i) {
        trell_setup::SetByte(block, 0x10 + i,
                             i < label.size() ? static_cast<std::uint8_t>(label[i]) : 0);
    }
    processor.SetWords(0x400400, Words(block.begin(), block.end()));
    processor.SetWords(DIRECTORY, directory ? *directory : StageDirectory());
    processor.SetWords(OWNER_B, OwnerBlock("Owner", "secret"));
    // Preset 1 gets no pattern of its own here.
    for (int preset = 2; preset <= 50; ++preset) {
        processor.SetWords(PresetAt(preset), PresetWords(preset));
    }
    CTrellDevice& device = Register();
    device.ReadPresetDirectory();
    ClearLog();
    windows_.Clear();
    return device;
}

// A missing file gives an empty result, just as an empty file does.
TrellFilesFixture::Bytes TrellFilesFixture::Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void TrellFilesFixture::Put(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Counts the entries directly in the folder, without looking into subfolders.
std::size_t TrellFilesFixture::FilesInFolder() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_),
                                                  std::filesystem::directory_iterator()));
}

std::vector<std::uint32_t> TrellFilesFixture::Addresses(std::uint16_t opcode) const {
    std::vector<std::uint32_t> addresses;
    for (const auto& p : Payloads(CommandWord(opcode))) {
        // The address is split over the first two payload words, high half first; shorter payloads
        // are skipped.
        if (p.size() >= 2) addresses.push_back(static_cast<std::uint32_t>(p[0]) << 16 | p[1]);
    }
    return addresses;
}

std::vector<std::string> TrellFilesFixture::MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& shown : ui_.Messages()) texts.push_back(shown.text);
    return texts;
}

void TrellFilesFixture::ArmAt(std::uint32_t address, Act act) {
    armedAddress_ = address;
    // Set last, so that the address is already in place when the act becomes live.
    armedAct_ = act;
}

void TrellFilesFixture::OnFrame(const Words& words) {
    // The address sits in words 5 and 6, so a shorter frame cannot be checked.
    if (words.size() < 7) return;
    const std::uint16_t opcode = OpcodeOf(words[2]);
    if (opcode != OP_READ_MEMORY && opcode != OP_WRITE_MEMORY) return;
    const std::uint32_t address = static_cast<std::uint32_t>(words[5]) << 16 | words[6];
    if (address != armedAddress_) return;
    // Taking the act and disarming are one step, so a repeated request for the same address does
    // not set it off again.
    switch (armedAct_.exchange(Act::None)) {
        case Act::None:
            break;
        case Act::Abort:
            ui_.AbortRunningProgress();
            break;
        case Act::Fail:
            // One silence more than the number of retries, so that the request fails for good
            // instead of succeeding on a later attempt.
            processor_->InjectFaults(FakeProcessor::Fault::Silence,
                                     static_cast<int>(CSystem::TRANSACT_RETRIES) + 1);
            break;
    }
}
