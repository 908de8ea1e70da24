/*
 * Keeps the record of the device in a slot and moves device memory through the system in exchanges
 * of up to 128 words. Attach resets the record and takes serial and type from the reply before it
 * builds the two polls; Detach clears the presence and then tells the registered windows. The
 * window list also decides the lifetime: a device marked for deletion deletes itself once the list
 * is empty. It must therefore live on the heap, and a caller must not touch it after
 * MarkForDeletion or RemoveView unless it knows a window is still registered.
 */
#include "bus/Device.h"

#include <algorithm>
#include <cstring>

#include "bus/BusConstants.h"
#include "bus/PresetDirectory.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "platform/CorvanixError.h"
#include "platform/ProgressSink.h"

namespace {
constexpr int BLOCK_WORDS = 128;
// Addresses advance in bytes while lengths are counted in 16-bit words, hence the factor of two.
constexpr std::uint32_t BLOCK_BYTES = 2 * BLOCK_WORDS;
constexpr std::uint32_t XO_SLOT_RECORD = 0x400900;
constexpr std::uint32_t EQ_SLOT_RECORD = 0x402100;
}  // namespace

CDevice::CDevice(CSystem* system, std::uint16_t serial, std::uint16_t type)
    : system_(system),
      serial_(serial),
      type_(type),
      statusPoll_(std::make_unique<CSerialMessage>(this)),
      livePoll_(std::make_unique<CSerialMessage>(this)),
      directory_(preset_directory::IMAGE_BYTES) {}

CDevice::~CDevice() = default;

void CDevice::Attach(const std::uint16_t* reply, const std::uint16_t* /*stateImage*/,
                     const std::uint16_t* /*identity*/, std::uint16_t /*status*/,
                     std::uint16_t slot) {
    commErrors_ = 0;
    configurationLoaded_ = 0;
    spare_ = 0;
    undo_.reset();
    {
        std::lock_guard lock(viewsMutex_);
        views_.clear();
    }
    slot_ = slot;
    serial_ = reply[0];
    type_ = reply[1];
    statusPoll_->BuildStatusPoll();
    livePoll_->BuildLivePoll();
    // Set last: a thread that reads the value stored here also sees the serial, type and slot
    // written above.
    present_ = true;
}

void CDevice::Detach() {
    status_ = 0;
    configurationLoaded_ = 0;
    spare_ = 0;
    present_ = false;
    valid_ = false;
    commErrors_ = 0;
    pendingDeletion_ = false;
    // Posted after the fields are cleared, so that a window reacting to it does not still find the
    // old presence.
    NotifyViews(UWM_DEVICE_DETACHED, 0, 0);
}

void CDevice::StoreSlotIndex(std::uint16_t slot) {
    slot_ = slot;
    // The second word follows from the slot: slot 0 gives 1, slot 3 gives 13 * 3 + 1 = 40.
    const std::uint16_t record[2] = {slot, static_cast<std::uint16_t>(13 * slot + 1)};
    CSerialMessage message(this);
    message.BuildMemoryWrite(serial_, type_,
                             class_ == DEVICE_CLASS_XO ? XO_SLOT_RECORD : EQ_SLOT_RECORD, record);
    if (system_) system_->SendAndWait(&message);
}

void CDevice::SimulateMessage(CSerialMessage* /*message*/) {
    throw CorvanixError("Subclass should implement this...");
}

std::uint16_t CDevice::GetSelectedChannel() const {
    return state_ ? state_->GetSelectedChannel() : 0;
}

void CDevice::SetPresetEntry(std::size_t index, std::unique_ptr<CPreset> entry) {
    // The lock is shared before the move, which leaves `entry` null. An index of 60 or more makes
    // at() throw.
    entry->ShareLock(&presetsMutex_);
    presets_.at(index) = std::move(entry);
}

CPreset* CDevice::GetPresetEntry(int index) const {
    // Null also comes back for a place inside the range that has no entry yet, so callers must
    // check the result.
    if (index < 0 || index >= MAX_PRESETS) return nullptr;
    return presets_[static_cast<std::size_t>(index)].get();
}

namespace {
// Moves `words` words in blocks of 128 and a last partial block; `block` transfers one block
// of `count` words at `address` and returns false on failure.
template <typename Block>
int TransferBlocks(std::uint32_t address, int words, ProgressSink* progress, Block block) {
    if (words < 0) return -1;
    if (progress) progress->SetRange(0, words / BLOCK_WORDS);
    for (int k = 0; k < words / BLOCK_WORDS; ++k) {
        if (!block(address, BLOCK_WORDS, k * BLOCK_WORDS)) return -1;
        address += BLOCK_BYTES;
        if (progress) progress->SetPos(k);
    }
    // For 300 words the loop moves two blocks, at byte offsets 0 and 256; the remaining 44 words
    // then go to offset 512, starting at word 256 of the buffer. Zero words transfer nothing and
    // succeed.
    const int rest = words % BLOCK_WORDS;
    if (rest > 0 && !block(address, rest, words - rest)) return -1;
    return 0;
}
}  // namespace

