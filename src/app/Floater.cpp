/*
 * Hosts one page in a tool window whose size is given with the frame, although the frame's width
 * is known only after the window has been shown. Create makes the page and sizes the client
 * without a frame; showEvent then corrects the size and, the first time, the position. After that
 * a close only hides the window.
 */
#include "app/Floater.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWindow>
#include <utility>

#include "app/kit/FormPage.h"
#include "platform/qt/FramePlacement.h"

CFloater::CFloater(const QString& title, PageFactory page, CSystem* system, QWidget* owner)
    : QWidget(owner, Qt::Tool), title_(title), system_(system), makePage_(std::move(page)) {}

void CFloater::Create(const QString& windowText, Style style, const QRect& screenRect) {
    Qt::WindowFlags flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style.closeBox) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style.topmost) flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setWindowTitle(windowText);
    outer_ = screenRect;
    // A window's position is that of its frame.
    move(outer_.topLeft());
    // No frame margins are known yet, so none are passed; showEvent computes the size again.
    setFixedSize(ClientSizeIn(outer_.size(), {}));
    if (makePage_) {
        page_ = makePage_(*this);
        if (page_) {
            page_->SetPageHost(this);
            page_->setGeometry(rect());
        }
    }
    // Comes last because a page may ask its host for the system in its initial update, and by now
    // it has both host and size.
    SendInitialUpdate(*this);
}

void CFloater::SetOuterWidth(int width) { SetOuterSize({width, outer_.height()}); }

void CFloater::SetOuterSize(const QSize& size) {
    if (size == outer_.size()) return;
    outer_.setSize(size);
    QMargins frame;
    if (const QWindow* own = windowHandle()) frame = own->frameMargins();
    setFixedSize(ClientSizeIn(outer_.size(), frame));
}

void CFloater::showEvent(QShowEvent* event) {
    // Its own frame once it has been on screen; before that, the owner's stands in for it.
    QMargins frame;
    if (const QWindow* own = windowHandle()) frame = own->frameMargins();
    // All-zero margins count as not yet known.
    if (frame.isNull() && parentWidget() != nullptr) {
        if (const QWindow* owner = parentWidget()->window()->windowHandle()) {
            frame = owner->frameMargins();
        }
    }
    // A size asked for through FitClientTo wins over the outer rectangle at every show.
    setFixedSize(fitted_.isValid() ? fitted_ : ClientSizeIn(outer_.size(), frame));
    // Later shows keep where the user has moved it.
    if (!placed_) {
        placed_ = true;
        PlaceFrameAt(*this, outer_.topLeft());
    }
    QWidget::showEvent(event);
}

void CFloater::FitClientTo(const QSize& size) {
    fitted_ = size;
    setFixedSize(size);
}

void CFloater::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window itself; hiding is all that happens.
    event->ignore();
    hide();
}

void CFloater::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (page_) page_->setGeometry(rect());
}
