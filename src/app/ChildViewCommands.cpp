// The commands of the client window and their update rules.
#include "app/ChildView.h"
#include "app/CommandIds.h"
#include "app/DeviceLineupDialog.h"
#include "app/kit/FamilyPorts.h"
#include "app/kit/LostDevice.h"
#include "bus/Device.h"
#include "bus/DeviceLookup.h"
#include "bus/DeviceState.h"
#include "graph/GraphCtrlBase.h"

namespace {
// The "Show RTA" rule accepts this class beside the equaliser's, so the analyser can be switched
// with no device selected.
constexpr std::uint16_t NO_CLASS = 0xFFFF;  // no device active

// The service commands of the active device's family; null when it has none.
const DeviceServicePort* ActiveServices(const PageRegistry* pages, const CSystem& system) {
    // Looked up on each call, so the answer follows the active device. Callers must test for null,
    // which also comes back when there is no page registry.
    return pages ? pages->Ports().services.For(system.GetActiveDeviceClass()) : nullptr;
}
}  // namespace

void CChildView::RegisterCommands() {
    commands_.OnCommandRange(ID_SERIAL_PORT_FIRST, ID_SERIAL_PORT_OFFLINE,
                             [this](int id) { OnSerialPort(id); });
    commands_.OnUpdateRange(ID_SERIAL_PORT_FIRST, ID_SERIAL_PORT_OFFLINE, [this](CommandUi& ui) {
        const int index = ui.Id() - ID_SERIAL_PORT_FIRST;
        // Offline is tested first because its id lies past the listed ports and would otherwise
        // count as an unused entry. An unused id is greyed and shows its own number as text.
        if (ui.Id() != ID_SERIAL_PORT_OFFLINE &&
            static_cast<std::size_t>(index) >= portList_.size()) {
            ui.Enable(false);
            ui.SetText(QString::number(ui.Id()));
            return;
        }
        const std::string name = ui.Id() == ID_SERIAL_PORT_OFFLINE
                                     ? std::string(CSystem::OFFLINE_PORT_NAME)
                                     : portList_[static_cast<std::size_t>(index)];
        // The port cannot be changed during solo or guest mode. The check mark follows the chosen
        // name, whether or not that port is open.
        ui.Enable(!system_.IsSolo() && !system_.IsGuest());
        ui.SetCheck(name == portName_);
    });

    commands_.OnCommand(ID_SHOW_RTA, [this] { OnShowRta(); });
    commands_.OnUpdate(ID_SHOW_RTA, [this](CommandUi& ui) {
        const std::uint16_t deviceClass = system_.GetActiveDeviceClass();
        ui.Enable(!system_.IsGuest() &&
                  (deviceClass == NO_CLASS || deviceClass == DEVICE_CLASS_EQ));
        ui.SetText(analyserShown_ ? "Hide RTA" : "Show RTA");
    });

    // One handler pair for "on" and one for "off", each with its own copy of `on`. The two items
    // act like radio buttons: the one matching the device's state is checked.
    for (const bool on : {true, false}) {
        const int id = on ? ID_GROUNDLIFT_ON : ID_GROUNDLIFT_OFF;
        commands_.OnCommand(id, [this, on] { SetGroundlift(on); });
        commands_.OnUpdate(id, [this, on](CommandUi& ui) {
            const std::uint16_t deviceClass = system_.GetActiveDeviceClass();
            if (deviceClass == DEVICE_CLASS_EQ) {
                // The two families follow different rules: guest mode blocks the equaliser, while
                // an owner lock blocks the crossover.
                ui.Enable(!system_.IsGuest());
            } else if (deviceClass == DEVICE_CLASS_XO) {
                ui.Enable(!IsActiveDeviceLocked(DeviceLock::Groundlift));
            } else {
                ui.Enable(false);
                ui.SetCheck(false);
                return;
            }
            ui.SetCheck(GetGroundlift() == on);
        });
    }

    commands_.OnCommandRange(ID_LED_BRIGHTNESS_FIRST, ID_LED_BRIGHTNESS_LAST,
                             [this](int id) { SetLedBrightness(id - ID_LED_BRIGHTNESS_FIRST); });
    commands_.OnUpdateRange(ID_LED_BRIGHTNESS_FIRST, ID_LED_BRIGHTNESS_LAST, [this](CommandUi& ui) {
        const DeviceServicePort* services = ActiveServices(pages_, system_);
        if (services == nullptr) {
            ui.Enable(false);
            ui.SetCheck(false);
            return;
        }
        ui.Enable(!IsActiveDeviceLocked(DeviceLock::LedBrightness));
        // A level that cannot be read becomes -1, which matches no id in the range, so no item is
        // checked. Level 2 checks the item at ID_LED_BRIGHTNESS_FIRST + 2.
        const int level =
            services->LedBrightness(FindDevice(&system_, -1, CLASS_MASK_ALL)).value_or(-1);
        ui.SetCheck(ui.Id() - ID_LED_BRIGHTNESS_FIRST == level);
    });

    commands_.OnCommand(ID_MEMORY_DUMP, [this] {
        // The service port is looked up inside the callback, so a family without one leaves the
        // command with nothing to do.
        IgnoreLostDevice(WorkDevice(&system_), "the memory dump", [this] {
            if (const DeviceServicePort* services = ActiveServices(pages_, system_))
                services->MemoryDump(FindDevice(&system_, -1, CLASS_MASK_ALL));
        });
    });
    commands_.OnUpdate(ID_MEMORY_DUMP, [this](CommandUi& ui) {
        ui.Enable(ActiveServices(pages_, system_) != nullptr);
    });

    RegisterOwnerCommands();
    commands_.OnCommand(ID_GUEST_MIXER, [this] { OnGuestMixer(); });
    commands_.OnUpdate(ID_GUEST_MIXER, [this](CommandUi& ui) {
        ui.Enable(system_.GetActiveDeviceClass() == DEVICE_CLASS_EQ);
    });
    // Each step of the id adds 0.5: offset 0 sets 3.0, offset 3 sets 4.5 and offset 4 sets 5.0.
    // GetEqualizerQIndex is the inverse and must change together with this formula.
    commands_.OnCommandRange(ID_EQ_Q_FIRST, ID_EQ_Q_LAST,
                             [this](int id) { SetEqualizerQ(3.0 + 0.5 * (id - ID_EQ_Q_FIRST)); });
    commands_.OnUpdateRange(ID_EQ_Q_FIRST, ID_EQ_Q_LAST, [this](CommandUi& ui) {
        const std::uint16_t deviceClass = system_.GetActiveDeviceClass();
        if (deviceClass == DEVICE_CLASS_EQ) {
            ui.Enable(!system_.IsGuest());
        } else if (deviceClass == DEVICE_CLASS_XO) {
            const CGraphCtrlBase* graph = GetGraph(DEVICE_CLASS_XO);
            // On a crossover the Q can be set while its lock is open and its graph exists and is
            // editing the graphic equaliser. The null test has to come before the call on the
            // graph.
            ui.Enable(!IsActiveDeviceLocked(DeviceLock::EqualizerQ) && graph != nullptr &&
                      graph->EditsGraphicEQ());
        } else {
            ui.Enable(false);
            ui.SetCheck(false);
            return;
        }
        ui.SetCheck(ui.Id() - ID_EQ_Q_FIRST == GetEqualizerQIndex());
    });
    commands_.OnCommand(ID_DEVICE_LINEUP, [this] {
        CDeviceLineupDialog dialog(this);
        // The dialog needs the device manager before exec, which blocks here until the dialog
        // closes.
        dialog.SetSystem(&system_);
        dialog.exec();
    });
    commands_.OnUpdate(ID_DEVICE_LINEUP, [this](CommandUi& ui) {
        // The line-up needs at least one device on a real port, so offline mode rules it out, as
        // do solo and guest mode.
        ui.Enable(system_.GetDeviceCount() > 0 && !system_.IsSolo() && !system_.IsGuest() &&
                  portName_ != CSystem::OFFLINE_PORT_NAME);
    });
}

