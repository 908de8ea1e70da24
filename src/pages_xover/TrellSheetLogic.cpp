/*
 * Works out which channels get a page, which page belongs to a selected channel, and which slopes
 * and controls a pass-filter type leaves usable. These are pure functions of their arguments.
 * SheetPageFor relies on the page order SheetChannels produces, and AllowedSlope and EnabledSlopes
 * encode the same rule, so each pair has to change together.
 */
#include "pages_xover/TrellSheetLogic.h"

#include "app/kit/TrellFamily.h"

namespace {
constexpr int INPUT_SLOTS = TRELL_SLOTS.inputSlots;
}

// Outputs start at the fixed slot offset however few inputs the model has: Parametric with 2
// inputs and 6 outputs gives 0, 1, 4, 5, 6, 7, 8, 9.
std::vector<int> SheetChannels(TrellSheetKind kind, int inputs, int outputs) {
    std::vector<int> channels;
    const bool hasInputs = kind != TrellSheetKind::PassFilters;
    const bool hasOutputs = kind != TrellSheetKind::InputEQ;
    if (hasInputs) {
        for (int i = 0; i < inputs; ++i) channels.push_back(i);
    }
    if (hasOutputs) {
        for (int j = 0; j < outputs; ++j) channels.push_back(INPUT_SLOTS + j);
    }
    return channels;
}

std::optional<int> SheetPageFor(TrellSheetKind kind, int inputs, int outputs, int selected) {
    const bool input = selected >= 0 && selected < INPUT_SLOTS;
    const int output = selected - INPUT_SLOTS;
    switch (kind) {
        case TrellSheetKind::InputEQ:
            if (!input) return std::nullopt;
            return selected < inputs ? selected : 0;
        case TrellSheetKind::PassFilters:
            if (input) return std::nullopt;
            return output >= 0 && output < outputs ? output : 0;
        case TrellSheetKind::Parametric:
        case TrellSheetKind::Shelving:
            if (input) return selected < inputs ? selected : 0;
            // Output pages follow the input pages, so the offset is the model's input count, not
            // the slot count: with 2 inputs, channel 6 is output 2 and lands on page 4.
            return output >= 0 && output < outputs ? inputs + output : 0;
    }
    return std::nullopt;
}

int AllowedSlope(int type, int slope) {
    if (type == PASS_BESSEL && slope == 0) return 1;
    // Index 2 (third order) becomes 3 (fourth order). The lower bound leaves a negative index
    // unchanged, since -2 % 2 is also 0.
    if (type == PASS_LINKWITZ_RILEY && slope >= 0 && slope % 2 == 0) return slope + 1;
    return slope;
}

std::array<bool, PASS_SLOPES> EnabledSlopes(int type) {
    std::array<bool, PASS_SLOPES> enabled{};
    for (int s = 0; s < PASS_SLOPES; ++s) enabled[static_cast<std::size_t>(s)] = true;
    if (type == PASS_BESSEL) enabled[0] = false;
    if (type == PASS_LINKWITZ_RILEY) {
        for (int s = 0; s < PASS_SLOPES; s += 2) enabled[static_cast<std::size_t>(s)] = false;
    }
    return enabled;
}

PassFilterEnables PassFilterControls(bool locked, int type) {
    PassFilterEnables e;
    e.frequency = !locked;
    if (locked) return e;
    e.on = true;
    e.types = true;
    e.slopes = EnabledSlopes(type);
    return e;
}
