/*
 * Gives the channel strips their shared plumbing: buttons found by id, figures, context menus,
 * access to the active device and messages to the parent page. Subclasses place buttons and
 * figures, then build a menu, append the link entries and run it. The device is looked up anew for
 * each use and not kept, so a strip holds no pointer to one that may go away.
 */
#include "pages_xover/TrellStripBase.h"

#include <QPainter>

#include "bus/System.h"
#include "controls/Figure.h"
#include "controls/TrellRClickButton.h"
#include "model/xover/TrellDevice.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellLinkMenu.h"
#include "platform/CorvanixError.h"
#include "platform/qt/MessageWindow.h"

CTrellStripBase::CTrellStripBase(QWidget* parent) : QWidget(parent) {
    // The default runner opens a real menu over this strip; SetMenuRunner replaces it.
    runMenu_ = [this](const MenuEntries& menu, QPoint at) {
        return RunContextMenu(menu, at, this);
    };
}

// Defined here because the header only forward-declares CFigure, and destroying the figures needs
// the complete type.
CTrellStripBase::~CTrellStripBase() = default;

CStateButton* CTrellStripBase::Button(int id) const {
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

// Throws CorvanixError both without a device manager and when the lookup yields no crossover, so
// the reference returned is always to a real device and callers must be ready to catch.
CTrellDevice& CTrellStripBase::ActiveDevice() const {
    if (system_ == nullptr) throw CorvanixError("no active device");
    auto* device = dynamic_cast<CTrellDevice*>(system_->GetDeviceObject(-1, xo::CLASS_MASK));
    if (device == nullptr) throw CorvanixError("wrong device_class");
    return *device;
}

void CTrellStripBase::SendToParent(std::uint32_t message, WParam wParam, LParam lParam) {
    // A strip whose parent is not a message window, or that has none, drops the message silently.
    if (auto* page = dynamic_cast<MessageWindow<QWidget>*>(parentWidget())) {
        page->SendMessage(message, wParam, lParam);
    }
}

void CTrellStripBase::Register(int id, CStateButton* button, int left, int top, int right,
                               int bottom) {
    // The right and bottom edges are exclusive: left 10 and right 50 make a button 40 pixels wide.
    button->setGeometry(left, top, right - left, bottom - top);
    button->setFocusPolicy(Qt::NoFocus);
    button->show();
    buttons_[id] = button;
}

CTrellRClickButton* CTrellStripBase::AddRClickButton(int id, const char* caption, int left, int top,
                                                     int right, int bottom) {
    auto* button = new CTrellRClickButton(QString::fromLatin1(caption), this);
    button->SetControlId(id);
    Register(id, button, left, top, right, bottom);
    return button;
}

CStateButton* CTrellStripBase::AddStateButton(int id, const char* caption, int left, int top,
                                              int right, int bottom) {
    auto* button = new CStateButton(QString::fromLatin1(caption), this);
    Register(id, button, left, top, right, bottom);
    return button;
}

void CTrellStripBase::SetLit(CStateButton* button, bool lit) {
    // Leaving early when nothing changed spares a repaint on each refresh. Any nonzero state
    // counts as lit.
    if ((button->GetState() != 0) == lit) return;
    button->SetState(lit ? 1 : 0);
    button->update();
}

void CTrellStripBase::AppendLinkEntries(MenuEntries& menu, bool inputs, int function,
                                        const QString& title, bool wholeChannel) {
    LinkMenu link{MenuEntry::Item(0, QStringLiteral("Linking locked"), false), false};
    try {
        const LinkGroups groups = ReadLinkGroups(ActiveDevice(), inputs, function);
        // The link menu counts channels from 0, the strip from 1.
        link = BuildLinkMenu(groups, number_ - 1, xo::ID_LINK_FIRST, title, wholeChannel, inputs);
    } catch (...) {
        // Without the device there is nothing to link: the menu keeps the greyed item.
    }
    menu.push_back(MenuEntry::Item(xo::ID_UNLINK, QStringLiteral("Unlink"), link.linked));
    menu.push_back(std::move(link.entry));
}

int CTrellStripBase::RunMenu(MenuEntries menu, QPoint screenPoint) {
    // Stored before it is shown, so the runner works on a list that outlives the call and LastMenu
    // can be read while the menu is open.
    lastMenu_ = std::move(menu);
    return runMenu_ ? runMenu_(lastMenu_, screenPoint) : 0;
}

void CTrellStripBase::DrawFigures(QPainter& painter) const {
    // Figures are drawn in the order they were added, so a later one covers an earlier one where
    // they overlap.
    for (const auto& figure : figures_) figure->Draw(painter);
}