int CDevice::ReadMemory(std::uint32_t address, int words, std::uint16_t* buffer,
                        ProgressSink* progress) {
    if (system_ == nullptr) return -1;
    CSerialMessage message(this);
    return TransferBlocks(address, words, progress, [&](std::uint32_t at, int count, int first) {
        message.BuildMemoryReadSelf(at, static_cast<std::uint16_t>(count));
        system_->SendAndWait(&message);
        // A failed block leaves its part of the buffer untouched, but the blocks before it have
        // already been copied.
        if (message.GetResult() != CSerialMessage::RESULT_OK) return false;
        for (int i = 0; i < count; ++i) {
            buffer[first + i] = message.ReplyPayloadWord(static_cast<std::size_t>(i));
        }
        return true;
    });
}

int CDevice::WriteMemory(std::uint32_t address, int words, const std::uint16_t* buffer,
                         ProgressSink* progress) {
    if (system_ == nullptr) return -1;
    CSerialMessage message(this);
    return TransferBlocks(address, words, progress, [&](std::uint32_t at, int count, int first) {
        message.BuildMemoryWriteSelf(at,
                                     std::span(buffer + first, static_cast<std::size_t>(count)));
        system_->SendAndWait(&message);
        return message.GetResult() == CSerialMessage::RESULT_OK;
    });
}

void CDevice::AddView(MessageTarget* window) {
    std::lock_guard lock(viewsMutex_);
    // A window added twice is held twice and gets each notification twice; RemoveView takes out
    // one of the two.
    views_.insert(views_.begin(), window);
}

void CDevice::RemoveView(MessageTarget* window) {
    {
        std::lock_guard lock(viewsMutex_);
        auto it = std::find(views_.begin(), views_.end(), window);
        if (it != views_.end()) views_.erase(it);
    }
    // Called after the lock is released, since DeleteIfOrphaned takes the same non-recursive
    // mutex. The device may be gone when it returns.
    DeleteIfOrphaned();
}

bool CDevice::HasViews() const {
    std::lock_guard lock(viewsMutex_);
    return !views_.empty();
}

void CDevice::NotifyViews(std::uint32_t message, WParam wParam, LParam lParam) {
    std::lock_guard lock(viewsMutex_);
    // Posted under the lock, so that no window can leave the list during the loop. Only the low 16
    // bits of wParam are passed on: 0x12345 arrives as 0x2345.
    for (MessageTarget* window : views_) window->Post(message, wParam & 0xFFFF, lParam);
}

void CDevice::SetUndo(std::unique_ptr<CUndoRecord> record) { undo_ = std::move(record); }

// The move leaves undo_ null, so a record can be taken once and HasUndo is false afterwards.
std::unique_ptr<CUndoRecord> CDevice::TakeUndo() { return std::move(undo_); }

void CDevice::MarkForDeletion() {
    pendingDeletion_ = true;
    DeleteIfOrphaned();
}

// The decision is made under the lock, but the delete waits until it is released, because the
// destructor destroys that mutex. If two threads find the list empty together, deleting_ lets only
// the first go on.
void CDevice::DeleteIfOrphaned() {
    bool orphaned = false;
    {
        std::lock_guard lock(viewsMutex_);
        orphaned = pendingDeletion_ && views_.empty() && !deleting_;
        if (orphaned) deleting_ = true;
    }
    if (orphaned) delete this;
}

void CDevice::ResetPresetEntries(int count, std::uint32_t time) {
    constexpr std::uint16_t FACTORY_ENTRY_FLAGS = PRESET_FLAG_USED | PRESET_LOCK_LOAD |
                                                  PRESET_LOCK_SAVE | PRESET_LOCK_CLEAR |
                                                  PRESET_LOCK_STORE;
    // Cleared before the loop; afterwards it would wipe whatever the entries had put into the
    // image.
    std::memset(directory_.Data(), 0, directory_.Size());
    for (int i = 0; i < count; ++i) {
        // The first `count` places must already hold entries, since the pointer is dereferenced
        // unchecked, and `count` must not exceed MAX_PRESETS.
        CPreset& entry = *presets_[static_cast<std::size_t>(i)];
        entry.AttachEntry(i, &directory_);
        entry.SetFlags(i == 0 ? FACTORY_ENTRY_FLAGS : 0);
        entry.SetName(i == 0 ? "Factory Default" : "-");
        entry.SetTime(time);
        entry.SetLoaded(false);
    }
}
