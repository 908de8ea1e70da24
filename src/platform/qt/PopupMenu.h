#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

// The popup-menu kit of the controls and pages: a context menu is plain data, so that what a
// menu offers can be checked without showing it. An entry is an item, a separator or a popup.
// The ids of these menus overlap the main menu's; they go back to the window that opened the
// menu, never along the command route.
struct MenuEntry {
    enum class Kind { Item, Separator, Popup };

    Kind kind = Kind::Item;
    int id = 0;  // items only; 0 for an item that runs nothing
    QString text;
    bool enabled = true;
    bool checked = false;
    std::vector<MenuEntry> entries;  // of a popup

    static MenuEntry Item(int id, const QString& text, bool enabled = true, bool checked = false) {
        return {Kind::Item, id, text, enabled, checked, {}};
    }
    static MenuEntry Separator() { return {Kind::Separator, 0, {}, true, false, {}}; }
    static MenuEntry Popup(const QString& text, std::vector<MenuEntry> entries) {
        return {Kind::Popup, 0, text, true, false, std::move(entries)};
    }
};

using MenuEntries = std::vector<MenuEntry>;

// Shows a menu at a screen point and returns the id of the item chosen, 0 for none. The
// window that opened it handles the id itself: these commands never travel the main route.
using MenuRunner = std::function<int(const MenuEntries& menu, QPoint screenPoint)>;

// The runner of the program: a modal popup menu owned by `owner`.
int RunPopupMenu(const MenuEntries& menu, QPoint screenPoint, QWidget* owner);

// The first item with this id, searching popups too; null when there is none.
const MenuEntry* FindMenuItem(const MenuEntries& menu, int id);
// The first entry with this text, searching popups too; null when there is none.
const MenuEntry* FindMenuText(const MenuEntries& menu, const QString& text);
