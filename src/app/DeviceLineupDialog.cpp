/*
 * Collects device selections into an ordering and hands it to the system once as many devices are
 * taken as are present. SetSystem registers the notify target, the first show clears the active
 * device, and from then on each selection message goes through OnActiveDeviceChanged. There the
 * first count_ entries of order_ are the devices taken so far; the count, the progress bar and the
 * text advance together. The dialog ends by reordering and accepting, or by reject, which brings
 * back the earlier selection.
 */
#include "app/DeviceLineupDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "platform/qt/DialogUnits.h"

CDeviceLineupDialog::CDeviceLineupDialog(QWidget* parent)
    : MessageWindow<QDialog>(parent), target_(this, CLASS_MASK_ALL) {
    // Zero is a valid device index, so unused places need the explicit "none" value.
    order_.fill(DEVICE_INDEX_NONE);
    setWindowTitle("Device Line-up");
    // As wide as the longest instruction line, "* Corvane-R40 : ...", needs.
    constexpr int TEXT_WIDTH = 232;
    setFixedSize(DialogUnitsToPixelsX(TEXT_WIDTH + 14), DialogUnitsToPixelsY(104));
    auto* instructions = new QLabel(INSTRUCTIONS, this);
    instructions->setGeometry(DialogRect(7, 7, TEXT_WIDTH, 18));
    instructions->setWordWrap(true);
    auto* eq = new QLabel("* Corvane-M    : use the <GUI Readout> button on the front", this);
    eq->setGeometry(DialogRect(7, 30, TEXT_WIDTH, 8));
    // With automatic format detection, <GUI Readout> could be taken for a markup tag and disappear
    // from the text.
    eq->setTextFormat(Qt::PlainText);
    auto* xo =
        new QLabel("* Corvane-R40 : use any of the 12 channel select buttons on the front", this);
    xo->setGeometry(DialogRect(7, 41, TEXT_WIDTH, 8));
    counter_ = new QLabel(this);
    counter_->setGeometry(DialogRect(7, 56, TEXT_WIDTH, 8));
    progress_ = new QProgressBar(this);
    progress_->setGeometry(DialogRect(7, 67, TEXT_WIDTH, 10));
    progress_->setTextVisible(false);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setGeometry(DialogRect(7 + (TEXT_WIDTH - 50) / 2, 83, 50, 14));
    connect(cancel_, &QPushButton::clicked, this, &CDeviceLineupDialog::reject);
}

CDeviceLineupDialog::~CDeviceLineupDialog() {
    // The system holds a pointer to the member target_, so it must let go before that member is
    // destroyed.
    if (system_) system_->RemoveView(&target_);
}

void CDeviceLineupDialog::SetSystem(CSystem* system) {
    // The old system is left before the new one is joined, so the target is never registered with
    // two. The order starts afresh, since indexes taken from one system mean nothing in another.
    if (system_) system_->RemoveView(&target_);
    count_ = 0;
    system_ = system;
    if (system_) system_->AddView(&target_);
    order_.fill(DEVICE_INDEX_NONE);
}

void CDeviceLineupDialog::showEvent(QShowEvent* event) {
    // Qt sends a show event each time the dialog is shown; the setup must run once, or previous_
    // would be overwritten by a later selection.
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    MessageWindow<QDialog>::showEvent(event);
}

void CDeviceLineupDialog::OnInitDialog() {
    if (system_ == nullptr) return;
    progress_->setRange(0, system_->GetDeviceCount());
    progress_->setValue(count_);
    ShowCount();
    const std::uint16_t active = system_->GetActiveDevice(nullptr);
    previous_ = active == DEVICE_INDEX_NONE ? -1 : active;
    // Nothing is selected, so that the first press is seen as a selection.
    system_->SetActiveDevice(DEVICE_INDEX_NONE, 0, false);
}

void CDeviceLineupDialog::ShowCount() {
    const int present = system_ ? system_->GetDeviceCount() : 0;
    counter_->setText(QString::asprintf("Devices handled : %d/%d", count_, present));
}

LResult CDeviceLineupDialog::OnMessage(const PostedMessage& message) {
    if (message.message == UWM_ACTIVE_DEVICE_CHANGED) return OnActiveDeviceChanged(message.wParam);
    return 0;
}

LResult CDeviceLineupDialog::OnActiveDeviceChanged(WParam wParam) {
    // Presses that arrive after the dialog has finished change nothing.
    if (system_ == nullptr || !initialised_ || !isVisible()) return 0;
    if (wParam >= MAX_DEVICES) return 0;
    const auto index = static_cast<std::uint16_t>(wParam);
    const auto taken = order_.begin() + count_;
    // Only the taken part is searched. With order_ starting 2, 0 and count_ 2, another press on 2
    // selects device 0 again. A match implies count_ is at least 1, so count_ - 1 is a valid
    // place.
    if (std::find(order_.begin(), taken, index) != taken) {
        // A second press: the device handled last stays the one on show.
        system_->SetActiveDevice(order_[static_cast<std::size_t>(count_ - 1)], CHANNEL_KEEP, false);
        return 0;
    }
    if (count_ >= MAX_DEVICES) return 0;
    order_[static_cast<std::size_t>(count_)] = index;
    ++count_;
    progress_->setValue(count_);
    ShowCount();
    // The number of present devices is read afresh at each press, and >= still ends the dialog if
    // it has dropped below count_ meanwhile. With three devices pressed as 2, 0, 1, order_ holds
    // those three and "none" in the remaining places.
    if (count_ >= system_->GetDeviceCount()) {
        system_->ReorderDevices(order_);
        accept();
    }
    return 0;
}

void CDeviceLineupDialog::reject() {
    // A previous_ of -1 means no device was active at the start, so the selection is left alone.
    if (system_ && previous_ >= 0) {
        system_->SetActiveDevice(static_cast<std::uint16_t>(previous_), CHANNEL_KEEP, false);
    }
    QDialog::reject();
}
