/*
 * Builds the function objects of the input container and ties each to a section and to its place
 * in the configuration image. The constructor creates the objects, fills the tables that turn a
 * function id into a slot and ends with InitSectionMap, which describes the same sections and
 * indices as records. DefaultConfiguration writes fixed values into an image,
 * ReadConfigurationImage reads one at the fixed address, and GetFunction finds an object through
 * the tables. The constructor and InitSectionMap compute their positions separately, so a change
 * of layout in one must be made in the other.
 */
#include "model/xover/TrellInputDSP.h"

#include <cstddef>

#include "model/ConfigImage.h"
#include "model/ShelvingFunction.h"
#include "model/xover/TrellDelayFunction.h"
#include "model/xover/TrellGainFunction.h"
#include "model/xover/TrellGraphicEQFunction.h"
#include "model/xover/TrellInputSourceFunction.h"
#include "model/xover/TrellParametricFunction.h"
#include "platform/CorvanixError.h"

namespace {
constexpr int ID_GRAPHIC_EQ = 0;
constexpr int ID_BASS = 13;
constexpr int ID_TREBLE = 14;
constexpr int ID_GAIN = 17;
constexpr int ID_INPUT_SOURCE = 20;
constexpr int ID_DELAY = 21;
constexpr int ID_MUTE = 22;
constexpr int ID_OUTPUT_BASS = 23;
constexpr int ID_OUTPUT_TREBLE = 24;
constexpr int BANDS = 8;

// Configuration indices.
constexpr int INPUT_STRIDE = 154;
// PARAMETRIC, BASS and TREBLE are offsets within an input's 154 values: eight bands of five run
// from 103 to 142, where the bass follows. The indices from BAND_FLAGS on are absolute.
constexpr int PARAMETRIC = 103;
constexpr int BASS = 143;
constexpr int TREBLE = 148;
constexpr int BAND_FLAGS = 760;
constexpr int FEEDS = 616;
constexpr int FEED_STRIDE = 6;
constexpr int SOURCE_RECORD = 756;
constexpr std::uint16_t SOURCE = 759;
constexpr int OUTPUT_SHELVES = 860;

// Sections.
constexpr int SECTIONS_PER_INPUT = 15;
constexpr int FEED_SECTIONS = 60;
constexpr int GAIN_SECTIONS = 68;
constexpr int SOURCE_SECTION = 77;
constexpr int OUTPUT_SHELF_SECTIONS = 78;

// Graphic equaliser, gain, delay, mute and input source on; bands and shelves bypassed.
constexpr CTrellDSP::BypassBitmap kDefaultBypass{0x3FFC7FF8, 0x0FFF1FFE, 0xFFFFC000, 0xFFFFFFFF};

// Sums of sections and indices are int; the cast also makes std::array{...} in the constructor
// deduce 16-bit elements, as the parametric bands need.
constexpr std::uint16_t U16(int v) { return static_cast<std::uint16_t>(v); }
}  // namespace

