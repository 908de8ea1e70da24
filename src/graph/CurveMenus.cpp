/*
 * Builds the curves' popup menus and turns their command ids back into filter settings. The link
 * between the two directions is the numbering: each menu gives consecutive ids to its entries, and
 * the choice functions subtract the same bases. A change to an entry's place or to a first id must
 * therefore be made in both. Check marks come from the same arithmetic, run from the current
 * setting to an id.
 */
#include "graph/CurveMenus.h"

#include <cmath>
#include <initializer_list>

namespace {

// Items with consecutive ids from first; the one whose id is `checked` carries the mark.
std::vector<MenuEntry> Items(int first, std::initializer_list<const char*> texts, int checked) {
    std::vector<MenuEntry> items;
    int id = first;
    for (const char* text : texts) {
        items.push_back(MenuEntry::Item(id, QString::fromUtf8(text), true, id == checked));
        ++id;
    }
    return items;
}

// Slopes count 6 dB sections. Butterworth has slopes 1 to 4, Bessel 2 to 4 and Linkwitz-Riley 2
// and 4, so the popups take 4, 3 and 2 ids. For the low-pass base 32783, Bessel with slope 3 marks
// 32788, "18dB". All three popups compare against one number, so the slope must be one its type
// offers; an unknown type leaves 0, which marks nothing.
MenuEntries PassMenu(int firstButterworth, int type, int slope) {
    const int firstBessel = firstButterworth + 4;
    const int firstLr = firstBessel + 3;
    int checked = 0;
    if (type == 0) checked = firstButterworth - 1 + slope;
    if (type == 1) checked = firstBessel - 2 + slope;
    if (type == 2) checked = slope == 2 ? firstLr : firstLr + 1;
    return {MenuEntry::Popup("Butterworth",
                             Items(firstButterworth, {"6dB", "12dB", "18dB", "24dB"}, checked)),
            MenuEntry::Popup("Bessel", Items(firstBessel, {"12dB", "18dB", "24dB"}, checked)),
            MenuEntry::Popup("Linkwitz-Riley", Items(firstLr, {"12dB", "24dB"}, checked))};
}

}  // namespace

MenuEntries BassMenu(int order) { return Items(32950, {"6dB", "12dB"}, 32949 + order); }

MenuEntries TrebleMenu(int order) { return Items(32952, {"6dB", "12dB"}, 32951 + order); }

MenuEntries HighPassMenu(int type, int slope) { return PassMenu(32792, type, slope); }

MenuEntries LowPassMenu(int type, int slope) { return PassMenu(32783, type, slope); }

// Linkwitz-Riley offers the even slopes only, so slope 6 marks 32895, "36dB".
MenuEntries CrossoverFilterMenu(int type, int slope) {
    int checked = 0;
    if (type == 0) checked = 32876 + slope;
    if (type == 1) checked = 32884 + slope;
    if (type == 2) checked = 32892 + slope / 2;
    const auto slopes = {"6dB", "12dB", "18dB", "24dB", "30db", "36dB", "42dB", "48dB"};
    return {MenuEntry::Popup("Butterworth", Items(32877, slopes, checked)),
            MenuEntry::Popup("Bessel", Items(32885, slopes, checked)),
            MenuEntry::Popup("Linkwitz-Riley",
                             Items(32893, {"12dB", "24dB", "36dB", "48dB"}, checked))};
}

MenuEntries EqualiserQMenu(double q) {
    // Rounds to the nearest half: 4.3 gives 9 and marks 32805, "4.5", while 2 gives 32800, which
    // is no entry here. A Q that is not finite is kept from the integer cast, whose result would
    // be undefined.
    const int checked = std::isfinite(q) ? 32796 + static_cast<int>(std::trunc(2.0 * q + 0.5)) : 0;
    return {MenuEntry::Popup("Q", Items(32802, {"3", "3.5", "4", "4.5", "5"}, checked))};
}

// The ten bands use two separate id ranges: bands 0 to 5 start at 32810 and bands 6 to 9 at 32776,
// so band 7 is 32777. ParametricToggleBand reverses this.
int ParametricToggleCommand(int band) { return band < 6 ? 32810 + band : 32776 + band - 6; }

std::optional<int> ParametricToggleBand(int command) {
    if (command >= 32810 && command <= 32815) return command - 32810;
    if (command >= 32776 && command <= 32779) return command - 32776 + 6;
    return std::nullopt;
}

MenuEntries GeneralMenu(const GeneralMenuState& state) {
    std::vector<MenuEntry> bands;
    for (int band = 0; band < 10; ++band) {
        bands.push_back(MenuEntry::Item(ParametricToggleCommand(band), QString::number(band + 1),
                                        true, state.bands[static_cast<std::size_t>(band)]));
    }
    // Exactly one of the pair is marked. The ids are passed one by one because for "Bass" the "On"
    // id is the higher of the two.
    const auto onOff = [](int on, int off, bool enabled) {
        return std::vector<MenuEntry>{MenuEntry::Item(on, "On", true, enabled),
                                      MenuEntry::Item(off, "Off", true, !enabled)};
    };
    return {MenuEntry::Popup("Equaliser", {MenuEntry::Item(32808, "Flat")}),
            MenuEntry::Popup("Parameteric", std::move(bands)),
            MenuEntry::Popup("HP/LP", onOff(32816, 32817, state.passFilters)),
            MenuEntry::Popup("Bass", onOff(32836, 32835, state.bass)),
            MenuEntry::Popup("Treble", onOff(32837, 32838, state.treble))};
}

std::optional<PassFilterChoice> EqPassFilterChoice(int command) {
    // The low-pass menu's ids run 32783 to 32791, the high-pass menu's 32792 to 32800.
    const bool high = command >= 32792 && command <= 32800;
    const bool low = command >= 32783 && command <= 32791;
    if (!high && !low) return std::nullopt;
    // Undoes PassMenu's numbering. Command 32797 is high-pass with offset 5, hence Bessel with
    // slope 3, or 18 dB.
    const int offset = command - (high ? 32792 : 32783);
    if (offset < 4) return PassFilterChoice{high, 0, offset + 1};
    if (offset < 7) return PassFilterChoice{high, 1, offset - 2};
    return PassFilterChoice{high, 2, offset == 7 ? 2 : 4};
}

// The inverse of CrossoverFilterMenu: 32895 gives Linkwitz-Riley with slope 2 * 3 = 6, or 36 dB.
std::optional<PassFilterChoice> TrellPassFilterChoice(int command) {
    if (command >= 32877 && command <= 32884) return PassFilterChoice{false, 0, command - 32876};
    if (command >= 32885 && command <= 32892) return PassFilterChoice{false, 1, command - 32884};
    if (command >= 32893 && command <= 32896)
        return PassFilterChoice{false, 2, 2 * (command - 32892)};
    return std::nullopt;
}
