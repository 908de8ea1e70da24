/*
 * Puts processors found on the serial line into slots_ and takes them out again. ScanWithProgress
 * raises the discovery flag and waits, while the worker hands discovery replies to RegisterDevice,
 * which reads the device, picks a slot and announces it. DeviceLost empties a slot after a failed
 * exchange, and ReorderDevices permutes the slots. The table, active index and device count change
 * under devicesMutex_, but exchanges and broadcasts run with it released. A slot holds an object
 * even when no device is present, so the code tests IsPresent, not null.
 */
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "bus/Device.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"

namespace {
constexpr std::uint32_t IDENTITY_ADDRESS = 0x402000;
constexpr std::uint32_t EQ_STATE_ADDRESS = 0x43D000;
constexpr std::uint32_t XO_STATE_ADDRESS = 0x400400;
constexpr std::uint32_t EQ_SLOT_RECORD = 0x402100;
constexpr std::uint32_t XO_SLOT_RECORD = 0x400900;
constexpr std::uint16_t BLOCK_WORDS = 128;
constexpr auto SCAN_STEP = std::chrono::milliseconds(500);

// A slot record is the slot plus this check word: slot 3 is stored as 3 and 40. The added 1 makes
// a record of two zeros fail, since slot 0 needs a check of 1.
constexpr std::uint16_t SlotCheck(std::uint16_t slot) {
    return static_cast<std::uint16_t>(13 * slot + 1);
}
}  // namespace

// Blocks the caller for scanDuration_ while the worker does the finding. Both flags stay set
// afterwards, so discovery goes on once the bar has closed.
void CSystem::ScanWithProgress() {
    {
        std::unique_ptr<ProgressSink> bar = GetUi().OpenScanProgress();
        if (bar) {
            bar->SetRange(0, 100);
            bar->SetStep(10);
        }
        statusPolling_ = true;
        discovery_ = true;
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < scanDuration_) {
            // The last sleep is cut to the time left: 1200 ms in all gives sleeps of about 500,
            // 500 and 200 ms.
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                SCAN_STEP, scanDuration_ - (std::chrono::steady_clock::now() - start)));
            if (bar) bar->StepIt();
        }
    }
    std::lock_guard lock(devicesMutex_);
    activeIndex_ = DEVICE_INDEX_NONE;
}

