// The simulator's handlers of the configuration images (section writes, bypass bits,
// limiters) and of the stored presets.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "model/xover/TrellInputDSP.h"
#include "model/xover/TrellOfflineDevice.h"
#include "model/xover/TrellOutputDSP.h"
#include "model/xover/TrellSetupBlock.h"

namespace ts = trell_setup;

namespace {
// The order matters: Images takes position 0 as the input image and position 1 as the output
// image.
constexpr std::uint32_t IMAGE_ADDRESSES[2] = {CTrellInputDSP::IMAGE_ADDRESS,
                                              CTrellOutputDSP::IMAGE_ADDRESS};
constexpr std::uint32_t BITMAP_OFFSET = 4 * CTrellDSP::BYPASS_BITMAP_INDEX;
constexpr std::size_t IMAGE_WORDS = CTrellDSP::IMAGE_WORDS;

constexpr std::size_t LIMITER_INDEX = 744;  // seven values per output
constexpr std::size_t LIMITER_VALUES = 7;
constexpr std::size_t LIMITER_FLAG_INDEX = 832;

constexpr std::uint32_t PRESET_BASE = 0x40E100;
constexpr std::uint32_t PRESET_BYTES = 0x2300;
constexpr std::uint32_t PRESET_SUM = 0x22FC;  // sum of the words before it, then its complement
// Bits 4 to 11, the global channel numbers of the outputs; the input bits 0 to 3 are clear.
constexpr std::uint16_t ALL_OUTPUTS_MUTED = 0x0FF0;

// What a preset holds: words at `from`, kept at `offset` in the preset.
struct PresetArea {
    std::uint32_t offset;
    std::uint32_t from;
    std::size_t words;
};
// The 99 and 20 words of the two setup areas include their check words, so a recall brings back
// the sums with the data. The last area ends at 0x2200 + 214 = 0x22D6, below the preset's own sum
// at 0x22FC.
constexpr std::array<PresetArea, 6> PRESET_AREAS{{
    {0x0000, CTrellInputDSP::IMAGE_ADDRESS, IMAGE_WORDS},
    {0x1000, CTrellOutputDSP::IMAGE_ADDRESS, IMAGE_WORDS},
    {0x2000, ts::ADDRESS + ts::SECOND_HALF, 99},
    {0x20D0, ts::ADDRESS, 20},
    {0x2100, 0x400600, 86},
    {0x2200, 0x400800, 107},
}};

// The images a write reaches: 0 the input image, 1 the output image, 2 both.
std::span<const std::uint32_t> Images(int images) {
    const std::span<const std::uint32_t> all(IMAGE_ADDRESSES);
    return images == 2 ? all : all.subspan(static_cast<std::size_t>(images), 1);
}

// `words` words from configuration index `index` stay inside a configuration image.
bool InConfiguration(std::size_t index, std::size_t words) {
    // A value takes two words, so index 10 starts at word 20. Testing the start first keeps the
    // subtraction from wrapping.
    return 2 * index <= IMAGE_WORDS && words <= IMAGE_WORDS - 2 * index;
}

std::uint32_t ValueAddress(std::uint32_t image, std::size_t index) {
    return image + 4 * static_cast<std::uint32_t>(index);
}

std::uint32_t PresetAddress(int preset) {
    // Presets count from 1: preset 1 lies at 0x40E100, preset 2 at 0x410400.
    return PRESET_BASE + static_cast<std::uint32_t>(preset - 1) * PRESET_BYTES;
}

std::uint32_t Bits(double value) { return std::bit_cast<std::uint32_t>(static_cast<float>(value)); }
}  // namespace

// Count m, m pairs (configuration index, word count), then the data of every pair in order.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::WriteCoefficients(int images, Payload p) {
    if (p.empty() || p.size() < 1 + 2u * p[0]) return Outcome::Fail;
    const std::size_t pairs = p[0];
    std::size_t data = 1 + 2 * pairs;
    // This pass checks and adds up the counts without writing, so a refused request leaves the
    // images as they were. With 2 pairs of 2 and 4 words the data starts at word 5 and the payload
    // must have 11 words.
    for (std::size_t k = 0; k < pairs; ++k) {
        if (!InConfiguration(p[1 + 2 * k], p[2 + 2 * k])) return Outcome::Fail;
        data += p[2 + 2 * k];
    }
    if (data != p.size()) return Outcome::Fail;
    data = 1 + 2 * pairs;
    for (std::size_t k = 0; k < pairs; ++k) {
        const Payload values = p.subspan(data, p[2 + 2 * k]);
        for (std::uint32_t image : Images(images))
            SetWords(ValueAddress(image, p[1 + 2 * k]), values);
        data += values.size();
    }
    return Ack();
}

