#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bus/BusConstants.h"
#include "bus/NotifyTarget.h"
#include "bus/SafeObQueue.h"
#include "bus/SerialMessage.h"
#include "platform/Event.h"
#include "platform/MemBlock.h"
#include "platform/Profile.h"
#include "platform/SerialPort.h"
#include "platform/UiServices.h"

class CDevice;
class CDeviceHold;
class CDeviceState;
class CDSPFunction;
class CSystem;
class ResourceStore;

// What the device manager needs from outside: settings, the user interface, a way to make a
// serial port, and the device classes (registered by the model, so the bus never names them).
struct SystemServices {
    using PortFactory = std::function<std::unique_ptr<SerialPort>()>;
    // Creates the device object for a device type; nullptr or unset gives a plain CDevice.
    using DeviceFactory =
        std::function<CDevice*(CSystem* system, std::uint16_t serial, std::uint16_t type)>;

    // Creates the simulated processor that offline mode runs against.
    using OfflineDeviceFactory = std::function<CDevice*(CSystem* system)>;
    // Waits out one of the bus's fixed pauses (the spacing before a retried attempt, the settling
    // time before polling resumes). Unset: the thread sleeps. A harness that plays the far side
    // at CPU speed shortens them.
    using Pause = std::function<void(std::chrono::milliseconds)>;

    Profile* profile = nullptr;
    UiServices* ui = nullptr;
    // The program's built-in images (DSP programs, controller firmware); may be null in tests
    // that download nothing.
    const ResourceStore* resources = nullptr;
    PortFactory makePort;
    DeviceFactory makeDevice;
    OfflineDeviceFactory makeOfflineDevice;
    Pause pause;
    // How long the idle bus worker waits for work after a turn that found none; a queued message
    // ends the wait at once.
    std::chrono::milliseconds idleWait{10};
};

// The one device manager and serial link: port, bus worker, command queue, 16 device slots,
// the active device, notification lists, solo and guest modes.
//
// Threads: the bus worker is the only code that touches the port and the poll messages; it
// registers and drops devices. Selection, reorder, solo, guest and lookups run on the user
// interface thread. The slots, the count and the active index are guarded by one lock; slot
// pointers are never null.
class CSystem {
  public:
    static constexpr unsigned TRANSACT_RETRIES = 3;
    static constexpr int STATUS_POLLS_PER_TURN = 4;

    explicit CSystem(SystemServices services);
    ~CSystem();
    CSystem(const CSystem&) = delete;
    CSystem& operator=(const CSystem&) = delete;

    // Port (user interface thread). OpenPort shows its own failure messages; true when open.
    bool OpenPort(const std::string& name);
    // Offline mode: the simulated crossover processor in slot 0, served by the offline worker.
    bool StartOffline();
    void ClosePort();
    // The controller download takes the line over: the worker stops and the port is closed, but
    // the devices stay in their slots as they were, since the processors are only out of reach
    // meanwhile. Announced with UWM_PORT_LENT. Not offline, where there is no line to lend.
    void LendPort();
    // Opens the lent port again at the bus settings and resumes the bus. A device that answers
    // discovery again (a processor the download restarted) takes the place of the object kept
    // for it. When the port cannot be opened, that is shown and the kept devices are let go.
    // True when the bus is open again.
    bool ReturnPort();
    bool IsPortLent() const { return lent_; }
    // A new, closed port object of the kind this system opens (null without a factory), for
    // whoever takes the line over while the bus has let it go.
    std::unique_ptr<SerialPort> MakePort() const;

    // One exchange with up to retries + 1 attempts; the outcome is in the message's result.
    // Throws CorvanixError("comm error") when the port fails outright. Bus worker only.
    // The spacing before each retried attempt is waited out by `pause` (a sleep when unset).
    static void Transact(SerialPort& port, CSerialMessage* message, unsigned retries,
                         const SystemServices::Pause& pause = {});

