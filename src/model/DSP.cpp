/*
 * Carries a channel's values and programs to its device as serial exchanges. WriteSections packs
 * section headers and 32-bit values into one frame, while LoadProgram cuts a program image into
 * memory writes; both wait for the result of one exchange before going on. Arguments and images
 * are checked before the test for a missing system or device, so bad input throws even on a
 * channel that cannot send. Layout-dependent operations throw here until a family channel
 * overrides them.
 */
#include "model/DSP.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "bus/BusConstants.h"
#include "bus/Device.h"
#include "bus/Frame.h"
#include "bus/Opcodes.h"
#include "bus/SerialMessage.h"
#include "bus/System.h"
#include "model/DSPFunction.h"
#include "platform/CorvanixError.h"
#include "platform/ResourceStore.h"

namespace {
constexpr std::size_t PROGRAM_BLOCK_WORDS = 128;
constexpr std::uint32_t PROGRAM_BLOCK_BYTES = 2 * PROGRAM_BLOCK_WORDS;
}  // namespace

CDSP::CDSP(CSystem* system, CDevice* device, std::uint16_t channel)
    : system_(system), device_(device), channel_(channel) {
    // Virtual calls do not reach an override during base construction, so a family channel has to
    // set its own map afterwards.
    CDSP::InitSectionMap();
}

// Defined here because destroying the owned functions needs the complete CDSPFunction type.
CDSP::~CDSP() = default;

void CDSP::DefaultConfiguration(ConfigImage& image, bool bypassed) {
    for (const auto& function : functions_) function->DefaultConfiguration(image, bypassed);
}

void CDSP::SetupConfiguration(const ConfigImage& /*image*/) {
    throw CorvanixError("CDSP::SetupConfiguration -- subclass did not implement this method");
}

void CDSP::GetConfiguration() {
    throw CorvanixError("CDSP::GetConfiguration -- subclass did not implement this method");
}

int CDSP::UpdateSection(std::uint16_t /*id*/, std::span<const std::uint32_t> /*values*/,
                        bool /*bypassed*/) {
    throw CorvanixError("CDSP::UpdateSection -- subclass did not implement this method");
}

int CDSP::BypassSection(std::uint16_t /*id*/, bool /*bypassed*/) {
    throw CorvanixError("CDSP::BypassSection -- subclass did not implement this method");
}

void CDSP::InitSectionMap() { sectionMap_.clear(); }

void CDSP::SetSectionMap(std::span<const std::uint16_t> words) {
    sectionMap_.assign(words.begin(), words.end());
}

CDSPFunction* CDSP::GetFunction(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= functions_.size())
        throw CorvanixError("no such function!");
    return functions_[static_cast<std::size_t>(index)].get();
}

int CDSP::WriteSections(std::span<const ConfigSection> sections,
                        std::span<const std::uint32_t> values, bool bypassed) {
    // The payload is the section count, an index and word length per section, then the values, low
    // word first. One section of 5 values gives 1 + 2 + 10 = 13 words.
    std::vector<std::uint16_t> payload{static_cast<std::uint16_t>(sections.size())};
    std::size_t total = 0;
    for (const ConfigSection& s : sections) {
        payload.push_back(s.index);
        // Lengths arrive in 32-bit values but go out in 16-bit words, hence the doubling.
        payload.push_back(static_cast<std::uint16_t>(2 * s.length));
        total += s.length;
    }
    if (total != values.size()) throw CorvanixError("section lengths do not match the values");
    for (std::uint32_t v : values) {
        payload.push_back(static_cast<std::uint16_t>(v & 0xFFFF));
        payload.push_back(static_cast<std::uint16_t>(v >> 16));
    }
    // This also stops a section count or length that wrapped in the casts above, since either
    // implies a payload beyond 65535 words.
    if (payload.size() > std::numeric_limits<std::uint16_t>::max())
        throw CorvanixError("section write too long");
    if (system_ == nullptr || device_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;

    const auto opcode = static_cast<std::uint16_t>(
        (bypassed ? OP_WRITE_SECTIONS_BYPASSED : OP_WRITE_SECTIONS) + channel_);
    MemBlock request(frame::FrameBytes(payload.size()));
    frame::Write(request, device_->GetSerialNumber(), device_->GetDeviceType(), CommandWord(opcode),
                 payload);
    CSerialMessage message(device_, std::move(request), MemBlock(ACK_BYTES),
                           CSerialMessage::DEFAULT_TIMEOUT_MS, true);
    system_->SendAndWait(&message);
    return message.GetResult();
}

bool CDSP::LoadProgram(const ResourceStore& resources, std::uint16_t resourceId,
                       std::uint32_t address, std::uint16_t& wordCount, std::uint16_t& wordSum) {
    const std::optional<std::vector<std::uint8_t>> image = resources.Find("LDR", resourceId);
    if (!image) throw CorvanixError("DSP program " + std::to_string(resourceId) + " not found");

    // The loader checks a 16-bit word count: a longer image could not be verified.
    if (image->size() / 2 > std::numeric_limits<std::uint16_t>::max())
        throw CorvanixError("DSP program " + std::to_string(resourceId) + " too large");
    // An odd last byte belongs to no word and is not sent.
    std::vector<std::uint16_t> words(image->size() / 2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Bytes are paired low byte first: 34 12 becomes 0x1234.
        words[i] = static_cast<std::uint16_t>((*image)[2 * i] | (*image)[2 * i + 1] << 8);
    }
    wordCount = static_cast<std::uint16_t>(words.size());
    // Count and sum are set before the test for a device, so the caller has them even when nothing
    // is sent.
    wordSum = frame::WordSum(words);
    if (system_ == nullptr || device_ == nullptr) return false;

    CSerialMessage message(device_);
    const std::span<const std::uint16_t> all(words);
    bool written = true;
    // An image of 300 words goes out as blocks of 128, 128 and 44 words, at byte offsets 0, 256
    // and 512. An empty image sends nothing and counts as written.
    for (std::size_t first = 0; first < all.size(); first += PROGRAM_BLOCK_WORDS) {
        const auto block = all.subspan(first, std::min(PROGRAM_BLOCK_WORDS, all.size() - first));
        message.BuildMemoryWrite(device_->GetSerialNumber(), device_->GetDeviceType(), address,
                                 block);
        system_->SendAndWait(&message);
        // A failed block does not end the upload; the remaining blocks are still sent, but the
        // result stays false.
        written &= message.GetResult() == CSerialMessage::RESULT_OK;
        // Addresses count bytes while the loop counts words.
        address += PROGRAM_BLOCK_BYTES;
    }
    return written;
}