bool CTrellOfflineDevice::SetBypassBit(int images, std::uint16_t section, bool bypassed) {
    if (section >= CTrellDSP::BITMAP_SECTIONS) return false;
    for (std::uint32_t image : Images(images)) {
        // Section 37 is bit 5 of bitmap word 2, which starts 4 bytes into the bitmap. Reading the
        // word first keeps the bits of its other 15 sections.
        const std::uint32_t address = image + BITMAP_OFFSET + 2u * (section / 16);
        const auto bit = static_cast<std::uint16_t>(1u << (section % 16));
        const std::uint16_t word = Word(address);
        SetWord(address, static_cast<std::uint16_t>(bypassed ? word | bit : word & ~bit));
    }
    return true;
}

// Section, flag.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::BypassSection(int images, Payload p) {
    if (p.size() < 2 || !SetBypassBit(images, p[0], p[1] != 0)) return Outcome::Fail;
    return Ack();
}

// Count n, n sections, flag.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::BypassSections(int images, Payload p) {
    if (p.empty() || p.size() != p[0] + 2u) return Outcome::Fail;
    const Payload sections = p.subspan(1, p[0]);
    // Checked in a loop of their own, because SetBypassBit would already have changed the earlier
    // sections when a bad one turned up.
    for (std::uint16_t s : sections) {
        if (s >= CTrellDSP::BITMAP_SECTIONS) return Outcome::Fail;
    }
    for (std::uint16_t s : sections) SetBypassBit(images, s, p.back() != 0);
    return Ack();
}

// Section count m, pair count n, the n lengths in words, m x n configuration indices, then the
// data once: pair k of every section receives the data of pair k.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::WriteSections(int images, Payload p) {
    if (p.size() < 2) return Outcome::Fail;
    const std::size_t sections = p[0];
    const std::size_t pairs = p[1];
    // Must hold before the two subspans below are taken. With m = 2, n = 2 and lengths 2 and 4,
    // the data starts at word 2 + 2 x 3 = 8 and the payload has 14 words.
    if (p.size() < 2 + pairs * (1 + sections)) return Outcome::Fail;
    const Payload lengths = p.subspan(2, pairs);
    const Payload indices = p.subspan(2 + pairs, sections * pairs);
    std::size_t dataWords = 0;
    for (std::uint16_t length : lengths) dataWords += length;
    if (p.size() != 2 + pairs * (1 + sections) + dataWords) return Outcome::Fail;
    for (std::size_t s = 0; s < sections; ++s) {
        for (std::size_t k = 0; k < pairs; ++k) {
            if (!InConfiguration(indices[s * pairs + k], lengths[k])) return Outcome::Fail;
        }
    }
    const Payload data = p.last(dataWords);
    for (std::size_t s = 0; s < sections; ++s) {
        std::size_t first = 0;
        for (std::size_t k = 0; k < pairs; ++k) {
            const Payload values = data.subspan(first, lengths[k]);
            for (std::uint32_t image : Images(images)) {
                SetWords(ValueAddress(image, indices[s * pairs + k]), values);
            }
            first += lengths[k];
        }
    }
    return Ack();
}

