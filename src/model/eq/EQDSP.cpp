/*
 * Builds one equaliser channel: it creates the function objects with their places in the
 * configuration image and installs a section map that describes such places by function id.
 * Readings go from the device through ReadConfigurationImage into a ConfigImage, which
 * SetupConfiguration hands to each function together with its bypass bit. For writes by id,
 * UpdateSection looks up the sections in the map and passes them to WriteSections. The indices in
 * the constructor and the records in BuildSectionMap are separate literals and have to be kept in
 * step by hand.
 */
#include "model/eq/EQDSP.h"

#include "bus/Device.h"
#include "bus/SerialMessage.h"
#include "bus/System.h"
#include "model/ConfigImage.h"
#include "model/GraphicEQFunction.h"
#include "model/ParametricFunction.h"
#include "model/PassFilterFunction.h"
#include "model/ShelvingFunction.h"
#include "model/eq/CompressorFunction.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/GainFunction.h"
#include "model/eq/HardLimiterFunction.h"
#include "model/eq/PinkNoiseFunction.h"
#include "model/eq/RoutingFunction.h"
#include "platform/CorvanixError.h"

using namespace eq;

namespace {
constexpr std::size_t RECORDS_START = 20;

// Words 0 to 19 hold the offset of each id's record; the records start at word 32. A record is a
// count followed by pairs of index and length. Id 0 has six sections, so word 32 holds 6, its
// pairs take words 33 to 44, and id 1 starts at 45. The last record ends at word 115 of 0 to 127,
// which leaves 12 words for further records.
std::array<std::uint16_t, CEQDSP::SECTION_MAP_WORDS> BuildSectionMap() {
    std::array<std::uint16_t, CEQDSP::SECTION_MAP_WORDS> map{};
    std::size_t at = 32;
    const auto record = [&](std::size_t id, std::initializer_list<ConfigSection> sections) {
        map[id] = static_cast<std::uint16_t>(at);
        map[at++] = static_cast<std::uint16_t>(sections.size());
        for (const ConfigSection& s : sections) {
            map[at++] = s.index;
            map[at++] = s.length;
        }
    };
    record(0, {{15, 15}, {30, 15}, {45, 15}, {60, 15}, {75, 15}, {90, 15}});
    for (std::uint16_t k = 0; k < 10; ++k)
        record(1u + k, {{static_cast<std::uint16_t>(105 + 4 * k), 4}});
    record(11, {{145, 10}});
    record(12, {{155, 10}});
    record(13, {{165, 5}});
    record(14, {{170, 5}});
    // The same seven sections, in the same order, as CCompressorFunction::Send builds; 195 is the
    // second copy of the split, at 175 + 20.
    record(15, {{434, 1}, {431, 1}, {175, 20}, {195, 20}, {413, 7}, {421, 7}, {443, 2}});
    record(16, {{401, 3}});
    record(17, {{399, 2}});
    record(18, {{0, 15}});
    record(19, {{438, 1}, {429, 2}});
    return map;
}
}  // namespace

