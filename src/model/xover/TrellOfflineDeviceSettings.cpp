// The simulator's handlers of the setup block at 0x400400: device-wide settings and their two
// check words.
#include "model/xover/TrellFirmware.h"
#include "model/xover/TrellInputDSP.h"
#include "model/xover/TrellOfflineDevice.h"
#include "model/xover/TrellSetupBlock.h"

namespace ts = trell_setup;

namespace {
constexpr std::uint32_t At(std::size_t offset) {
    return ts::ADDRESS + static_cast<std::uint32_t>(offset);
}
constexpr std::uint32_t INPUT_SOURCE_BYTE = At(ts::NOMINAL_LEVELS + 1);
constexpr std::uint32_t IDENTITY_AES_WORD = 0x402000 + 2 * 42;
constexpr int INPUTS = 4;
constexpr std::size_t INPUT_SOURCE_SECTION = 77;
constexpr std::size_t SOURCES = 4;

std::uint8_t Low(std::uint16_t word) { return static_cast<std::uint8_t>(word & 0xFF); }

std::uint32_t DelayAddress(std::uint16_t channel) { return At(ts::DELAYS) + 4u * channel; }
std::uint32_t AlignAddress(std::uint16_t channel) { return At(ts::ALIGNS) + 2u * channel; }
}  // namespace

CTrellOfflineDevice::Outcome CTrellOfflineDevice::SetMuteWord(Payload p) {
    if (p.empty()) return Outcome::Fail;
    SetWord(At(ts::MUTE), p[0]);
    StoreUpperSum();
    return Ack();
}

// Channel, delay high, delay low, align word, delay flag.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::SetChannelDelay(Payload p) {
    if (p.size() < 5 || p[0] >= CHANNELS) return Outcome::Fail;
    const std::uint16_t c = p[0];
    SetLong(DelayAddress(c), static_cast<std::uint32_t>(p[1]) << 16 | p[2]);
    if (c >= INPUTS) SetWord(AlignAddress(c), p[3]);
    const std::uint16_t flags = Word(At(ts::KEPT_WORD));
    const auto bit = static_cast<std::uint16_t>(1u << c);
    SetWord(At(ts::KEPT_WORD), static_cast<std::uint16_t>(p[4] != 0 ? flags | bit : flags & ~bit));
    StoreUpperSum();
    return Ack();
}

// The 12 gains, routing high and low word, gain-block word, polarity mask.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::SetGainBlock(Payload p) {
    if (p.size() < 16) return Outcome::Fail;
    SetWords(At(ts::GAINS), p.first(CHANNELS));
    SetLong(At(ts::ROUTING), static_cast<std::uint32_t>(p[12]) << 16 | p[13]);
    SetWord(At(ts::GAIN_BLOCK_WORD), p[14]);
    StoreUpperSum();
    SetWord(At(ts::POLARITY), p[15]);
    StoreSetupSum();
    return Ack();
}

// Count n, n channels, delay high, delay low.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::SetDelays(Payload p) {
    if (p.empty() || p.size() != p[0] + 3u) return Outcome::Fail;
    const Payload channels = p.subspan(1, p[0]);
    for (std::uint16_t c : channels) {
        if (c >= CHANNELS) return Outcome::Fail;
    }
    const std::uint32_t delay = static_cast<std::uint32_t>(p[p[0] + 1u]) << 16 | p[p[0] + 2u];
    for (std::uint16_t c : channels) SetLong(DelayAddress(c), delay);
    StoreUpperSum();
    return Ack();
}

// Count n, n channels, align value.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::SetAlignDelays(Payload p) {
    if (p.empty() || p.size() != p[0] + 2u) return Outcome::Fail;
    const Payload channels = p.subspan(1, p[0]);
    for (std::uint16_t c : channels) {
        if (c >= CHANNELS) return Outcome::Fail;
    }
    for (std::uint16_t c : channels) SetWord(AlignAddress(c), p.back());
    StoreUpperSum();
    return Ack();
}

CTrellOfflineDevice::Outcome CTrellOfflineDevice::SetAesOutputs(Payload p) {
    if (p.empty()) return Outcome::Fail;
    // Without the AES option the outputs stay as they are.
    if ((Word(IDENTITY_AES_WORD) & 1u) != 0) {
        SetByte(At(ts::AES_OUTPUTS), Low(p[0]));
        StoreSetupSum();
    }
    return Ack();
}

// Channel, then 8 characters in 4 words.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::SetChannelName(Payload p) {
    if (p.size() < 5 || p[0] >= CHANNELS) return Outcome::Fail;
    SetWords(At(ts::NAMES) + static_cast<std::uint32_t>(ts::NAME_BYTES) * p[0], p.subspan(1, 4));
    StoreUpperSum();
    return Ack();
}

CTrellOfflineDevice::Outcome CTrellOfflineDevice::SetDeviceLabel(Payload p) {
    if (p.size() < ts::LABEL_BYTES / 2) return Outcome::Fail;
    SetWords(At(ts::LABEL), p.first(ts::LABEL_BYTES / 2));
    StoreSetupSum();
    return Ack();
}

// Level word (level B x 4 + level A), input flag, ground lift.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::SetInputConfig(Payload p) {
    if (p.size() < 3) return Outcome::Fail;
    SetByte(At(ts::NOMINAL_LEVELS), Low(p[0]));
    SetWord(At(ts::INPUT_FLAG), p[1]);
    SetWord(At(ts::GROUND_LIFT), p[2]);
    StoreSetupSum();
    return Ack();
}

// The source goes into the setup block and into every value of the input image that the
// input section map lists for the input-source section.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::SetInputSource(Payload p) {
    if (p.empty()) return Outcome::Fail;
    const std::uint16_t source = p[0];
    if (source >= SOURCES) return Ack();

    namespace tf = trell_firmware;
    const auto mapWord = [this](std::size_t i) {
        return Word(tf::INPUT_MAP_ADDRESS + 2 * static_cast<std::uint32_t>(i));
    };
    const std::size_t record = mapWord(INPUT_SOURCE_SECTION);
    std::vector<std::uint16_t> indices;
    if (record != 0) {
        // The map is whatever the host wrote: its record must lie in it, its indices in the image.
        if (record >= CTrellDSP::SECTION_MAP_WORDS) return Outcome::Fail;
        const std::size_t pairs = mapWord(record);
        if (pairs > (CTrellDSP::SECTION_MAP_WORDS - record - 1) / 2) return Outcome::Fail;
        for (std::size_t k = 0; k < pairs; ++k) {
            const std::uint16_t index = mapWord(record + 1 + 2 * k);
            if (index >= CTrellDSP::IMAGE_VALUES) return Outcome::Fail;
            indices.push_back(index);
        }
    }
    SetByte(INPUT_SOURCE_BYTE, static_cast<std::uint8_t>(source));
    StoreSetupSum();
    for (std::uint16_t index : indices) {
        SetLong(CTrellInputDSP::IMAGE_ADDRESS + 4u * index, source);
    }
    return Ack();
}

// Delay unit, temperature.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::SetDelayDisplay(Payload p) {
    if (p.size() < 2) return Outcome::Fail;
    SetByte(At(ts::DELAY_UNIT), Low(p[0]));
    SetByte(At(ts::DELAY_TEMPERATURE), Low(p[1]));
    StoreSetupSum();
    return Ack();
}

CTrellOfflineDevice::Outcome CTrellOfflineDevice::SetLedBrightness(Payload p) {
    if (p.empty()) return Outcome::Fail;
    SetByte(At(ts::LED_BRIGHTNESS), Low(p[0]));
    StoreSetupSum();
    return Ack();
}
