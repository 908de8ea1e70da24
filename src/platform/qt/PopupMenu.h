#pragma once

#include <QMenu>
#include <QPoint>
#include <QString>

#include "platform/qt/CommandRouter.h"
#include "platform/qt/CommandTarget.h"

class QAction;

// A control's context menu. Its commands go to the owner only, never along the main route:
// the ids of controls overlap those of the main menu. The owner's update rules run when the
// menu is about to show.
class PopupMenu {
  public:
    explicit PopupMenu(CommandTarget& owner);

    QAction* AddItem(int id, const QString& text);
    void AddSeparator() { menu_.addSeparator(); }
    QMenu& Menu() { return menu_; }
    // Shows the menu at a screen position and runs the chosen command before returning.
    void Exec(const QPoint& globalPosition);

  private:
    CommandRouter router_;
    QMenu menu_;  // after the router: destroyed first, while the actions still exist
};
