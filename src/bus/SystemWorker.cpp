/*
 * Runs the thread that owns the traffic on the line, and the queue that feeds it. Senders push
 * messages through SendAndWait or Post; a turn does its polls, then serves at most one queued
 * message and signals it through Complete. RunWorker drives either the real turn or the offline
 * one, in which the device objects simulate the replies. When the loop ends, the messages still
 * queued are completed too, so no sender is left waiting.
 */
#include <thread>

#include "bus/Device.h"
#include "bus/ExchangeCancelled.h"
#include "bus/Frame.h"
#include "bus/Opcodes.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "platform/CorvanixError.h"

namespace {
constexpr auto OFFLINE_TURN_WAIT = std::chrono::milliseconds(1);
constexpr auto OFFLINE_IDLE_WAIT = std::chrono::milliseconds(2);
constexpr auto POLLING_RESUME_DELAY = std::chrono::milliseconds(100);
constexpr unsigned DISCOVERY_TIMEOUT_MS = 10;

std::unique_ptr<CSerialMessage> MakeDiscoveryMessage() {
    MemBlock request(frame::FrameBytes(0));
    frame::Write(request, SERIAL_BROADCAST, DEVICE_TYPE_ANY,
                 CommandWord(OP_DISCOVER, CMD_FLAG_DISCOVER), {});
    return std::make_unique<CSerialMessage>(
        nullptr, std::move(request), MemBlock(frame::FrameBytes(0)), DISCOVERY_TIMEOUT_MS, true);
}
}  // namespace

// Blocks until the worker completes the message, so the worker itself must not call it.
void CSystem::SendAndWait(CSerialMessage* message) {
    // A message that is never served reads as a time-out, also when it was used before.
    message->SetResult(CSerialMessage::RESULT_TIMEOUT);
    {
        // run_ is tested and the message pushed under the gate that ReleaseQueued holds while it
        // clears run_ and drains the queue. Without it, a message could slip in after the drain
        // and its sender would wait forever.
        std::lock_guard gate(sendGate_);
        if (!run_) return;
        // A full queue drops the message; its sender must not wait for it then.
        if (!queue_.Push(message)) return;
    }
    workQueued_.Set();
    message->Completion().Wait();
}

void CSystem::Post(std::unique_ptr<CSerialMessage> message, std::function<void()> served) {
    message->SetResult(CSerialMessage::RESULT_TIMEOUT);
    CSerialMessage* queued = message.get();
    bool pushed = false;
    {
        std::lock_guard gate(sendGate_);
        if (run_) {
            // Owned before it is queued: the worker may serve it at once.
            std::lock_guard lock(postedMutex_);
            posted_.push_back({std::move(message), std::move(served)});
            pushed = queue_.Push(queued);
            if (!pushed) {
                // Taken back before the entry is dropped, so that the callback still runs at the
                // end. postedMutex_ has been held since the push, so the last entry is still this
                // one.
                served = std::move(posted_.back().served);
                posted_.pop_back();
            }
        }
    }
    if (pushed) {
        workQueued_.Set();
        return;
    }
    // Not queued (no worker, or a full queue): done with at once.
    if (served) served();
}

// A message sent by SendAndWait is not in posted_, so just its event is set. A posted one is moved
// into owned, which keeps it alive until its callback has returned.
void CSystem::Complete(CSerialMessage* message) {
    OwnedMessage owned;
    {
        // Looked up before the event is set: a waited message may be freed by its sender then.
        std::lock_guard lock(postedMutex_);
        for (auto it = posted_.begin(); it != posted_.end(); ++it) {
            if (it->message.get() == message) {
                owned = std::move(*it);
                posted_.erase(it);
                break;
            }
        }
    }
    message->Completion().Set();
    if (owned.served) owned.served();
}

void CSystem::SetPolling(bool on) {
    if (!on) {
        idle_ = true;
        livePolling_ = false;
        statusPolling_ = false;
        discovery_ = false;
        return;
    }
    // Status polling resumes first; discovery and live polling follow after the 100 ms pause,
    // which the calling thread sits out.
    statusPolling_ = true;
    idle_ = false;
    Pause(POLLING_RESUME_DELAY);
    discovery_ = true;
    livePolling_ = true;
}

void CSystem::Pause(std::chrono::milliseconds time) const {
    if (services_.pause) {
        services_.pause(time);
    } else {
        std::this_thread::sleep_for(time);
    }
}

// Callbacks of posted messages run here with sendGate_ held, so they must not send or post, which
// would take the gate again.
void CSystem::ReleaseQueued() {
    std::lock_guard gate(sendGate_);
    run_ = false;
    while (CSerialMessage* message = queue_.Pop()) Complete(message);
}

void CSystem::WorkerFailed(CSerialMessage* inHand) {
    {
        // run_ is cleared before the message in hand is completed: a sender that wakes up and
        // sends again then returns at once instead of queueing for a worker that has stopped.
        std::lock_guard gate(sendGate_);
        run_ = false;
    }
    if (inHand) Complete(inHand);
    ReleaseQueued();
    Broadcast(CLASS_MASK_ALL, UWM_COMM_THREAD_FAILED, 0, 0);
}

