/*
 * Builds the AES/EBU page, paints its lamps from the last status word and sends the chosen output
 * rate to the device. LoadFromDevice leaves the old device, registers the window with the active
 * one and copies its status and rate; after that OnMessage keeps the status current and asks for a
 * repaint, and paintEvent turns it into lamp colours. Two registrations run side by side: the
 * window with the shown device, ended by Unregister, and target_ with the system, added in
 * OnInitialUpdate and removed by the destructor.
 */
#include "pages_eq/AES_EBUForm.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>

#include "app/kit/EQFamily.h"
#include "app/kit/LostDevice.h"
#include "bus/BusConstants.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "controls/SystemColors.h"
#include "pages_eq/EQFormControls.h"
#include "platform/qt/DialogUnits.h"

namespace {
constexpr std::array<const char*, AES_LAMPS> LAMP_LABELS{
    "<32kHz", "32kHz",  "44,1kHz", "48kHz",          "88.2kHz",
    "96kHz",  ">96kHz", "No lock", "Lock, no audio", "Lock + audio"};
constexpr std::array<const char*, 5> OUTPUT_RATES{"32kHz", "44,1kHz", "48kHz", "96kHz",
                                                  "House sync"};
constexpr int LAMP_GAP = 14;
constexpr int LAMP_SIZE = 10;
}  // namespace

CAES_EBUForm::CAES_EBUForm(QWidget* parent)
    : CEQClientForm(parent), target_(this, DEVICE_CLASS_EQ) {
    resize(DialogRect(0, 0, WIDTH_DU, HEIGHT_DU).size());
    MakeGroup(this, " AES/EBU expansion board setup ", 5, 3, 206, 182);
    MakeGroup(this, "Input SRC", 12, 16, 92, 162);
    MakeGroup(this, "Output SRC", 112, 16, 92, 86);
    for (std::size_t i = 0; i < LAMP_LABELS.size(); ++i) {
        // The seven rate lamps stand 14 units apart from 28, so the last is at 28 + 14 * 6 = 112;
        // the lock lamps start again at 130, not 126, which leaves a wider gap between the two
        // groups.
        const int y = i < AES_RATE_LAMPS ? 28 + 14 * static_cast<int>(i)
                                         : 130 + 14 * static_cast<int>(i - AES_RATE_LAMPS);
        lampLabels_[i] = MakeLabel(this, LAMP_LABELS[i], 18, y, 62, 10);
    }
    outputRates_ = new QButtonGroup(this);
    for (int r = 0; r < static_cast<int>(OUTPUT_RATES.size()); ++r) {
        // The button id is the rate's index, so idClicked hands OnOutputRate the value the state
        // takes, and button(outputRate_) finds the radio to check.
        outputRates_->addButton(
            MakeRadio(this, OUTPUT_RATES[static_cast<std::size_t>(r)], 120, 28 + 14 * r, 70, 10),
            r);
    }
    connect(outputRates_, &QButtonGroup::idClicked, this, [this](int rate) { OnOutputRate(rate); });
}

CAES_EBUForm::~CAES_EBUForm() {
    Unregister();
    if (CSystem* system = GetSystem(); system != nullptr && registered_) {
        system->RemoveView(&target_);
    }
}

void CAES_EBUForm::Unregister() {
    // The device lives while a window is registered with it.
    if (device_ != nullptr) device_->RemoveView(this);
    // A cleared pointer makes a second call do nothing, which the destructor relies on after a
    // detach.
    device_ = nullptr;
    registeredIndex_ = DEVICE_INDEX_NONE;
}

void CAES_EBUForm::OnInitialUpdate() {
    CEQClientForm::OnInitialUpdate();
    CSystem* system = GetSystem();
    if (system == nullptr) return;
    if (EQAccess(system).Active() != nullptr) LoadFromDevice();
    system->AddView(&target_);
    registered_ = true;
}

void CAES_EBUForm::LoadFromDevice() {
    // Comes first, so that reloading the same device does not register the window twice and no
    // registration is left when there is no active device.
    Unregister();
    CEQDevice* device = EQAccess(GetSystem()).Active();
    if (device == nullptr) return;
    registeredIndex_ = device->GetSlotIndex();
    device_ = device;
    device_->AddView(this);
    status_ = device->GetStatus();
    inputRate_ = AesInputRate(status_);
    outputRate_ = device->GetEQState()->GetAESSampleRate();
    {
        const QSignalBlocker quiet(outputRates_);
        if (QAbstractButton* button = outputRates_->button(outputRate_)) button->setChecked(true);
    }
    update();
}

void CAES_EBUForm::OnOutputRate(int rate) {
    outputRate_ = rate;
    if (device_ == nullptr) return;
    // The slot is looked up again and must still hold the registered device; an empty or refilled
    // slot ends the send, though outputRate_ keeps the user's choice.
    CEQDevice* device = EQAccess(GetSystem()).At(registeredIndex_);
    if (device != device_) return;
    IgnoreLostDevice(WorkDevice(GetSystem(), device), "sending the AES/EBU output rate", [&] {
        device->GetEQState()->SetAESSampleRate(static_cast<std::uint16_t>(rate));
    });
}

QRect CAES_EBUForm::LampRect(int lamp) const {
    const QRect label = lampLabels_[static_cast<std::size_t>(lamp)]->geometry();
    const int left = label.x() + label.width() + LAMP_GAP;
    return {left, label.y(), LAMP_SIZE, LAMP_SIZE};
}

void CAES_EBUForm::paintEvent(QPaintEvent* event) {
    CEQClientForm::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPalette& palette = this->palette();
    const auto lamps = Lamps();
    for (int i = 0; i < AES_LAMPS; ++i) {
        const QRect box = LampRect(i);
        // Rim: the upper-left half lit, the lower-right half in the dark shadow.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(GetSystemColor(SystemColor::ButtonHighlight, palette));
        // Angles are in sixteenths of a degree, counterclockwise from three o'clock: 45 degrees
        // plus a span of 180 runs through the top and left to 225, where the second arc takes
        // over.
        painter.drawArc(box, 45 * 16, 180 * 16);
        painter.setPen(GetSystemColor(SystemColor::DarkShadow3D, palette));
        painter.drawArc(box, 225 * 16, 180 * 16);
        const auto lamp = lamps[static_cast<std::size_t>(i)];
        const QColor colour =
            lamp ? ToQColor(*lamp) : GetSystemColor(SystemColor::ButtonFace, palette);
        painter.setPen(colour);
        painter.setBrush(colour);
        painter.drawEllipse(box.adjusted(1, 1, -2, -2));
    }
}

LResult CAES_EBUForm::OnMessage(const PostedMessage& message) {
    switch (message.message) {
        case UWM_DEVICE_STATUS_CHANGED:
            // Only wParam 0 carries a status this page takes; other values are answered with 0 and
            // change nothing.
            if (message.wParam == 0) {
                status_ = static_cast<std::uint32_t>(message.lParam);
                inputRate_ = AesInputRate(status_);
                update();
            }
            return 0;
        case UWM_DEVICE_DETACHED:
            Unregister();
            return 0;
        default:
            return CEQClientForm::OnMessage(message);
    }
}
