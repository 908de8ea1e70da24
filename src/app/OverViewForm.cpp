#include "app/OverViewForm.h"

#include <QPainter>
#include <QPointer>
#include <functional>

#include "app/CommandIds.h"
#include "app/DeviceQuestionGate.h"
#include "app/DeviceView.h"
#include "app/ShellMessages.h"
#include "app/kit/LostDevice.h"
#include "bus/Device.h"
#include "bus/DeviceHold.h"
#include "bus/DeviceState.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/PollingPause.h"
#include "platform/UiServices.h"
#include "platform/qt/RunBesideEventLoop.h"

namespace {
// A device's firmware work (the check, which may download, and the download itself) runs beside
// the event loop, so that its progress window paints and advances; the device is held, so that
// one replaced in its slot meanwhile is not deleted under the work.
void RunDeviceWork(CDevice& device, const std::function<void(CDevice&)>& work) {
    const CDeviceHold hold(&device);
    RunBesideEventLoop([&] { work(device); });
}
}  // namespace

COverViewForm::COverViewForm(QWidget* parent)
    : CSystemClientForm(parent), target_(this, CLASS_MASK_BOTH) {
    commands_.OnCommandRange(ID_SELECT_DEVICE_FIRST, ID_SELECT_DEVICE_LAST,
                             [this](int id) { OnSelectDevice(id); });
    commands_.OnCommand(ID_DSP_DOWNLOAD, [this] { OnDspDownload(); });
    commands_.OnUpdate(ID_DSP_DOWNLOAD, [this](CommandUi& ui) {
        const CSystem* system = GetSystem();
        ui.Enable(system != nullptr && system->GetActiveDevice(nullptr) != DEVICE_INDEX_NONE &&
                  !system->IsGuest());
    });
    RegisterClipboardCommands();
}

COverViewForm::~COverViewForm() {
    if (GetSystem()) GetSystem()->RemoveView(&target_);
}

QRect COverViewForm::TileRect(const QSize& column, int index) {
    const int height = (column.height() - 10) / TILES;
    const int top = column.height() - TILES * height;
    return QRect(0, top + index * height, column.width(), height);
}

void COverViewForm::OnInitialUpdate() {
    CSystemClientForm::OnInitialUpdate();
    CSystem* system = GetSystem();
    if (system == nullptr) return;
    system->AddView(&target_);
    for (int i = 0; i < TILES; ++i) {
        auto* tile = new CDeviceView(i, *this, this);
        tile->SetTilePorts(ports_ ? &ports_->tiles : nullptr);
        tile->setGeometry(TileRect(size(), i));
        tile->show();
        tiles_[static_cast<std::size_t>(i)] = tile;
    }
    if (gate_ != nullptr && gate_->IsLocked()) {
        gate_->Run([self = QPointer<COverViewForm>(this)] {
            if (self) self->CheckDevicesAtStart();
        });
        return;
    }
    CheckDevicesAtStart();
}

void COverViewForm::CheckDevicesAtStart() {
    CSystem* system = GetSystem();
    for (int i = 0; i < TILES; ++i) {
        // Held from the lookup on: the worker may replace the slot's object meanwhile.
        if (const auto hold = system->HoldPresentSlot(i)) {
            IgnoreLostDevice(WorkDevice(system, i), "the firmware check at start", [&] {
                RunDeviceWork(*hold->Device(), [](CDevice& d) { d.CheckFirmware(); });
            });
        }
        // Whatever the slot holds once the check has run.
        tiles_[static_cast<std::size_t>(i)]->SetDevice(system->GetSlot(i));
    }
    const std::uint16_t active = system->GetActiveDevice(nullptr);
    if (active < TILES) {
        tiles_[active]->SetSelected(true);
        return;
    }
    for (int i = 0; i < TILES; ++i) {
        if (system->GetSlot(i)->IsValid()) {
            system->SetActiveDevice(static_cast<std::uint16_t>(i), CHANNEL_KEEP, false);
            break;
        }
    }
}

std::vector<CommandTarget*> COverViewForm::Route() {
    std::vector<CommandTarget*> route;
    if (GetSystem()) {
        const std::uint16_t active = GetSystem()->GetActiveDevice(nullptr);
        if (active < TILES && tiles_[active]) route.push_back(&tiles_[active]->Commands());
    }
    route.push_back(&commands_);
    return route;
}

LResult COverViewForm::OnMessage(const PostedMessage& message) {
    switch (message.message) {
        case UWM_DEVICE_TILE_CLICKED:
            return OnDeviceTileClicked(message.wParam, message.lParam);
        case UWM_DEVICE_ADDED:
            return OnDeviceAdded(message.wParam);
        case UWM_DEVICE_REMOVED:
            return OnDeviceRemoved();
        case UWM_DEVICES_REORDERED:
            return OnDevicesReordered();
        default:
            return CSystemClientForm::OnMessage(message);
    }
}

