/*
 * Shows the active crossover's identity, error count and status word in three labels.
 * LoadFromDevice writes the identity, while a timer started by the first OnInitialUpdate that
 * finds a system polls the other two. The device is looked up anew for each refresh, so the page
 * keeps no pointer to it.
 */
#include "pages_xover/Trell_DeviceInfoForm.h"

#include <QLabel>
#include <QTimerEvent>

#include "app/DeviceReadout.h"
#include "app/kit/TrellFamily.h"
#include "bus/System.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellInfoPagesLogic.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/Fonts.h"

namespace {
constexpr int PAGE_FONT_PIXELS = 11;

QLabel* MakeLabel(QWidget* parent, const char* text, const QRect& rect) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setGeometry(rect);
    return label;
}
}  // namespace

CTrell_DeviceInfoForm::CTrell_DeviceInfoForm(QWidget* parent)
    : CTrellClientForm(parent), views_(this, TrellViewRegistration::Lists::Events) {
    setFont(MakeFont(QStringLiteral("Tahoma"), PAGE_FONT_PIXELS));
    // Seven lines of identity, then the two readouts: all within the client of the floater's
    // 120 x 175 pixels, whatever the window frame takes of it.
    resize(DialogRect(0, 0, 80, 88).size());
    identity_ = MakeLabel(this, "", DialogRect(4, 4, 72, 58));
    identity_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MakeLabel(this, "Comm.:", DialogRect(4, 64, 28, 8));
    errors_ = MakeLabel(this, "0", DialogRect(34, 64, 42, 8));
    MakeLabel(this, "Status :", DialogRect(4, 76, 28, 8));
    status_ = MakeLabel(this, "0x0000", DialogRect(34, 76, 42, 8));
}

CTrell_DeviceInfoForm::~CTrell_DeviceInfoForm() {
    // A zero id means no timer was started, as when the page is destroyed before its first update.
    if (timerId_ != 0) killTimer(timerId_);
    views_.Release();
}

void CTrell_DeviceInfoForm::OnInitialUpdate() {
    CTrellClientForm::OnInitialUpdate();
    CSystem* system = GetSystem();
    // A repeated call ends here too, which keeps a second timer from starting and overwriting the
    // id the destructor needs.
    if (!views_.CanRegister(system)) return;
    // A device found before the floater was made is shown at once.
    if (system->GetActiveDeviceClass() == DEVICE_CLASS_XO) LoadFromDevice();
    views_.Register(system);
    timerId_ = startTimer(TIMER_MS);
}

void CTrell_DeviceInfoForm::LoadFromDevice() {
    const CTrellDevice* device = TrellAccess(GetSystem()).Active();
    // Without an active crossover the identity last shown stays.
    if (device == nullptr) return;
    identity_->setText(QString::fromLatin1(DeviceIdentityText(device->Identity()).c_str()));
}

// Unlike the identity, both readouts fall back to the text for 0 when no crossover is active.
void CTrell_DeviceInfoForm::OnTimer() {
    const CTrellDevice* device = TrellAccess(GetSystem()).Active();
    errors_->setText(QString::fromStdString(CommErrorText(device ? device->GetCommErrors() : 0)));
    status_->setText(QString::fromStdString(StatusWordText(device ? device->GetStatus() : 0)));
    update();
}

void CTrell_DeviceInfoForm::timerEvent(QTimerEvent* event) {
    // Events of other timers are dropped here and not passed to the base class.
    if (event->timerId() == timerId_) OnTimer();
}