    // Queues the message for the worker and waits until it has been served. With no worker
    // running it returns at once and the message reads as a time-out.
    void SendAndWait(CSerialMessage* message);
    // Queues a message that nobody waits for: the system owns it from here on. It keeps its place
    // among the queued messages, so what is sent after it goes on the wire after it. `served`
    // runs once the worker is done with it (served, or released when the worker stops; at once
    // when it could not be queued), on whichever thread that is: it may only post.
    void Post(std::unique_ptr<CSerialMessage> message, std::function<void()> served = {});
    void SetPolling(bool on);
    void Shutdown();
    static int WorkerThread(CSystem* system);
    static int OfflineThread(CSystem* system);
    // One turn of the bus worker on the open port; throws what the turn throws.
    void RunWorkerTurn();
    // One turn of the offline worker.
    void RunOfflineTurn();

    // Notifications.
    void AddView(CNotifyTarget* target) { eventList_.AddHead(target); }
    void RemoveView(CNotifyTarget* target) { eventList_.Remove(target); }
    void AddLiveDataView(CNotifyTarget* target) { liveDataList_.AddHead(target); }
    void RemoveLiveDataView(CNotifyTarget* target) { liveDataList_.Remove(target); }
    void Broadcast(std::uint16_t mask, std::uint32_t message, std::uint16_t wParam, LParam lParam);
    // Posts a copy of the reply, shared by the receivers of this posting only.
    void PostLiveData(const MemBlock& reply, std::uint16_t mask);

    // Devices.
    void ScanWithProgress();
    void RegisterDevice(const std::uint16_t* reply);
    bool IsSerialUnused(std::uint16_t serial, std::uint16_t type) const;
    void DeviceLost(CSerialMessage* message);
    void SetActiveDevice(std::uint16_t index, std::uint16_t channel, bool flag);
    void ReorderDevices(const std::array<std::uint16_t, MAX_DEVICES>& order);
    void ToggleSolo();
    // Switches guest mode without waiting for the bus: the guest-mode frames are queued, and
    // UWM_GUEST_MODE_SENT (wParam the mode) is broadcast to the equaliser windows once the worker
    // has sent them. The window that gets it calls OnGuestModeSent on the GUI thread.
    void SetGuest(bool on);
    // The rest of a guest-mode switch once its frames are on the wire: leaving reloads the active
    // equaliser, and the active equaliser is announced again. Nothing when the mode has changed
    // since (that switch finishes in its turn).
    void OnGuestModeSent(bool on);

    // Lookups: index 0 to 15, or -1 for the active device; the device's class must share a
    // bit with mask. They throw CorvanixError with the reason.
    CDSPFunction* GetFunction(int index, std::uint16_t channel, std::uint16_t id,
                              std::uint16_t mask) const;
    CDeviceState* GetDevice(int index, std::uint16_t mask) const;
    CDevice* GetDeviceObject(int index, std::uint16_t mask) const;
    std::uint16_t GetActiveDevice(unsigned* channel) const;
    std::string GetActiveDeviceName() const;
    std::uint16_t GetActiveDeviceClass() const;

    // The object in a slot (a placeholder when the slot is empty); never null.
    CDevice* GetSlot(int index) const;
    // A hold on the device present in a slot, taken under the lock the worker replaces devices
    // under, so that the device cannot go between the lookup and the hold; null when the slot
    // holds no present device.
    std::unique_ptr<CDeviceHold> HoldPresentSlot(int index) const;
    int GetDeviceCount() const;
    bool IsSolo() const { return solo_; }
    bool IsGuest() const { return guest_; }
    const std::string& GetPortName() const { return portName_; }
    bool IsPortOpen() const { return port_ && port_->IsOpen(); }
    bool IsOffline() const { return portName_ == OFFLINE_PORT_NAME; }
    static constexpr const char* OFFLINE_PORT_NAME = "Offline";
    bool IsRunning() const { return run_; }
    bool IsLivePolling() const { return livePolling_; }
    bool IsStatusPolling() const { return statusPolling_; }
    bool IsDiscovering() const { return discovery_; }
    bool IsIdle() const { return idle_; }
    Profile& GetProfile() const { return *services_.profile; }
    UiServices& GetUi() const { return *services_.ui; }
    // Throws CorvanixError when the program was started without its images.
    const ResourceStore& GetResources() const;
    // How long the start-up scan runs (5 s in the product).
    void SetScanDuration(std::chrono::milliseconds duration) { scanDuration_ = duration; }

