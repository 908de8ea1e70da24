#pragma once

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
