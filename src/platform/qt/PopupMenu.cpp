#include "platform/qt/PopupMenu.h"

#include <vector>

PopupMenu::PopupMenu(CommandTarget& owner)
    : router_([&owner] { return std::vector<CommandTarget*>{&owner}; }) {
    router_.AttachMenu(&menu_);
}

QAction* PopupMenu::AddItem(int id, const QString& text) {
    QAction* action = router_.Action(id, text);
    menu_.addAction(action);
    return action;
}

void PopupMenu::Exec(const QPoint& globalPosition) { menu_.exec(globalPosition); }
