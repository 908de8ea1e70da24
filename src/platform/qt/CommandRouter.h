#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "platform/qt/CommandTarget.h"

class QAction;
class QMenu;
class QShortcut;
class QWidget;

// Routes commands by id along an ordered list of targets, asked for anew on every use (the
// owner's order may change with what is on screen). The first target with a handler handles
// the command; the first with an update rule decides enabled state, check mark and text.
// Without a rule the command is enabled when some target handles it.
//
// There is one QAction per command id. Rules run when an attached menu is about to show and
// again before any command runs, so a shortcut or a stale menu never runs a command that is
// disabled now. GUI thread only.
class CommandRouter : public QObject {
  public:
    using RoutingOrder = std::function<std::vector<CommandTarget*>()>;

    explicit CommandRouter(RoutingOrder order, QObject* parent = nullptr);

    // The command's action, made on first use; triggering it runs the command.
    QAction* Action(int id);
    QAction* Action(int id, const QString& text);

    // Updates the commands of this menu each time it is about to show, and those of its
    // submenus when they show.
    void AttachMenu(QMenu* menu);

    // A key that runs the command while `window` (with the given context) has it.
    QShortcut* AddShortcut(const QKeySequence& key, int id, QWidget* window,
                           Qt::ShortcutContext context = Qt::WindowShortcut);
    // A key of the program's accelerator table, on `window`: it runs the command wherever the
    // keyboard focus is in the program's windows (floaters, graphs, pages), also where the
    // focus widget would keep the key for itself (an edit's own undo, copy and paste). While
    // a modal dialog is up the dialog keeps its keys.
    QShortcut* AddAccelerator(const QKeySequence& key, int id, QWidget* window);

    // The state the rules give the command now; it is not applied to the action.
    CommandUi Query(int id) const;
    // Applies the rules to the command's action, if it has one.
    void Update(int id);
    void UpdateMenu(QMenu* menu);
    // Runs the command when it is enabled now; false when disabled or nobody handles it.
    bool Execute(int id);

  protected:
    // Keeps the focus widget from taking an accelerator's key as its own shortcut.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static CommandUi Query(int id, const std::vector<CommandTarget*>& targets);

    RoutingOrder order_;
    std::map<int, QAction*> actions_;
    std::map<const QAction*, int> ids_;
    std::vector<QKeySequence> accelerators_;
};