CEQDSP::CEQDSP(CSystem* system, CDevice* device, std::uint16_t channel)
    : CDSP(system, device, channel) {
    AddFunction(std::make_unique<CGraphicEQFunction>(system, device, this, FUNC_GRAPHIC_EQ, 15));
    for (std::uint16_t band = 0; band < 10; ++band) {
        // Every band gets the bands' first index; each adds its own 4 x band to it.
        AddFunction(std::make_unique<CParametricFunction>(
            system, device, this, static_cast<std::uint16_t>(FUNC_PARAMETRIC_1 + band), band,
            std::uint16_t{105}));
    }
    AddFunction(std::make_unique<CHighPassFunction>(system, device, this, FUNC_HIGH_PASS,
                                                    std::array<std::uint16_t, 2>{145, 448}));
    AddFunction(std::make_unique<CLowPassFunction>(system, device, this, FUNC_LOW_PASS,
                                                   std::array<std::uint16_t, 2>{155, 449}));
    AddFunction(std::make_unique<CBassFunction>(system, device, this, FUNC_BASS, 165));
    AddFunction(std::make_unique<CTrebleFunction>(system, device, this, FUNC_TREBLE, 170));
    AddFunction(std::make_unique<CCompressorFunction>(
        system, device, this, FUNC_COMPRESSOR,
        CCompressorFunction::Indices{434, 431, 175, 413, 421, 443}));
    AddFunction(std::make_unique<CHardLimiterFunction>(system, device, this, FUNC_LIMITER, 401));
    AddFunction(std::make_unique<CGainFunction>(system, device, this, FUNC_GAIN, 399));
    AddFunction(std::make_unique<CPinkNoiseFunction>(system, device, this, FUNC_PINK_NOISE, 0));
    AddFunction(std::make_unique<CRoutingFunction>(system, device, this, FUNC_ROUTING,
                                                   std::array<std::uint16_t, 2>{438, 429}));
    // Named with its class because a virtual call made in a constructor does not reach the
    // override of a derived class.
    CEQDSP::InitSectionMap();
}

const std::array<std::uint16_t, CEQDSP::SECTION_MAP_WORDS>& CEQDSP::SectionMapWords() {
    static const auto map = BuildSectionMap();
    return map;
}

void CEQDSP::InitSectionMap() { SetSectionMap(SectionMapWords()); }

std::vector<ConfigSection> CEQDSP::SectionsOf(std::uint16_t id) const {
    const std::span<const std::uint16_t> map = SectionMap();
    if (id >= RECORDS_START || id >= map.size()) return {};
    const std::size_t offset = map[id];
    // An offset below 20 would point into the offset table itself; the 0 of an id without a record
    // is caught here too. Id 15 has offset 87: a count of seven, then pairs in words 88 to 101.
    if (offset < RECORDS_START || offset >= map.size()) return {};
    const std::size_t count = map[offset];
    if (offset + 1 + 2 * count > map.size()) return {};
    std::vector<ConfigSection> sections;
    for (std::size_t k = 0; k < count; ++k)
        sections.push_back({map[offset + 1 + 2 * k], map[offset + 2 + 2 * k]});
    return sections;
}

void CEQDSP::SetupConfiguration(const ConfigImage& image) {
    const std::uint32_t mask = image.Value(BYPASS_MASK_INDEX);
    for (const auto& function : functions_) {
        // The function id is the bit number: id 15 tests 0x8000. The modulo keeps the shift count
        // below 32, from where on the shift would be undefined.
        const std::uint32_t bit = 1u << (function->GetFunctionId() % 32);
        function->ReadConfiguration(image, (mask & bit) != 0);
    }
}

void CEQDSP::GetConfiguration() { ReadConfigurationImage(); }

bool CEQDSP::ReadConfigurationImage() {
    if (device_ == nullptr) return false;
    std::vector<std::uint16_t> words(IMAGE_WORDS, 0);
    // A channel numbered 2, as channel 0 is while linked, also takes the first image.
    if (device_->ReadMemory(GetChannel() == 1 ? CHANNEL1_IMAGE : CHANNEL0_IMAGE,
                            static_cast<int>(IMAGE_WORDS), words.data()) != 0)
        return false;
    SetupConfiguration(ConfigImage(std::move(words)));
    return true;
}

int CEQDSP::UpdateSection(std::uint16_t id, std::span<const std::uint32_t> values, bool bypassed) {
    const std::vector<ConfigSection> sections = SectionsOf(id);
    if (sections.empty()) throw CorvanixError("no such function!");
    return WriteSections(sections, values, bypassed);
}

int CEQDSP::BypassSection(std::uint16_t id, bool bypassed) {
    if (system_ == nullptr || device_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    CSerialMessage message(device_);
    // The frame carries the current channel number, so number 2 switches the bypass in both DSPs.
    message.BuildSectionBypass(GetChannel(), id, bypassed ? 1 : 0);
    system_->SendAndWait(&message);
    return message.GetResult();
}
