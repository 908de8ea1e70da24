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
    const int checked = std::isfinite(q) ? 32796 + static_cast<int>(std::trunc(2.0 * q + 0.5)) : 0;
    return {MenuEntry::Popup("Q", Items(32802, {"3", "3.5", "4", "4.5", "5"}, checked))};
}
