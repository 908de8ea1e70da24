/*
 * Brings menu items, shortcuts and accelerator keys onto one path: each ends in Execute with a
 * command id, which fetches the current targets from order_, checks the state through Query and
 * calls the first handler found. Update uses the same Query to copy that state onto the QAction.
 * The maps actions_ and ids_ hold the same pairing in both directions and are filled together in
 * Action.
 */
#include "platform/qt/CommandRouter.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QWidget>
#include <utility>

CommandRouter::CommandRouter(RoutingOrder order, QObject* parent)
    : QObject(parent), order_(std::move(order)) {}

QAction* CommandRouter::Action(int id) {
    auto it = actions_.find(id);
    if (it != actions_.end()) return it->second;
    auto* action = new QAction(this);
    actions_.emplace(id, action);
    ids_.emplace(action, id);
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    return action;
}

QAction* CommandRouter::Action(int id, const QString& text) {
    QAction* action = Action(id);
    action->setText(text);
    return action;
}

// The walk covers only submenus that exist at the time of the call; one added later needs its own
// AttachMenu.
void CommandRouter::AttachMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    for (QAction* item : menu->actions()) {
        if (QMenu* submenu = item->menu()) AttachMenu(submenu);
    }
}

QShortcut* CommandRouter::AddShortcut(const QKeySequence& key, int id, QWidget* window,
                                      Qt::ShortcutContext context) {
    auto* shortcut = new QShortcut(key, window);
    shortcut->setContext(context);
    connect(shortcut, &QShortcut::activated, this, [this, id] { Execute(id); });
    return shortcut;
}

QShortcut* CommandRouter::AddAccelerator(const QKeySequence& key, int id, QWidget* window) {
    // The application's context reaches every window of the program, the frame's floaters and
    // theirs; a modal dialog that blocks `window` turns it off.
    QShortcut* shortcut = AddShortcut(key, id, window, Qt::ApplicationShortcut);
    // One filter on the application serves the whole list, so it is installed with the first key
    // only.
    if (accelerators_.empty()) qApp->installEventFilter(this);
    accelerators_.push_back(key);
    return shortcut;
}

bool CommandRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()) return false;
    if (QApplication::activeModalWidget() != nullptr) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Qt marks number pad keys with an extra modifier; without the mask, Ctrl and the pad's plus
    // would not equal an accelerator of Ctrl++.
    const QKeySequence pressed(
        QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    for (const QKeySequence& accelerator : accelerators_) {
        if (accelerator == pressed) {
            // Not overridden: the shortcut takes the key before the focus widget sees it.
            event->ignore();
            return true;
        }
    }
    return false;
}

CommandUi CommandRouter::Query(int id, const std::vector<CommandTarget*>& targets) {
    CommandUi ui(id);
    for (CommandTarget* target : targets) {
        if (const CommandTarget::UpdateRule* rule = target->FindUpdateRule(id)) {
            const CommandTarget::UpdateRule run = *rule;  // the rule may change its target
            run(ui);
            // The first rule found ends the search even when it sets nothing.
            break;
        }
    }
    // Tests whether a rule decided the state, not whether it is true: a rule's Enable(false)
    // stands even if a target has a handler. After this block Enabled() holds a value, which
    // Update and Execute rely on when they dereference it.
    if (!ui.Enabled()) {
        bool handled = false;
        for (CommandTarget* target : targets) handled = handled || target->FindHandler(id);
        ui.Enable(handled);
    }
    return ui;
}

CommandUi CommandRouter::Query(int id) const { return Query(id, order_()); }

void CommandRouter::Update(int id) {
    const auto it = actions_.find(id);
    if (it == actions_.end()) return;
    QAction* action = it->second;
    const CommandUi ui = Query(id);
    action->setEnabled(*ui.Enabled());
    if (ui.Checked()) {
        // Checkable only while checked: an unchecked item shows no empty box.
        action->setCheckable(*ui.Checked());
        action->setChecked(*ui.Checked());
    }
    if (ui.Text()) action->setText(*ui.Text());
}

void CommandRouter::UpdateMenu(QMenu* menu) {
    for (QAction* item : menu->actions()) {
        const auto it = ids_.find(item);
        // Separators and actions not made by Action have no id here and keep their state.
        if (it != ids_.end()) Update(it->second);
    }
}

bool CommandRouter::Execute(int id) {
    // Fetched once, so the state check and the handler search use the same list.
    const std::vector<CommandTarget*> targets = order_();
    if (!*Query(id, targets).Enabled()) return false;
    for (CommandTarget* target : targets) {
        if (const CommandTarget::Handler* handler = target->FindHandler(id)) {
            const CommandTarget::Handler run = *handler;  // the handler may change its target
            run(id);
            return true;
        }
    }
    // Reached when a rule enables a command that no target handles.
    return false;
}