  private:
    CDevice* LookUp(int index, std::uint16_t mask, const char* invalidText) const;
    // The device in a slot when it is present, else null. The workers look at slots only through
    // this: a placeholder may be replaced and deleted by another thread (StartOffline) at any
    // time, so its pointer is never followed outside the lock.
    CDevice* PresentSlot(int index) const;
    CDevice* MakeDevice(std::uint16_t serial, std::uint16_t type);
    // Opens and configures port_ for the bus; shows why when it cannot. The worker is stopped.
    bool OpenBusLine(const std::string& name);
    // Detaches every present device and announces it (the port is gone).
    void DetachAll();
    // The slot of a device kept over a lend that carries `serial`, or -1. Under devicesMutex_.
    int KeptSlotOf(std::uint16_t serial) const;
    void ForgetKept(std::uint16_t serial);
    void StartWorker(int (*thread)(CSystem*));
    void StopWorker();
    // Clears the run flag and releases every queued message; no message is queued after it.
    void ReleaseQueued();
    void WorkerFailed(CSerialMessage* inHand);
    // Releases the message's sender, or, for a posted message, frees it and runs its notice.
    void Complete(CSerialMessage* message);
    // Runs a worker's turns until the run flag clears or a turn throws.
    void RunWorker(void (CSystem::*turn)());
    // Step 2 of either worker's turn: four slots' status polls, by `poll`.
    template <typename Poll>
    void PollStatus(Poll poll);
    void Pause(std::chrono::milliseconds time) const;
    // Transact with this system's pauses.
    void Exchange(SerialPort& port, CSerialMessage* message, unsigned retries) const {
        Transact(port, message, retries, services_.pause);
    }
    void SoloMute(CDevice* device, std::uint16_t mask);
    static std::uint16_t SoloMaskFor(std::uint16_t selectedChannel);
    void SendThreeTimes(CSerialMessage& message);
    // The active index and the device in that slot, read together.
    struct Selection {
        std::uint16_t index = DEVICE_INDEX_NONE;
        CDevice* device = nullptr;
    };
    Selection ActiveSlot() const;
    CDevice* ActiveDevice() const;

    SystemServices services_;
    std::string portName_;
    std::unique_ptr<SerialPort> port_;
    std::thread worker_;
    CSafeObQueue<CSerialMessage> queue_;
    struct OwnedMessage {
        std::unique_ptr<CSerialMessage> message;
        std::function<void()> served;
    };
    std::mutex postedMutex_;
    std::vector<OwnedMessage> posted_;  // queued messages that the system owns
    std::mutex sendGate_;               // orders queueing against the worker's final release
    Event workQueued_;                  // wakes an idle worker
    Event workerDone_{true};            // set when the worker's thread function has returned
    std::atomic<bool> livePolling_ = false;
    std::atomic<bool> statusPolling_ = false;
    std::atomic<bool> discovery_ = false;
    std::atomic<bool> idle_ = true;
    std::atomic<bool> run_ = false;
    std::atomic<bool> lent_ = false;

    mutable std::recursive_mutex devicesMutex_;
    std::array<CDevice*, MAX_DEVICES> slots_{};
    int deviceCount_ = 0;
    std::uint16_t activeIndex_ = DEVICE_INDEX_NONE;
    // Serial numbers of the devices kept over the last lend that have neither registered anew
    // nor been lost since.
    std::vector<std::uint16_t> kept_;

    CViewList eventList_;
    CViewList liveDataList_;
    std::atomic<bool> solo_ = false;
    std::atomic<bool> guest_ = false;

    // Bus worker state.
    std::unique_ptr<CSerialMessage> discoveryMessage_;
    CSerialMessage* inHand_ = nullptr;  // the queued message being served
    int statusSlot_ = 0;
    std::chrono::milliseconds scanDuration_{5000};
};
