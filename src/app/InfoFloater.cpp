#include "app/InfoFloater.h"

#include <QLabel>

#include "app/kit/PageHost.h"
#include "bus/BusConstants.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "platform/qt/Fonts.h"

CInfoFloater::CInfoFloater(QWidget* parent)
    : FormPage(parent), target_(this, CLASS_MASK_ALL), label_(new QLabel(this)) {
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(false);
    // The dialog face at a size where the longest line fits the floater.
    label_->setFont(MakeFont("Tahoma", TEXT_HEIGHT));
}

CInfoFloater::~CInfoFloater() {
    if (system_) system_->RemoveView(&target_);
}

void CInfoFloater::OnInitialUpdate() {
    if (const PageHost* host = GetPageHost()) system_ = host->GetSystem();
    UpdateText();
    if (system_) system_->AddView(&target_);
}

void CInfoFloater::UpdateText() {
    if (system_ == nullptr) return;
    // Offline mode has no port either; its floater is hidden while the simulator is present.
    // A port lent to the controller download has not failed.
    text_ = system_->IsPortOpen() || system_->IsPortLent()
                ? QString::fromUtf8(NO_DEVICE_TEXT)
                : QString::fromStdString(system_->GetPortName()) + PORT_FAILED_TEXT;
    label_->setText(text_);
}

void CInfoFloater::Refresh() {
    UpdateText();
    if (system_ == nullptr) return;
    QWidget* floater = window();
    if (floater == this) return;
    // Never without the main window: a removal that comes in after the frame has closed
    // would bring back a window that is going away.
    const QWidget* owner = floater->parentWidget();
    const bool ownerShown = owner == nullptr || owner->window()->isVisible();
    // While the download holds the port the bus looks for nobody: there is nothing to explain.
    if (system_->GetDeviceCount() == 0 && ownerShown && !system_->IsPortLent()) {
        floater->showNormal();
    } else {
        floater->hide();
    }
}

LResult CInfoFloater::OnMessage(const PostedMessage& message) {
    switch (message.message) {
        case UWM_DEVICE_ADDED:
        case UWM_DEVICE_REMOVED:
        case UWM_PORT_LENT:
            Refresh();
            return 0;
        default:
            return FormPage::OnMessage(message);
    }
}

void CInfoFloater::paintEvent(QPaintEvent* event) {
    UpdateText();
    FormPage::paintEvent(event);
}

void CInfoFloater::resizeEvent(QResizeEvent* event) {
    FormPage::resizeEvent(event);
    label_->setGeometry(rect().adjusted(8, 8, -8, -8));
}