LResult COverViewForm::OnDeviceTileClicked(WParam index, LParam channel) {
    if (GetSystem()) {
        GetSystem()->SetActiveDevice(static_cast<std::uint16_t>(index),
                                     static_cast<std::uint16_t>(channel), false);
    }
    return 0;
}

LResult COverViewForm::OnDeviceAdded(WParam slot) {
    CSystem* system = GetSystem();
    if (system == nullptr || slot >= TILES || tiles_[slot] == nullptr) return 0;
    // No device question over the lock screen: the new device is taken in once unlocked.
    if (gate_ != nullptr && gate_->IsLocked()) {
        gate_->Run([self = QPointer<COverViewForm>(this), slot] {
            if (self) self->OnDeviceAdded(slot);
        });
        return 0;
    }
    IgnoreLostDevice(WorkDevice(system, static_cast<int>(slot)), "taking in a new device", [&] {
        // Held from the lookup on: the check runs beside the event loop, and the worker may
        // replace the slot's object meanwhile. Gone again already: only the tile follows.
        const auto hold = system->HoldPresentSlot(static_cast<int>(slot));
        CDevice* device = hold ? hold->Device() : nullptr;
        if (device) RunDeviceWork(*device, [](CDevice& d) { d.CheckFirmware(); });
        tiles_[slot]->SetDevice(system->GetSlot(static_cast<int>(slot)));
        if (device && system->GetActiveDevice(nullptr) == DEVICE_INDEX_NONE && device->IsValid() &&
            device == system->GetSlot(static_cast<int>(slot))) {
            const DeviceTilePort* port =
                ports_ ? ports_->tiles.For(device->GetDeviceClass()) : nullptr;
            if (port != nullptr) {
                OnDeviceTileClicked(slot, port->FirstChannel(*device));
            }
        }
        EnableWhileDevicesPresent();
        update();
    });
    return 0;
}

LResult COverViewForm::OnDeviceRemoved() {
    EnableWhileDevicesPresent();
    update();
    return 0;
}

LResult COverViewForm::OnDevicesReordered() {
    CSystem* system = GetSystem();
    if (system == nullptr || tiles_[0] == nullptr) return 0;
    const std::uint16_t active = system->GetActiveDevice(nullptr);
    for (int i = 0; i < TILES; ++i) {
        tiles_[static_cast<std::size_t>(i)]->SetDevice(system->GetSlot(i));
        tiles_[static_cast<std::size_t>(i)]->SetSelected(i == active);
    }
    update();
    return 0;
}

void COverViewForm::OnActiveDeviceChanged(unsigned index) {
    if (tiles_[0] == nullptr) return;
    for (CDeviceView* tile : tiles_) tile->SetSelected(false);
    if (index < TILES) tiles_[index]->SetSelected(true);
    update();
    EnableWhileDevicesPresent();
}

void COverViewForm::OnSelectDevice(int id) {
    const int slot = id - ID_SELECT_DEVICE_FIRST;
    CSystem* system = GetSystem();
    if (system == nullptr || slot < 0 || slot >= TILES) return;
    if (system->GetSlot(slot)->IsValid()) {
        system->SetActiveDevice(static_cast<std::uint16_t>(slot), CHANNEL_KEEP, false);
    }
}

void COverViewForm::OnDspDownload() {
    CSystem* system = GetSystem();
    if (system == nullptr) return;
    if (system->GetUi().MessageBox(DSP_DOWNLOAD_WARNING, MessageButtons::OkCancel,
                                   MessageIcon::None) != MessageResult::Ok) {
        return;
    }
    // No status poll or discovery may run into the download; both resume whatever happens.
    const PollingPause pause(system);
    IgnoreLostDevice(WorkDevice(system), "the DSP program download", [&] {
        CDevice& device = *system->GetDeviceObject(-1, CLASS_MASK_ALL);
        const CDeviceHold hold(&device);
        RunBesideEventLoop([&] { device.DownloadDSPFirmware(); });
        // The processor now holds its factory configuration: the pages show it once the device
        // has read it again, as after its registration. On this thread, whose windows read the
        // objects the reading replaces.
        if (device.IsPresent() && device.IsValid()) device.ReloadConfiguration();
    });
}

void COverViewForm::EnableWhileDevicesPresent() {
    if (GetSystem()) setEnabled(GetSystem()->GetDeviceCount() > 0);
}

void COverViewForm::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect r = rect();
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}
