#pragma once

#include <array>
#include <optional>

#include "platform/qt/PopupMenu.h"

// The curves' popup menus as data, with the check mark on the entry for the current targets.
// The commands go to the control that asked for the menu.

// "Bass" / "Treble": order 1 "6dB", 2 "12dB".
MenuEntries BassMenu(int order);
MenuEntries TrebleMenu(int order);
// The equaliser's "Highpass" / "Lowpass": "Butterworth", "Bessel", "Linkwitz-Riley".
MenuEntries HighPassMenu(int type, int slope);
MenuEntries LowPassMenu(int type, int slope);
// The crossover's "Filters": slopes 6 to 48 dB.
MenuEntries CrossoverFilterMenu(int type, int slope);
// "Equaliser" holding "Q": 3 to 5 in halves.
MenuEntries EqualiserQMenu(double q);

// The equaliser graph's "General" popup, checked from the curves' enable states: "Equaliser"
// ("Flat"), "Parameteric" (bands 1 to 10), "HP/LP", "Bass" and "Treble" ("On", "Off").
struct GeneralMenuState {
    std::array<bool, 10> bands{};
    bool passFilters = false;
    bool bass = false;
    bool treble = false;
};
MenuEntries GeneralMenu(const GeneralMenuState& state);
// The "Parameteric" command of band 0..9, and the band of a command (none for others).
int ParametricToggleCommand(int band);
std::optional<int> ParametricToggleBand(int command);

// What a filter command of a popup menu sets.
struct PassFilterChoice {
    bool high;  // the high-pass curve; else the low-pass one (equaliser menus only)
    int type;   // 0 Butterworth, 1 Bessel, 2 Linkwitz-Riley
    int slope;  // in sections of 6 dB
};
// The equaliser's "Highpass" and "Lowpass" menus; none for another command.
std::optional<PassFilterChoice> EqPassFilterChoice(int command);
// The crossover's "Filters" menu (high is left false: the command acts on the curve whose
// menu it was).
std::optional<PassFilterChoice> TrellPassFilterChoice(int command);