CTrellInputDSP::CTrellInputDSP(CSystem* system, CTrellDevice* device)
    : CTrellDSP(system, device, 0) {
    // The table has no initialiser in the class, and GetFunction takes a negative entry as no such
    // function, so this must come before the ids are entered.
    shelvingTable_.fill(-1);
    CDevice* dev = device_;
    for (int ch = 0; ch < INPUTS; ++ch) {
        // Ownership of each object goes to AddFunction; the slots only keep plain pointers for
        // GetFunction.
        auto& slots = inputs_[static_cast<std::size_t>(ch)];
        const int s = SECTIONS_PER_INPUT * ch;
        const int base = INPUT_STRIDE * ch;
        slots[0] = AddFunction(std::make_unique<CTrellGraphicEQFunction>(
            system, dev, this, U16(s + 2), U16(base + 3)));
        // A band's values and its flag lie apart. Input 1, band 2: section 15 + 3 + 2 = 20, values
        // from 154 + 103 + 10 = 267, flag at 760 + 10 + 2 = 772.
        for (int k = 0; k < BANDS; ++k) {
            slots[static_cast<std::size_t>(1 + k)] =
                AddFunction(std::make_unique<CTrellParametricFunction>(
                    system, dev, this, U16(s + 3 + k),
                    std::array{U16(base + PARAMETRIC + 5 * k), U16(BAND_FLAGS + 10 * ch + k)},
                    U16(k), 1));
        }
        slots[9] = AddFunction(
            std::make_unique<CBassFunction>(system, dev, this, U16(s + 13), U16(base + BASS)));
        slots[10] = AddFunction(
            std::make_unique<CTrebleFunction>(system, dev, this, U16(s + 14), U16(base + TREBLE)));
        slots[11] = AddFunction(std::make_unique<CTrellGainFunction>(
            system, dev, this, U16(GAIN_SECTIONS + ch), U16(ch)));
        slots[12] =
            AddFunction(std::make_unique<CTrellDelayFunction>(system, dev, this, U16(s), U16(ch)));
    }
    inputSource_ = AddFunction(std::make_unique<CTrellInputSourceFunction>(
        system, dev, this, U16(SOURCE_SECTION), SOURCE));
    for (int o = 0; o < static_cast<int>(OUTPUTS); ++o) {
        auto& slots = outputShelving_[static_cast<std::size_t>(o)];
        slots[0] = AddFunction(std::make_unique<CBassFunction>(
            system, dev, this, U16(OUTPUT_SHELF_SECTIONS + 2 * o), U16(OUTPUT_SHELVES + 10 * o)));
        slots[1] = AddFunction(std::make_unique<CTrebleFunction>(
            system, dev, this, U16(OUTPUT_SHELF_SECTIONS + 2 * o + 1),
            U16(OUTPUT_SHELVES + 5 + 10 * o)));
    }

    // The entries are positions in an input's slots, the same for every input, and must follow the
    // order of creation above: ids 1 to 8 are their own positions, ids 13, 14, 17 and 21 become 9
    // to 12.
    functionTable_[ID_GRAPHIC_EQ] = 0;
    for (int k = 0; k < BANDS; ++k) functionTable_[static_cast<std::size_t>(1 + k)] = 1 + k;
    functionTable_[ID_BASS] = 9;
    functionTable_[ID_TREBLE] = 10;
    functionTable_[ID_GAIN] = 11;
    functionTable_[ID_DELAY] = 12;
    shelvingTable_[ID_BASS] = 0;
    shelvingTable_[ID_TREBLE] = 1;
    InitSectionMap();
}

void CTrellInputDSP::InitSectionMap() {
    BeginSectionMap();
    for (int ch = 0; ch < INPUTS; ++ch) {
        const int s = SECTIONS_PER_INPUT * ch;
        const int base = INPUT_STRIDE * ch;
        MapSection(s, ch, ID_DELAY);
        AddRecord(s, {{U16(base), 2}});
        MapSection(s + 1, ch, ID_MUTE);
        AddRecord(s + 1, {{U16(base + 2), 1}});
        MapSection(s + 2, ch, ID_GRAPHIC_EQ);
        // Six runs of 15 make up the equaliser's 90 values, from base + 3 to base + 92.
        AddRecord(s + 2, {{U16(base + 3), 15},
                          {U16(base + 18), 15},
                          {U16(base + 33), 15},
                          {U16(base + 48), 15},
                          {U16(base + 63), 15},
                          {U16(base + 78), 15}});
        for (int k = 0; k < BANDS; ++k) {
            MapSection(s + 3 + k, ch, 1 + k);
            AddRecord(s + 3 + k,
                      {{U16(base + PARAMETRIC + 5 * k), 5}, {U16(BAND_FLAGS + 10 * ch + k), 1}});
        }
        // Sections 15 ch + 11 and + 12 are unused.
        MapSection(s + 13, ch, ID_BASS);
        AddRecord(s + 13, {{U16(base + BASS), 5}});
        MapSection(s + 14, ch, ID_TREBLE);
        AddRecord(s + 14, {{U16(base + TREBLE), 5}});
    }
    // Each output's six feed values are split over two sections: the first two here, the four
    // input gains in the gain sections below. Output 2 has 628 and 629 in section 62, and 630 to
    // 633 in section 70.
    for (int i = 0; i < static_cast<int>(OUTPUTS); ++i) {
        AddRecord(FEED_SECTIONS + i, {{U16(FEEDS + FEED_STRIDE * i), 2}});
    }
    for (int i = 0; i < static_cast<int>(OUTPUTS); ++i) {
        MapSection(GAIN_SECTIONS + i, i, ID_GAIN);
        AddRecord(GAIN_SECTIONS + i, {{U16(FEEDS + 2 + FEED_STRIDE * i), 4}});
    }
    // Section 76 has no offset word, yet its record has a place of its own.
    AddUnlistedRecord({{U16(SOURCE_RECORD), 3}});
    AddRecord(SOURCE_SECTION, {{SOURCE, 1}});
    for (int i = 0; i < static_cast<int>(OUTPUTS); ++i) {
        MapSection(OUTPUT_SHELF_SECTIONS + 2 * i, i, ID_OUTPUT_BASS);
        AddRecord(OUTPUT_SHELF_SECTIONS + 2 * i, {{U16(OUTPUT_SHELVES + 10 * i), 5}});
        MapSection(OUTPUT_SHELF_SECTIONS + 2 * i + 1, i, ID_OUTPUT_TREBLE);
        AddRecord(OUTPUT_SHELF_SECTIONS + 2 * i + 1, {{U16(OUTPUT_SHELVES + 5 + 10 * i), 5}});
    }
    FinishSectionMap();
}