// Keeps the raw words for GetLimiterValues and writes the values derived from them into the output
// image. The caller must have checked the output and must pass at least five words.
void CTrellOfflineDevice::UpdateLimiter(int output, Payload w) {
    auto& kept = limiters_[static_cast<std::size_t>(output)];
    std::copy_n(w.begin(), LIMITER_WORDS, kept.begin());
    const auto level = [](std::uint16_t word) {
        // Reads the word as signed tenths of a decibel and returns an amplitude factor: 0xFFC4 is
        // -60, or -6 dB, and gives about 0.501.
        return std::pow(10.0, static_cast<std::int16_t>(word) / 200.0);
    };
    // A 0 in word 2 or 3 would divide by zero, so it gives 1.0 instead. With 10 in word 2 the
    // value is 2.2 / 4.8, about 0.458.
    const std::array<double, LIMITER_VALUES> values{level(w[0]),
                                                    level(w[1]),
                                                    2.0,
                                                    1.0,
                                                    w[2] == 0 ? 1.0 : 2.2 / (w[2] * 0.01 * 48),
                                                    w[3] == 0 ? 1.0 : 2.2 / (w[3] * 48.0),
                                                    1.0};
    const std::uint32_t image = CTrellOutputDSP::IMAGE_ADDRESS;
    const std::size_t first = LIMITER_INDEX + LIMITER_VALUES * static_cast<std::size_t>(output);
    for (std::size_t i = 0; i < values.size(); ++i) {
        SetLong(ValueAddress(image, first + i), Bits(values[i]));
    }
    // Stored as a whole number, not as the bits of a float like the seven values above.
    SetLong(ValueAddress(image, LIMITER_FLAG_INDEX + static_cast<std::size_t>(output)), w[4]);
}

// Count n, n outputs (0-7), the five limiter words.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::SetLimiters(Payload p) {
    if (p.empty() || p.size() != p[0] + 1u + LIMITER_WORDS) return Outcome::Fail;
    const Payload outputs = p.subspan(1, p[0]);
    for (std::uint16_t k : outputs) {
        if (k >= LIMITER_OUTPUTS) return Outcome::Fail;
    }
    for (std::uint16_t k : outputs) UpdateLimiter(k, p.last(LIMITER_WORDS));
    return Ack();
}

// Output, the five limiter words.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::SetLimiter(Payload p) {
    if (p.size() < 1 + LIMITER_WORDS || p[0] >= LIMITER_OUTPUTS) return Outcome::Fail;
    UpdateLimiter(p[0], p.subspan(1, LIMITER_WORDS));
    return Ack();
}

// Preset number.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::StorePresetImage(Payload p) {
    if (p.empty() || p[0] < 1 || p[0] > PRESETS) return Outcome::Fail;
    const int preset = p[0];
    // Number and sum are set before the copying, because the setup block is itself one of the
    // areas: the stored preset then carries its own number and a matching sum.
    SetByte(ts::ADDRESS + ts::CURRENT_PRESET, static_cast<std::uint8_t>(preset));
    StoreSetupSum();
    const std::uint32_t base = PresetAddress(preset);
    // Clears the gaps between the areas too, so nothing of an earlier preset stays there to enter
    // the sum.
    std::fill_n(image_.begin() + (base - IMAGE_BASE), PRESET_BYTES, 0);
    for (const PresetArea& area : PRESET_AREAS)
        CopyWords(base + area.offset, area.from, area.words);
    // Taken after the copying, over the 0x117E words in front of it. A sum of 0x1234 is followed
    // by its complement 0xEDCB.
    const std::uint16_t sum = SumWords(base, PRESET_SUM / 2);
    SetWord(base + PRESET_SUM, sum);
    SetWord(base + PRESET_SUM + 2, static_cast<std::uint16_t>(~sum));
    return Ack();
}

// Preset number, mute flag. The preset's own sum is not tested.
CTrellOfflineDevice::Outcome CTrellOfflineDevice::RecallPresetImage(Payload p) {
    if (p.size() < 2 || p[0] < 1 || p[0] > PRESETS) return Outcome::Fail;
    const int preset = p[0];
    const std::uint32_t base = PresetAddress(preset);
    for (const PresetArea& area : PRESET_AREAS)
        CopyWords(area.from, base + area.offset, area.words);
    // Comes after the copying, which would overwrite the mute word. Without the flag the upper sum
    // stays as it came with the preset.
    if (p[1] != 0) {
        SetWord(ts::ADDRESS + ts::MUTE, ALL_OUTPUTS_MUTED);
        StoreUpperSum();
    }
    // Written again because memory writes can also fill a preset's area, which may then hold
    // another number.
    SetByte(ts::ADDRESS + ts::CURRENT_PRESET, static_cast<std::uint8_t>(preset));
    StoreSetupSum();
    return Ack();
}