void CChildView::OnShowRta() {
    // The flag flips even before the analyser exists; CreateViews reads it later when it places
    // the graph and shows the analyser.
    analyserShown_ = !analyserShown_;
    if (analyser_) {
        ShowAnalyser();
        // The graph is made again rather than resized, so a pointer taken from GetGraph before
        // this call is no longer valid.
        CreateGraph();
    }
}

int CChildView::GetEqualizerQIndex() const {
    // The equaliser's graph while an equaliser is active, else the crossover's.
    const bool eq = system_.GetActiveDeviceClass() == DEVICE_CLASS_EQ;
    const CGraphCtrlBase* graph = GetGraph(eq ? DEVICE_CLASS_EQ : DEVICE_CLASS_XO);
    const double q = graph != nullptr ? graph->GetGraphicEQQ() : 3.0;
    // Doubling turns the half steps into whole numbers, and the added 0.5 rounds before the cast
    // cuts off the fraction. For 4.5 this gives 9.5, cut to 9, less 6 is 3. Without a graph the
    // 3.0 above gives index 0.
    return static_cast<int>(2.0 * q + 0.5) - 6;
}

void CChildView::SetEqualizerQ(double q) {
    const bool eq = system_.GetActiveDeviceClass() == DEVICE_CLASS_EQ;
    if (CGraphCtrlBase* graph = GetGraph(eq ? DEVICE_CLASS_EQ : DEVICE_CLASS_XO))
        graph->SetGraphicEQQ(q);
}

bool CChildView::GetGroundlift() const {
    const CDevice* device = FindDevice(&system_, -1, CLASS_MASK_ALL);
    const CDeviceState* state = device ? device->GetState() : nullptr;
    // A device that is missing or has no state reads as "off".
    return state != nullptr && state->GetGroundLift();
}

void CChildView::SetGroundlift(bool on) {
    const CDevice* device = FindDevice(&system_, -1, CLASS_MASK_ALL);
    // Without a device or its state the command does nothing.
    if (CDeviceState* state = device ? device->GetState() : nullptr) state->SetGroundLift(on);
}

void CChildView::SetLedBrightness(int level) {
    // The level is the offset from ID_LED_BRIGHTNESS_FIRST, the same scale that the update rule
    // compares with.
    if (const DeviceServicePort* services = ActiveServices(pages_, system_))
        services->SetLedBrightness(FindDevice(&system_, -1, CLASS_MASK_ALL), level);
}

bool CChildView::IsActiveDeviceLocked(DeviceLock lock) const {
    const OwnerLockPort* owners =
        pages_ ? pages_->Ports().ownerLocks.For(system_.GetActiveDeviceClass()) : nullptr;
    // With no lock port for the family the answer is true, so the update rules grey the item. The
    // null test must stand first, as it guards the call after it.
    return owners == nullptr || owners->IsLocked(FindDevice(&system_, -1, CLASS_MASK_ALL), lock);
}