// inHand_ is set just while a queued message is being served, so an exception from a poll or from
// discovery leaves nothing to complete but the queue.
void CSystem::RunWorker(void (CSystem::*turn)()) {
    statusSlot_ = 0;
    try {
        while (run_) (this->*turn)();
        ReleaseQueued();
    } catch (const ExchangeCancelled&) {
        // Stopped in the middle of a turn: the message in hand was not served.
        if (inHand_) Complete(inHand_);
        inHand_ = nullptr;
        ReleaseQueued();
    } catch (...) {
        CSerialMessage* inHand = inHand_;
        inHand_ = nullptr;
        WorkerFailed(inHand);
    }
}

int CSystem::WorkerThread(CSystem* system) {
    if (system == nullptr) return 1;
    system->discoveryMessage_ = MakeDiscoveryMessage();
    system->RunWorker(&CSystem::RunWorkerTurn);
    system->discoveryMessage_.reset();
    return 0;
}

int CSystem::OfflineThread(CSystem* system) {
    if (system == nullptr) return 1;
    system->RunWorker(&CSystem::RunOfflineTurn);
    return 0;
}

// Goes round the slots over several turns, with statusSlot_ as the place to resume. An empty slot
// uses up one of the turn's polls.
template <typename Poll>
void CSystem::PollStatus(Poll poll) {
    for (int i = 0; i < STATUS_POLLS_PER_TURN; ++i) {
        CDevice* device = PresentSlot(statusSlot_);
        statusSlot_ = (statusSlot_ + 1) % MAX_DEVICES;
        if (device == nullptr) continue;
        CSerialMessage& message = device->StatusPollMessage();
        poll(device, message);
        if (message.GetResult() == CSerialMessage::RESULT_OK) {
            device->OnStatusPoll();
        } else {
            DeviceLost(&message);
        }
    }
}

void CSystem::RunOfflineTurn() {
    if (statusPolling_) {
        PollStatus([](CDevice* device, CSerialMessage& m) { device->SimulateMessage(&m); });
    }
    CSerialMessage* message = queue_.Pop();
    if (message) {
        inHand_ = message;
        if (CDevice* device = message->GetDevice()) {
            device->SimulateMessage(message);
        } else {
            // A broadcast: every present device takes it, in slot order.
            for (int i = 0; i < MAX_DEVICES; ++i) {
                if (CDevice* present = PresentSlot(i)) present->SimulateMessage(message);
            }
        }
        // The loss is handled before Complete, so the sender wakes to an updated device table. The
        // message must not be touched after Complete either, as its owner may have freed it.
        if (message->GetResult() != CSerialMessage::RESULT_OK) DeviceLost(message);
        inHand_ = nullptr;
        Complete(message);
    }
    // Both waits end early when a sender sets workQueued_. The longer one applies when polling is
    // off and the queue was empty.
    workQueued_.WaitFor(message == nullptr && idle_ ? OFFLINE_IDLE_WAIT : OFFLINE_TURN_WAIT);
}

void CSystem::RunWorkerTurn() {
    if (!port_) throw CorvanixError("comm error");
    SerialPort& port = *port_;
    if (!discoveryMessage_) discoveryMessage_ = MakeDiscoveryMessage();

    if (livePolling_) {
        if (CDevice* active = ActiveDevice()) {
            CSerialMessage& poll = active->LivePollMessage();
            Exchange(port, &poll, TRANSACT_RETRIES);
            if (poll.GetResult() != CSerialMessage::RESULT_OK) {
                DeviceLost(&poll);
            } else {
                PostLiveData(poll.Reply(), active->GetDeviceClass());
            }
        }
    }

    if (statusPolling_) {
        PollStatus(
            [this, &port](CDevice*, CSerialMessage& m) { Exchange(port, &m, TRANSACT_RETRIES); });
    }

    if (discovery_) {
        // No retries here: silence is the normal answer when there is no new device, and repeats
        // would hold up the queue in each turn.
        Exchange(port, discoveryMessage_.get(), 0);
        if (discoveryMessage_->GetResult() == CSerialMessage::RESULT_OK) {
            const MemBlock& reply = discoveryMessage_->Reply();
            const std::uint16_t words[2] = {reply.Word(0), reply.Word(1)};
            RegisterDevice(words);
        }
    }

    if (CSerialMessage* message = queue_.Pop()) {
        inHand_ = message;
        Exchange(port, message, TRANSACT_RETRIES);
        if (message->GetResult() != CSerialMessage::RESULT_OK) DeviceLost(message);
        inHand_ = nullptr;
        Complete(message);
    } else if (idle_) {
        // While polling is on the loop does not wait here, as the exchanges themselves take up the
        // time.
        workQueued_.WaitFor(services_.idleWait);
    }
}

void CSystem::Broadcast(std::uint16_t mask, std::uint32_t message, std::uint16_t wParam,
                        LParam lParam) {
    eventList_.Post(mask, message, wParam, lParam);
}

// The reply belongs to a poll message that is used again in a later turn, so the windows get a
// copy. lParam is a bare address that keeps nothing alive, which is why the shared pointer is
// handed over with it.
void CSystem::PostLiveData(const MemBlock& reply, std::uint16_t mask) {
    auto copy = std::make_shared<const MemBlock>(reply);
    const auto lParam = reinterpret_cast<LParam>(copy.get());
    liveDataList_.Post(mask, UWM_LIVE_DATA, 0, lParam, copy);
}