void CTrellInputDSP::DefaultConfiguration(ConfigImage& image, bool bypassed) {
    // The base class goes first, so that the bitmap and the fixed values below have the last word.
    CTrellDSP::DefaultConfiguration(image, bypassed);
    WriteBypassBitmap(image, kDefaultBypass);
    for (int ch = 0; ch < INPUTS; ++ch) {
        const auto base = static_cast<std::size_t>(INPUT_STRIDE * ch);
        image.SetValue(base, static_cast<std::uint32_t>(-4));
        image.SetValue(base + 1, 5);
        image.SetValue(base + 2, 0);
    }
    for (std::size_t i = 0; i < OUTPUTS; ++i) {
        // Each feed is two words and then one gain per input, of which i / 2 selects the one set
        // to 1. For i = 5 the feed starts at 646, 5 / 2 = 2, and so index 650 gets 1.0 while 648,
        // 649 and 651 get 0.0.
        const std::size_t feed = FEEDS + FEED_STRIDE * i;
        image.SetValue(feed, static_cast<std::uint32_t>(-8));
        image.SetValue(feed + 1, 9);
        for (std::size_t input = 0; input < static_cast<std::size_t>(INPUTS); ++input)
            image.SetFloat(feed + 2 + input, input == i / 2 ? 1.0f : 0.0f);
    }
}

void CTrellInputDSP::GetConfiguration() { ReadConfigurationImage(); }

bool CTrellInputDSP::ReadConfigurationImage() { return ReadImage(IMAGE_ADDRESS); }

CDSPFunction* CTrellInputDSP::GetFunction(int id, int channel) const {
    // Answered before the range check, since the source belongs to the device and its channel
    // argument is not looked at.
    if (id == ID_INPUT_SOURCE) return inputSource_;
    if (id < 0 || id >= FUNCTION_IDS || channel < 0 ||
        channel >= INPUTS + static_cast<int>(OUTPUTS)) {
        throw CorvanixError("no such function!");
    }
    const auto key = static_cast<std::size_t>(id);
    if (channel < INPUTS) {
        const int index = functionTable_[key];
        if (index < 0) throw CorvanixError("no such function!");
        return inputs_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(index)];
    }
    // Output shelves are looked up under 13 and 14, though the section map lists them as 23 and
    // 24. Id 14 on channel 6 gives entry 1 and so the treble of output 2.
    const int index = shelvingTable_[key];
    if (index < 0) throw CorvanixError("no such function!");
    return outputShelving_[static_cast<std::size_t>(channel - INPUTS)]
                          [static_cast<std::size_t>(index)];
}
