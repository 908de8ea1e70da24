#include "bus/Device.h"

#include <algorithm>

#include "bus/BusConstants.h"
#include "bus/PresetDirectory.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "platform/CorvanixError.h"
#include "platform/ProgressSink.h"

namespace {
constexpr int BLOCK_WORDS = 128;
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
    NotifyViews(UWM_DEVICE_DETACHED, 0, 0);
}

void CDevice::StoreSlotIndex(std::uint16_t slot) {
    slot_ = slot;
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

CPreset* CDevice::GetPresetEntry(int index) const {
    if (index < 0 || index >= MAX_PRESETS) return nullptr;
    return presets_[static_cast<std::size_t>(index)].get();
}

int CDevice::ReadMemory(std::uint32_t address, int words, std::uint16_t* buffer,
                        ProgressSink* progress) {
    if (words < 0 || system_ == nullptr) return -1;
    if (progress) progress->SetRange(0, words / BLOCK_WORDS);
    CSerialMessage message(this);
    const auto readBlock = [&](int count) {
        message.BuildMemoryReadSelf(address, static_cast<std::uint16_t>(count));
        system_->SendAndWait(&message);
        if (message.GetResult() != CSerialMessage::RESULT_OK) return false;
        for (int i = 0; i < count; ++i) {
            *buffer++ = message.ReplyPayloadWord(static_cast<std::size_t>(i));
        }
        address += BLOCK_BYTES;
        return true;
    };
    for (int k = 0; k < words / BLOCK_WORDS; ++k) {
        if (!readBlock(BLOCK_WORDS)) return -1;
        if (progress) progress->SetPos(k);
    }
    if (const int rest = words % BLOCK_WORDS; rest > 0 && !readBlock(rest)) return -1;
    return 0;
}

int CDevice::WriteMemory(std::uint32_t address, int words, const std::uint16_t* buffer,
                         ProgressSink* progress) {
    if (words < 0 || system_ == nullptr) return -1;
    if (progress) progress->SetRange(0, words / BLOCK_WORDS);
    CSerialMessage message(this);
    const auto writeBlock = [&](int count) {
        message.BuildMemoryWriteSelf(address,
                                     std::span(buffer, static_cast<std::size_t>(count)));
        system_->SendAndWait(&message);
        if (message.GetResult() != CSerialMessage::RESULT_OK) return false;
        buffer += count;
        address += BLOCK_BYTES;
        return true;
    };
    for (int k = 0; k < words / BLOCK_WORDS; ++k) {
        if (!writeBlock(BLOCK_WORDS)) return -1;
        if (progress) progress->SetPos(k);
    }
    if (const int rest = words % BLOCK_WORDS; rest > 0 && !writeBlock(rest)) return -1;
    return 0;
}

void CDevice::AddView(MessageTarget* window) {
    std::lock_guard lock(viewsMutex_);
    views_.insert(views_.begin(), window);
}

void CDevice::RemoveView(MessageTarget* window) {
    {
        std::lock_guard lock(viewsMutex_);
        auto it = std::find(views_.begin(), views_.end(), window);
        if (it != views_.end()) views_.erase(it);
    }
    DeleteIfOrphaned();
}

bool CDevice::HasViews() const {
    std::lock_guard lock(viewsMutex_);
    return !views_.empty();
}

void CDevice::NotifyViews(std::uint32_t message, WParam wParam, LParam lParam) {
    std::lock_guard lock(viewsMutex_);
    for (MessageTarget* window : views_) window->Post(message, wParam & 0xFFFF, lParam);
}

void CDevice::SetUndo(std::unique_ptr<CUndoRecord> record) { undo_ = std::move(record); }

std::unique_ptr<CUndoRecord> CDevice::TakeUndo() { return std::move(undo_); }

void CDevice::MarkForDeletion() {
    pendingDeletion_ = true;
    DeleteIfOrphaned();
}

void CDevice::DeleteIfOrphaned() {
    bool orphaned = false;
    {
        std::lock_guard lock(viewsMutex_);
        orphaned = pendingDeletion_ && views_.empty() && !deleting_;
        if (orphaned) deleting_ = true;
    }
    if (orphaned) delete this;
}