// Runs on the worker thread, so it calls Exchange directly: SendAndWait would wait for the very
// thread it blocks. A failed read returns before slots_ is touched, and a later discovery answer
// starts afresh.
void CSystem::RegisterDevice(const std::uint16_t* reply) {
    const std::uint16_t serial = reply[0];
    const std::uint16_t type = reply[1];
    bool restarted = false;
    {
        std::lock_guard lock(devicesMutex_);
        restarted = KeptSlotOf(serial) >= 0;
    }
    if (!restarted && !IsSerialUnused(serial, type)) {
        char text[80];
        std::snprintf(text, sizeof text, "detected duplicate device serial number :%02d?",
                      static_cast<int>(serial));
        // The worker must not wait for the user: the GUI thread may be waiting for the worker.
        GetUi().ShowMessage(text, MessageIcon::None);
        return;
    }
    if (!port_) return;
    SerialPort& port = *port_;
    CSerialMessage message(nullptr);
    // The one message is reused for all these steps, so the reply words are copied out before the
    // next Build call.
    const auto read = [&](std::uint32_t address, std::uint16_t n, std::uint16_t* out) {
        message.BuildMemoryRead(serial, type, address, n);
        Exchange(port, &message, TRANSACT_RETRIES);
        if (message.GetResult() != CSerialMessage::RESULT_OK) return false;
        for (std::uint16_t i = 0; i < n; ++i) out[i] = message.ReplyPayloadWord(i);
        return true;
    };

    std::array<std::uint16_t, CDevice::IDENTITY_WORDS> identity{};
    if (!read(IDENTITY_ADDRESS, CDevice::IDENTITY_WORDS, identity.data())) return;

    message.BuildIdentify(serial, type);
    Exchange(port, &message, TRANSACT_RETRIES);
    if (message.GetResult() != CSerialMessage::RESULT_OK) return;
    const std::uint16_t status = message.ReplyPayloadWord(0);

    const bool eq = type == DEVICE_TYPE_M20;
    const std::uint32_t stateAddress = eq ? EQ_STATE_ADDRESS : XO_STATE_ADDRESS;
    std::array<std::uint16_t, CDevice::STATE_IMAGE_WORDS> state{};
    if (!read(stateAddress, BLOCK_WORDS, state.data())) return;
    // Addresses count bytes and the image counts words, so the second 128 words start 256 bytes
    // on: 0x43D000 is followed by 0x43D100.
    if (!read(stateAddress + 2 * BLOCK_WORDS, BLOCK_WORDS, state.data() + BLOCK_WORDS)) return;

    const std::uint32_t slotRecordAddress = eq ? EQ_SLOT_RECORD : XO_SLOT_RECORD;
    std::uint16_t record[2] = {};
    if (!read(slotRecordAddress, 2, record)) return;
    const bool remembered = record[1] == SlotCheck(record[0]);

    CDevice* device = nullptr;
    std::uint16_t chosen = DEVICE_INDEX_NONE;
    // A processor that the controller download restarted answers discovery while the object
    // kept for it over the lend is still present: it takes that object's slot.
    int replaced = -1;
    std::uint16_t replacedClass = 0;
    bool wasActive = false;
    {
        std::lock_guard lock(devicesMutex_);
        // Looked up again because the lock was released during the reads. If the kept object has
        // gone meanwhile, the device is placed like a new one.
        replaced = restarted ? KeptSlotOf(serial) : -1;
        if (replaced >= 0) {
            chosen = static_cast<std::uint16_t>(replaced);
        } else if (remembered && record[0] < MAX_DEVICES && !slots_[record[0]]->IsPresent()) {
            chosen = record[0];
        } else {
            // Without a valid record, or with its slot occupied, the lowest free slot is used: if
            // 0 and 2 are occupied, a record naming 2 leads to slot 1.
            for (std::uint16_t i = 0; i < MAX_DEVICES; ++i) {
                if (!slots_[i]->IsPresent()) {
                    chosen = i;
                    break;
                }
            }
        }
        if (chosen == DEVICE_INDEX_NONE) return;

        // The new object is attached and published before the old one is let go, so a
        // lookup never meets a half-registered slot.
        device = MakeDevice(serial, type);
        device->Attach(reply, state.data(), identity.data(), status, chosen);
        CDevice* old = slots_[chosen];
        slots_[chosen] = device;
        if (replaced >= 0) {
            ForgetKept(serial);
            replacedClass = old->GetDeviceClass();
            old->Detach();
            wasActive = activeIndex_ == chosen;
            if (wasActive) {
                activeIndex_ = DEVICE_INDEX_NONE;
                livePolling_ = false;
            }
        } else {
            // A replacement takes over a place already counted, so the count rises just for a
            // newly filled slot.
            ++deviceCount_;
        }
        old->MarkForDeletion();
    }

    // A device that returns to its remembered slot needs no memory write. A move to slot 5 writes
    // 5 and 66.
    if (!remembered || record[0] != chosen) {
        const std::uint16_t newRecord[2] = {chosen, SlotCheck(chosen)};
        message.BuildMemoryWrite(serial, type, slotRecordAddress, newRecord);
        Exchange(port, &message, TRANSACT_RETRIES);
    }
    if (replaced >= 0) {
        // The old object's windows let it go, as after a loss; the new one is then selected
        // afresh like any device found.
        Broadcast(replacedClass, UWM_DEVICE_REMOVED, chosen, 0);
        if (wasActive) Broadcast(CLASS_MASK_ALL, UWM_ACTIVE_DEVICE_CHANGED, DEVICE_INDEX_NONE, 0);
    }
    Broadcast(device->GetDeviceClass(), UWM_DEVICE_ADDED, chosen, 0);
}

// Takes no lock itself: the caller must hold devicesMutex_.
int CSystem::KeptSlotOf(std::uint16_t serial) const {
    if (std::find(kept_.begin(), kept_.end(), serial) == kept_.end()) return -1;
    for (int i = 0; i < MAX_DEVICES; ++i) {
        if (slots_[i]->IsPresent() && slots_[i]->GetSerialNumber() == serial) return i;
    }
    return -1;
}

void CSystem::ForgetKept(std::uint16_t serial) { std::erase(kept_, serial); }

