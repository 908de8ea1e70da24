/*
 * Builds fifteen functions for each of eight outputs and ties them to two numberings: the sections
 * of the DSP and the positions in its configuration image. The constructor gives each function its
 * section and indices and fills the table that turns a function id into a slot. InitSectionMap
 * then describes the same layout to the base class, so a change to a section or index has to be
 * made in both places. GetFunction goes through the table first and the output's slots second.
 */
#include "model/xover/TrellOutputDSP.h"

#include <cstddef>

#include "model/ConfigImage.h"
#include "model/PassFilterDesign.h"
#include "model/xover/TrellDelayFunction.h"
#include "model/xover/TrellGainFunction.h"
#include "model/xover/TrellLimiterFunction.h"
#include "model/xover/TrellParametricFunction.h"
#include "model/xover/TrellPassFilterFunction.h"
#include "platform/CorvanixError.h"

namespace {
constexpr int ID_HIGH_PASS = 11;
constexpr int ID_LOW_PASS = 12;
constexpr int ID_LIMITER = 16;
constexpr int ID_GAIN = 17;
constexpr int ID_DELAY = 21;
constexpr int ID_ALIGN = 26;
constexpr int ID_POLARITY = 27;
constexpr int BANDS = 8;

// Configuration indices.
constexpr int OUTPUT_STRIDE = 93;
// Offsets inside one output's 93 values: twenty for each pass filter, then five for each of eight
// bands, which end at offset 79.
constexpr int LOW_PASS = 20;
constexpr int PARAMETRIC = 40;
constexpr int LEVEL = 91;
constexpr int LIMITERS = 744;
constexpr int LIMITER_VALUES = 7;
constexpr int LIMITER_FLAGS = 832;
constexpr int BAND_FLAGS = 840;
constexpr int FILTER_PARAMS = 912;
constexpr int LEVEL_RECORD = 824;

// Sections.
constexpr int SECTIONS_PER_OUTPUT = 14;
constexpr int DELAY_SECTIONS = 113;
constexpr int GAIN_SECTIONS = 121;
constexpr int POLARITY_SECTIONS = 129;
constexpr int ALIGN_SECTIONS = 137;

// High-pass, low-pass and limiter on; the bands bypassed.
constexpr CTrellDSP::BypassBitmap kDefaultBypass{0xC3FF0FFC, 0xFC3FF0FF, 0xFFC3FF0F, 0xFFFE3FF0};

// Makes std::array{...} deduce uint16_t elements, where plain int sums would give int. The cast
// keeps the low 16 bits; the highest index formed here is 942 and the highest section 144.
constexpr std::uint16_t U16(int v) { return static_cast<std::uint16_t>(v); }
}  // namespace

CTrellOutputDSP::CTrellOutputDSP(CSystem* system, CTrellDevice* device)
    : CTrellDSP(system, device, 1) {
    CDevice* dev = device_;
    for (int o = 0; o < static_cast<int>(OUTPUTS); ++o) {
        auto& slots = outputs_[static_cast<std::size_t>(o)];
        const int s = SECTIONS_PER_OUTPUT * o;
        const int base = OUTPUT_STRIDE * o;
        // Gain, polarity, delay and align take this number, which counts the inputs first; the
        // limiter takes the plain output number.
        const int channel = INPUTS + o;
        // Outputs 1, 3, 5, 7 start as the low way of a pair, 2, 4, 6, 8 as the high way.
        const bool low = o % 2 == 0;
        slots[0] = AddFunction(std::make_unique<CTrellHighPassFunction>(
            system, dev, this, U16(s), std::array{U16(base), U16(FILTER_PARAMS + 4 * o)},
            PASS_LINKWITZ_RILEY, low ? 50.0 : 1000.0, 4));
        slots[1] = AddFunction(std::make_unique<CTrellLowPassFunction>(
            system, dev, this, U16(s + 1),
            std::array{U16(base + LOW_PASS), U16(FILTER_PARAMS + 2 + 4 * o)},
            low ? PASS_LINKWITZ_RILEY : PASS_BUTTERWORTH, low ? 1000.0 : 22000.0, low ? 4 : 2));
        // Band 3 of output 1, both counted from 0, gets section 14 + 4 + 3 = 21, values from 93 +
        // 40 + 15 = 148 and its flag at 840 + 8 + 3 = 851.
        for (int k = 0; k < BANDS; ++k) {
            slots[static_cast<std::size_t>(2 + k)] =
                AddFunction(std::make_unique<CTrellParametricFunction>(
                    system, dev, this, U16(s + 4 + k),
                    std::array{U16(base + PARAMETRIC + 5 * k), U16(BAND_FLAGS + 8 * o + k)}, U16(k),
                    0));
        }
        slots[10] = AddFunction(std::make_unique<CTrellLimiterFunction>(
            system, dev, this, U16(s + 12),
            std::array{U16(LIMITERS + LIMITER_VALUES * o), U16(LIMITER_FLAGS + o)}, U16(o)));
        slots[11] = AddFunction(std::make_unique<CTrellGainFunction>(
            system, dev, this, U16(GAIN_SECTIONS + o), U16(channel)));
        slots[12] = AddFunction(std::make_unique<CTrellPolarityFunction>(
            system, dev, this, U16(POLARITY_SECTIONS + o), U16(channel)));
        slots[13] = AddFunction(std::make_unique<CTrellDelayFunction>(
            system, dev, this, U16(DELAY_SECTIONS + o), U16(channel)));
        slots[14] = AddFunction(std::make_unique<CTrellDelayLink>(
            system, dev, this, U16(ALIGN_SECTIONS + o), U16(channel)));
    }

    functionTable_[ID_HIGH_PASS] = 0;
    functionTable_[ID_LOW_PASS] = 1;
    // Band ids 1-8 lead to slots 2-9. GetFunction takes a negative entry to mean that an id has no
    // function here.
    for (int k = 0; k < BANDS; ++k) functionTable_[static_cast<std::size_t>(1 + k)] = 2 + k;
    functionTable_[ID_LIMITER] = 10;
    functionTable_[ID_GAIN] = 11;
    functionTable_[ID_POLARITY] = 12;
    functionTable_[ID_DELAY] = 13;
    functionTable_[ID_ALIGN] = 14;
    // Although virtual, this call runs the version below, because a class derived from this one is
    // not yet constructed.
    InitSectionMap();
}

