#include "app/Floater.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <utility>

#include "app/FormPage.h"

CFloater::CFloater(const QString& title, PageFactory page, CSystem* system, QWidget* owner)
    : QWidget(owner, Qt::Tool), title_(title), system_(system), makePage_(std::move(page)) {}

void CFloater::Create(const QString& windowText, Style style, const QRect& screenRect) {
    Qt::WindowFlags flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style.closeBox) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style.topmost) flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setWindowTitle(windowText);
    setGeometry(screenRect);
    if (makePage_) {
        page_ = makePage_(*this);
        if (page_) page_->setGeometry(rect());
    }
    SendInitialUpdate(*this);
}

void CFloater::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

void CFloater::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (page_) page_->setGeometry(rect());
}