CDevice* CSystem::MakeDevice(std::uint16_t serial, std::uint16_t type) {
    CDevice* device = services_.makeDevice ? services_.makeDevice(this, serial, type) : nullptr;
    return device ? device : new CDevice(this, serial, type);
}

// Compares serials alone, so devices of different types still clash if they share one.
bool CSystem::IsSerialUnused(std::uint16_t serial, std::uint16_t /*type*/) const {
    std::lock_guard lock(devicesMutex_);
    for (const CDevice* device : slots_) {
        if (device->IsPresent() && device->GetSerialNumber() == serial) return false;
    }
    return true;
}

// The device is found by the serial and type in the request, so a failed message whose pair
// matches no present slot changes nothing.
void CSystem::DeviceLost(CSerialMessage* message) {
    const std::uint16_t serial = message->Request().Word(0);
    const std::uint16_t type = message->Request().Word(1);
    CDevice* device = nullptr;
    int slot = -1;
    bool wasActive = false;
    {
        std::lock_guard lock(devicesMutex_);
        // Sent for an object that has left its slot already (a processor registered anew while
        // the message waited): its failure says nothing of the object that took its place.
        if (const CDevice* sender = message->GetDevice(); sender != nullptr && !sender->IsPresent())
            return;
        for (int i = 0; i < MAX_DEVICES; ++i) {
            if (slots_[i]->IsPresent() && slots_[i]->GetSerialNumber() == serial &&
                slots_[i]->GetDeviceType() == type) {
                slot = i;
                break;
            }
        }
        if (slot < 0) return;
        device = slots_[slot];
        ForgetKept(serial);
        // The detached object stays in slots_, which keeps the table free of null pointers until
        // RegisterDevice puts a new object there.
        device->Detach();
        --deviceCount_;
        wasActive = activeIndex_ == slot;
        if (wasActive) {
            activeIndex_ = DEVICE_INDEX_NONE;
            livePolling_ = false;
        }
    }
    Broadcast(device->GetDeviceClass(), UWM_DEVICE_REMOVED, static_cast<std::uint16_t>(slot), 0);
    if (wasActive) Broadcast(CLASS_MASK_ALL, UWM_ACTIVE_DEVICE_CHANGED, DEVICE_INDEX_NONE, 0);
}

// order[i] names the old slot that moves to slot i. An empty, out-of-range or repeated entry gets
// the lowest old slot not yet taken, so no object is lost or doubled. An order starting 2, 0, none
// puts old 2, 0 and 1 into slots 0, 1 and 2.
void CSystem::ReorderDevices(const std::array<std::uint16_t, MAX_DEVICES>& order) {
    std::vector<CDevice*> toStore(MAX_DEVICES, nullptr);
    {
        std::lock_guard lock(devicesMutex_);
        const auto old = slots_;
        std::array<bool, MAX_DEVICES> taken{};
        // Copied because activeIndex_ changes inside the loop. In the example above with slot 0
        // active, it becomes 1 at i = 1; comparing with the live value would then match old slot 1
        // and move the selection on to slot 2.
        const std::uint16_t wasActive = activeIndex_;
        for (std::uint16_t i = 0; i < MAX_DEVICES; ++i) {
            const std::uint16_t from = order[i];
            if (from != DEVICE_INDEX_NONE && from < MAX_DEVICES && !taken[from]) {
                slots_[i] = old[from];
                taken[from] = true;
                toStore[i] = old[from];
                if (from == wasActive) activeIndex_ = i;
            } else {
                for (std::uint16_t k = 0; k < MAX_DEVICES; ++k) {
                    if (!taken[k]) {
                        slots_[i] = old[k];
                        taken[k] = true;
                        // The active device may be one the order does not name.
                        if (k == wasActive) activeIndex_ = i;
                        break;
                    }
                }
            }
        }
    }
    // Slot records go out after the lock is released: each waits for the worker.
    for (std::uint16_t i = 0; i < MAX_DEVICES; ++i) {
        // The worker takes devicesMutex_ in PresentSlot and DeviceLost, so waiting for it under
        // that lock could leave both threads stuck.
        if (toStore[i]) toStore[i]->StoreSlotIndex(i);
    }
    Broadcast(CLASS_MASK_ALL, UWM_DEVICES_REORDERED, 0, 0);
}