void CTrellOutputDSP::InitSectionMap() {
    BeginSectionMap();
    for (int o = 0; o < static_cast<int>(OUTPUTS); ++o) {
        const int s = SECTIONS_PER_OUTPUT * o;
        const int base = OUTPUT_STRIDE * o;
        MapSection(s, o, ID_HIGH_PASS);
        AddRecord(s, {{U16(base), 20}, {U16(FILTER_PARAMS + 4 * o), 2}});
        MapSection(s + 1, o, ID_LOW_PASS);
        AddRecord(s + 1, {{U16(base + LOW_PASS), 20}, {U16(FILTER_PARAMS + 2 + 4 * o), 2}});
        // Sections 14 o + 2 and + 3 are unused.
        for (int k = 0; k < BANDS; ++k) {
            MapSection(s + 4 + k, o, 1 + k);
            AddRecord(s + 4 + k,
                      {{U16(base + PARAMETRIC + 5 * k), 5}, {U16(BAND_FLAGS + 8 * o + k), 1}});
        }
        MapSection(s + 12, o, ID_LIMITER);
        AddRecord(s + 12, {{U16(LIMITERS + LIMITER_VALUES * o), 6}, {U16(LIMITER_FLAGS + o), 1}});
        // Section s + 13 gets a record but no function id; its one value is the level that
        // DefaultConfiguration sets to 1.0.
        AddRecord(s + 13, {{U16(base + LEVEL), 1}});
    }
    // Section 112 has no offset word, yet its record has a place of its own.
    AddUnlistedRecord({{U16(LEVEL_RECORD), 3}});
    // Delay, gain, polarity and align have sections but send their own frames: no records.
    for (int o = 0; o < static_cast<int>(OUTPUTS); ++o) {
        MapSection(DELAY_SECTIONS + o, o, ID_DELAY);
        MapSection(GAIN_SECTIONS + o, o, ID_GAIN);
        MapSection(POLARITY_SECTIONS + o, o, ID_POLARITY);
        MapSection(ALIGN_SECTIONS + o, o, ID_ALIGN);
    }
    FinishSectionMap();
}

void CTrellOutputDSP::DefaultConfiguration(ConfigImage& image, bool bypassed) {
    CTrellDSP::DefaultConfiguration(image, bypassed);
    // Bit n stands for section n, and a set bit means bypassed. The low fourteen bits of the first
    // word are 0x0FFC: sections 0, 1, 12 and 13 are clear and 2-11 set, and this pattern repeats
    // for each output. The bitmap is the same whatever the bypassed argument says.
    WriteBypassBitmap(image, kDefaultBypass);
    for (std::size_t o = 0; o < OUTPUTS; ++o) image.SetFloat(OUTPUT_STRIDE * o + LEVEL, 1.0f);
}

void CTrellOutputDSP::GetConfiguration() { ReadConfigurationImage(); }

bool CTrellOutputDSP::ReadConfigurationImage() { return ReadImage(IMAGE_ADDRESS); }

CDSPFunction* CTrellOutputDSP::GetFunction(int id, int channel) const {
    // Both numbers are checked before they index the fixed arrays; an id in range can still have
    // no slot, hence the second test.
    if (id < 0 || id >= FUNCTION_IDS || channel < 0 || channel >= static_cast<int>(OUTPUTS))
        throw CorvanixError("no such function!");
    const int index = functionTable_[static_cast<std::size_t>(id)];
    if (index < 0) throw CorvanixError("no such function!");
    return outputs_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(index)];
}
