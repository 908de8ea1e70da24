/*
 * Shows the receiver status of the active device as rows of painted lamps. The constructor lays
 * out buttons and labels, and the lamps have no widgets: their places come from the labels and
 * their colours from the decoded status. Status words arrive on two paths, a load from the device
 * and a posted message, and both end in ShowStatus, which decodes them and asks for a repaint.
 * paintEvent then works from the decoded receivers alone.
 */
#include "pages_xover/TrellAES_EBUForm.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "app/kit/PageHost.h"
#include "app/kit/TrellFamily.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "controls/SystemColors.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellFunctionIds.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/Fonts.h"

namespace {
constexpr int PAGE_FONT_PIXELS = 11;
constexpr int COLUMN_PITCH = 96;  // dialog units between the receivers' columns
constexpr int LAMP_SIZE = 10;
constexpr int LAMP_GAP = 4;  // between a lamp and its label

// The top of a lamp's label in dialog units: rows are 11 apart, so lamps 0 and 1 sit at 40 and 51.
// Lamps after the sample rates start 6 units lower, which sets them off as a group.
int LampTop(int lamp) {
    const int rates = static_cast<int>(AES_RATE_LAMPS);
    return lamp < rates ? 40 + 11 * lamp : 46 + 11 * lamp;
}
}  // namespace

CTrellAES_EBUForm::CTrellAES_EBUForm(QWidget* parent)
    : CTrellClientForm(parent), views_(this, TrellViewRegistration::Lists::Events), watch_(this) {
    setFont(MakeFont(QStringLiteral("Tahoma"), PAGE_FONT_PIXELS));
    resize(DialogRect(0, 0, 192, 200).size());
    for (int input = 0; input < 4; ++input) {
        // Inputs fill the columns in pairs: input 2 lands at x 100, y 4 and input 3 below it at y
        // 20.
        const int x = 4 + COLUMN_PITCH * (input / 2);
        const int y = 4 + 16 * (input % 2);
        auto* button = new QPushButton(TRELL_INPUT_LETTERS[static_cast<std::size_t>(input)], this);
        button->setGeometry(DialogRect(x, y, 16, 12));
        button->setFocusPolicy(Qt::NoFocus);
        inputButtons_[static_cast<std::size_t>(input)] = button;
        auto* name = new QLabel(this);
        name->setGeometry(DialogRect(x + 20, y + 2, 70, 8));
        names_[static_cast<std::size_t>(input)] = name;
    }
    for (int r = 0; r < RECEIVERS; ++r) {
        for (int lamp = 0; lamp < static_cast<int>(AES_LAMPS); ++lamp) {
            auto* label = new QLabel(
                QString::fromLatin1(LAMP_CAPTIONS[static_cast<std::size_t>(lamp)]), this);
            label->setGeometry(DialogRect(4 + COLUMN_PITCH * r + 14, LampTop(lamp), 70, 8));
            lampLabels_[static_cast<std::size_t>(r)][static_cast<std::size_t>(lamp)] = label;
        }
    }
}

// Both helpers were given this page in the constructor, so they let go while it is still whole.
CTrellAES_EBUForm::~CTrellAES_EBUForm() {
    views_.Release();
    watch_.Release();
}

void CTrellAES_EBUForm::OnInitialUpdate() {
    CTrellClientForm::OnInitialUpdate();
    CSystem* system = GetSystem();
    // This test stays first, because the lines after it use the system without another check.
    if (!views_.CanRegister(system)) return;
    if (system->GetActiveDeviceClass() == DEVICE_CLASS_XO) LoadFromDevice();
    views_.Register(system);
}

void CTrellAES_EBUForm::LoadFromDevice() {
    CTrellDevice* device = TrellAccess(GetSystem()).Active();
    // The watch moves even when there is no active device, hence before the return. Names and
    // lamps then keep what they last showed.
    watch_.Watch(device);
    if (device == nullptr) return;
    const CTrellDeviceState& state = *device->GetTrellState();
    for (int input = 0; input < 4; ++input) {
        const std::string name = state.GetChannelName(input);
        names_[static_cast<std::size_t>(input)]->setText(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    if (PageHost* host = GetPageHost())
        host->SetOuterWidth(AesFloaterWidth(device->GetInputCount()));
    ShowStatus(device->GetStatus());
}

void CTrellAES_EBUForm::OnDeviceStateChanged(WParam wParam, LParam lParam) {
    CTrellClientForm::OnDeviceStateChanged(wParam, lParam);
    LoadFromDevice();
}

// Both receivers are decoded whatever the model, so painting and LampColour can read either one at
// any time.
void CTrellAES_EBUForm::ShowStatus(std::uint32_t status) {
    status_ = status;
    for (int r = 0; r < RECEIVERS; ++r)
        receivers_[static_cast<std::size_t>(r)] = DecodeAesReceiver(status, r);
    update();
}

std::optional<ColorRef> CTrellAES_EBUForm::LampColour(int receiver, int lamp) const {
    return AesReceiverLamps(Receiver(receiver)).at(static_cast<std::size_t>(lamp));
}

// Centres the lamp on its label: a label at left 40, top 100 and 16 high has its centre at 107, so
// the lamp starts at 26, 103 with 3 pixels free above and below.
QRect CTrellAES_EBUForm::LampRect(int receiver, int lamp) const {
    const QRect label = LampLabel(receiver, lamp)->geometry();
    return QRect(label.left() - LAMP_GAP - LAMP_SIZE, label.center().y() - LAMP_SIZE / 2 + 1,
                 LAMP_SIZE, LAMP_SIZE);
}

LResult CTrellAES_EBUForm::OnMessage(const PostedMessage& message) {
    if (watch_.ReleaseOnDetach(message)) return 0;
    if (message.message != UWM_DEVICE_STATUS_CHANGED) return CTrellClientForm::OnMessage(message);
    // With any other wParam the message is still consumed, but the lamps stay as they are.
    if (message.wParam == 0) ShowStatus(static_cast<std::uint32_t>(message.lParam));
    return 0;
}

void CTrellAES_EBUForm::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor face = GetSystemColor(SystemColor::ButtonFace, palette());
    const QColor light = GetSystemColor(SystemColor::ButtonHighlight, palette());
    const QColor dark = GetSystemColor(SystemColor::DarkShadow3D, palette());
    for (int r = 0; r < RECEIVERS; ++r) {
        const AesLamps lamps = AesReceiverLamps(Receiver(r));
        for (int lamp = 0; lamp < static_cast<int>(AES_LAMPS); ++lamp) {
            const QRect box = LampRect(r, lamp);
            // A sunken ring: shaded above and to the left, lit below and to the right.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(dark, 1));
            // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock: this
            // half runs from the upper right over the top and left to the lower left.
            painter.drawArc(box, 45 * 16, 180 * 16);
            painter.setPen(QPen(light, 1));
            painter.drawArc(box, 225 * 16, 180 * 16);
            const auto& colour = lamps[static_cast<std::size_t>(lamp)];
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour ? ToQColor(*colour) : face);
            // Drawn one pixel inside the box so that the fill leaves the ring visible.
            painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        }
    }
}
