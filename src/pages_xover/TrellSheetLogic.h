#pragma once

#include <array>
#include <optional>
#include <vector>

#include "model/PassFilterDesign.h"

// The arithmetic of the crossover block-editor sheets and their pages, free of widgets.

// The four sheets: which channels get a page.
enum class TrellSheetKind { InputEQ, PassFilters, Parametric, Shelving };

// The global channels (0-3 inputs, 4-11 outputs) of a sheet's pages for a model with these
// counts, in page order: inputs in channel order, then outputs.
std::vector<int> SheetChannels(TrellSheetKind kind, int inputs, int outputs);

// The page a sheet turns to when `selected` becomes the device's channel; none when the sheet
// stays as it is (an input channel on the pass-filter sheet). A channel the sheet has no page
// for shows page 0.
std::optional<int> SheetPageFor(TrellSheetKind kind, int inputs, int outputs, int selected);

// Pass-filter types (PASS_BUTTERWORTH, ...) number the type radios.
inline constexpr int PASS_SLOPES = 8;  // slope index s is order s + 1, 6(s + 1) dB/octave

// The slope index a type allows for `slope`: Bessel has no first order (6 becomes 12 dB),
// Linkwitz-Riley only even orders (an odd order moves up to the next even one). Butterworth
// and an unknown type keep it.
int AllowedSlope(int type, int slope);
// Which of the eight slope radios a type enables.
std::array<bool, PASS_SLOPES> EnabledSlopes(int type);

// What a pass-filter page shows enabled for one filter.
struct PassFilterEnables {
    bool frequency = false;
    bool on = false;
    bool types = false;
    std::array<bool, PASS_SLOPES> slopes{};
};
// A locked filter disables all but keeps nothing of its type's rule; an unlocked one enables
// its on check and types, and the slopes its type allows.
PassFilterEnables PassFilterControls(bool locked, int type);
