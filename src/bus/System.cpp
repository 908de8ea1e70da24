#include "bus/System.h"

#include "bus/Device.h"
#include "bus/PortMessages.h"
#include "bus/WindowMessages.h"

namespace {
constexpr auto CANCEL_REPEAT = std::chrono::milliseconds(5);
}  // namespace

CSystem::CSystem(SystemServices services) : services_(std::move(services)) {
    for (auto& slot : slots_) slot = new CDevice(this, 0, 0);
    solo_ = GetProfile().GetProfileInt("Solo", "State", 0) != 0;
    guest_ = GetProfile().GetProfileInt("Guest", "State", 0) != 0;
}

CSystem::~CSystem() {
    StopWorker();
    if (port_) port_->Close();
    for (CDevice*& slot : slots_) {
        delete slot;
        slot = nullptr;
    }
}

bool CSystem::OpenPort(const std::string& name) {
    // A port still open would be left to a worker that is about to lose it.
    if (run_ || worker_.joinable() || port_ || lent_) ClosePort();
    portName_ = name;
    if (!OpenBusLine(name)) return false;
    StartWorker(&CSystem::WorkerThread);
    ScanWithProgress();
    return true;
}

bool CSystem::OpenBusLine(const std::string& name) {
    port_ = services_.makePort ? services_.makePort() : nullptr;
    if (!port_) return false;
    const SerialOpenResult opened = port_->Open(name);
    if (!opened.Ok()) {
        port_.reset();
        GetUi().MessageBox(OpenFailureText(name, opened), MessageButtons::Ok,
                           MessageIcon::Exclamation);
        return false;
    }
    if (const int code = port_->Configure(BUS_BAUD); code != 0) {
        port_->Close();
        port_.reset();
        GetUi().MessageBox(ConfigureFailureText(name, code), MessageButtons::Ok,
                           MessageIcon::Exclamation);
        return false;
    }
    return true;
}

bool CSystem::StartOffline() {
    if (run_ || worker_.joinable() || port_ || lent_) ClosePort();
    portName_ = OFFLINE_PORT_NAME;
    if (!services_.makeOfflineDevice) return false;
    StartWorker(&CSystem::OfflineThread);
    // The simulator fills its memory through queued writes, which the worker already serves.
    CDevice* device = services_.makeOfflineDevice(this);
    device->Attach(nullptr, nullptr, nullptr, 0, 0);
    CDevice* old = nullptr;
    {
        // Published before the placeholder is let go; the worker follows only present slots.
        std::lock_guard lock(devicesMutex_);
        old = slots_[0];
        slots_[0] = device;
        deviceCount_ = 1;
    }
    old->MarkForDeletion();
    Broadcast(device->GetDeviceClass(), UWM_DEVICE_ADDED, 0, 0);
    return true;
}

std::unique_ptr<SerialPort> CSystem::MakePort() const {
    return services_.makePort ? services_.makePort() : nullptr;
}

void CSystem::ClosePort() {
    StopWorker();
    if (port_) {
        port_->Close();
        port_.reset();
    }
    lent_ = false;
    DetachAll();
}

void CSystem::LendPort() {
    if (IsOffline()) return;
    StopWorker();
    if (port_) {
        port_->Close();
        port_.reset();
    }
    {
        std::lock_guard lock(devicesMutex_);
        kept_.clear();
        for (const CDevice* device : slots_) {
            if (device->IsPresent()) kept_.push_back(device->GetSerialNumber());
        }
    }
    lent_ = true;
    Broadcast(CLASS_MASK_ALL, UWM_PORT_LENT, 1, 0);
}

bool CSystem::ReturnPort() {
    if (!lent_) return IsPortOpen();
    // Cleared before anything is announced: whoever hears of it sees the bus as it now is.
    lent_ = false;
    const bool open = OpenBusLine(portName_);
    if (open) {
        // The kept devices answer the status polls or are lost; the processors the download
        // restarted answer discovery. Also when the port had not opened before the lend.
        statusPolling_ = true;
        discovery_ = true;
        livePolling_ = ActiveDevice() != nullptr;
        StartWorker(&CSystem::WorkerThread);
    } else {
        DetachAll();
    }
    Broadcast(CLASS_MASK_ALL, UWM_PORT_LENT, 0, 0);
    return open;
}

void CSystem::DetachAll() {
    {
        std::lock_guard lock(devicesMutex_);
        kept_.clear();
    }
    for (int i = 0; i < MAX_DEVICES; ++i) {
        CDevice* device = nullptr;
        bool wasActive = false;
        {
            std::lock_guard lock(devicesMutex_);
            if (!slots_[i]->IsPresent()) continue;
            device = slots_[i];
            device->Detach();
            wasActive = activeIndex_ == i;
            if (wasActive) {
                activeIndex_ = DEVICE_INDEX_NONE;
                livePolling_ = false;
            }
            --deviceCount_;
        }
        if (wasActive) {
            Broadcast(CLASS_MASK_ALL, UWM_ACTIVE_DEVICE_CHANGED, DEVICE_INDEX_NONE, 0);
        }
        Broadcast(device->GetDeviceClass(), UWM_DEVICE_REMOVED, static_cast<std::uint16_t>(i), 0);
    }
}

void CSystem::StartWorker(int (*thread)(CSystem*)) {
    StopWorker();
    run_ = true;
    workerDone_.Reset();
    worker_ = std::thread([this, thread] {
        thread(this);
        workerDone_.Set();
    });
}

void CSystem::StopWorker() {
    run_ = false;
    workQueued_.Set();
    if (!worker_.joinable()) return;
    // The worker may be waiting on a silent line: its I/O is cancelled until it has stopped. A
    // cancel that falls between two of its calls is lost, hence the repeats.
    do {
        if (port_) port_->Cancel();
    } while (!workerDone_.WaitFor(CANCEL_REPEAT));
    // Joined, not abandoned after a bounded wait: the worker still uses the port and devices.
    worker_.join();
}

void CSystem::Shutdown() {
    livePolling_ = false;
    run_ = false;
    workQueued_.Set();
}
