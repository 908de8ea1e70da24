/*
 * Turns a tree of MenuEntry data into a QMenu, runs it and returns the chosen id; the same tree
 * can be searched without showing anything. Fill and Find both call themselves for the entries of
 * a popup.
 */
#include "platform/qt/PopupMenu.h"

#include <QAction>
#include <QMenu>

namespace {
void Fill(QMenu& menu, const MenuEntries& entries) {
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
            case MenuEntry::Kind::Separator:
                menu.addSeparator();
                break;
            case MenuEntry::Kind::Popup:
                Fill(*menu.addMenu(entry.text), entry.entries);
                break;
            case MenuEntry::Kind::Item: {
                QAction* action = menu.addAction(entry.text);
                action->setData(entry.id);
                // RunPopupMenu returns 0 when nothing is chosen, so an item with id 0 could not be
                // told from a dismissed menu and is kept disabled.
                action->setEnabled(entry.enabled && entry.id != 0);
                // Checkable only while checked: an unchecked item shows no empty box.
                action->setCheckable(entry.checked);
                action->setChecked(entry.checked);
                break;
            }
        }
    }
}

template <class Match>
const MenuEntry* Find(const MenuEntries& menu, const Match& match) {
    for (const MenuEntry& entry : menu) {
        // An entry is tested before its own entries, so the first match is the first from top to
        // bottom with popups unfolded. The pointer leads into the caller's vectors and holds only
        // while they are unchanged.
        if (match(entry)) return &entry;
        if (entry.kind == MenuEntry::Kind::Popup) {
            if (const MenuEntry* found = Find(entry.entries, match)) return found;
        }
    }
    return nullptr;
}
}  // namespace

int RunPopupMenu(const MenuEntries& entries, QPoint screenPoint, QWidget* owner) {
    QMenu menu(owner);
    Fill(menu, entries);
    const QAction* chosen = menu.exec(screenPoint);
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

const MenuEntry* FindMenuItem(const MenuEntries& menu, int id) {
    // Separators and popups carry id 0 as well, so the kind is tested too.
    return Find(menu,
                [id](const MenuEntry& e) { return e.kind == MenuEntry::Kind::Item && e.id == id; });
}

const MenuEntry* FindMenuText(const MenuEntries& menu, const QString& text) {
    return Find(menu, [&text](const MenuEntry& e) { return e.text == text; });
}
