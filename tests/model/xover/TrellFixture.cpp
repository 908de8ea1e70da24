/*
 * Provides the crossover devices that the tests run on, and the directory blocks for their memory.
 * LineFreeSystem attaches a device directly, while TrellFixture lets the system find a
 * FakeProcessor through a fake serial port. A frame on that port passes the hook, then the log,
 * then the filter for unanswered requests, and only then reaches the processor. AddProcessor has
 * to come before Register, because without a processor the port's replies are empty. Log and
 * filter are shared between the line and the test, each under its own mutex.
 */
#include "TrellFixture.h"

#include "bus/Opcodes.h"
#include "model/xover/TrellDeviceFactory.h"
#include "model/xover/TrellSetupBlock.h"
#include "support/FrameBuilder.h"

// Lays out 605 words: the version in bytes 0 to 3, then 24-byte entries from byte 8, and the check
// in word 604. Entry 1 starts at byte 32, with flags first, the name from 34 and the time from 52.
// There is room for indices 0 to 49, and the index is not checked.
std::vector<std::uint16_t> DirectoryWords(const std::vector<DirectoryRecord>& records,
                                          std::uint32_t version) {
    std::vector<std::uint8_t> bytes(2 * 605, 0);
    const auto put16 = [&](std::size_t at, std::uint16_t v) {
        bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    put16(0, static_cast<std::uint16_t>(version & 0xFFFF));
    put16(2, static_cast<std::uint16_t>(version >> 16));
    for (const auto& r : records) {
        const std::size_t at = 8 + 24 * static_cast<std::size_t>(r.index);
        put16(at, r.flags);
        // A name gets 18 bytes. Longer ones are cut, and shorter ones keep the zeros the block was
        // filled with.
        for (std::size_t i = 0; i < r.name.size() && i < 18; ++i) {
            bytes[at + 2 + i] = static_cast<std::uint8_t>(r.name[i]);
        }
        put16(at + 20, static_cast<std::uint16_t>(r.time & 0xFFFF));
        put16(at + 22, static_cast<std::uint16_t>(r.time >> 16));
    }
    std::vector<std::uint16_t> words = FrameBuilder::Words(bytes);
    // Comes last, since the check covers every word before it.
    words[604] = DirectoryCheck(words);
    return words;
}

// The complement of the 16-bit sum of words 0 to 603, so adding the check to that sum gives
// 0xFFFF: a sum of 5 gives 0xFFFA. The check word is left out, so a finished block can be passed
// in again.
std::uint16_t DirectoryCheck(const std::vector<std::uint16_t>& words) {
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 604; ++i) sum = static_cast<std::uint16_t>(sum + words[i]);
    return static_cast<std::uint16_t>(~sum);
}

LineFreeSystem::LineFreeSystem() {
    SystemServices services;
    services.profile = &profile;
    services.ui = &ui;
    system = std::make_unique<CSystem>(services);
}

// Hands Attach the reply, setup block and identity words itself instead of having a scan fetch
// them. Without a block the factory block of the type is used.
std::unique_ptr<CTrellDevice> LineFreeSystem::Make(std::uint16_t type, std::uint16_t status,
                                                   const trell_setup::Block* block) {
    auto device = std::make_unique<CTrellDevice>(system.get(), 7, type);
    const std::uint16_t reply[2] = {7, type};
    const trell_setup::Block setup = block ? *block : trell_setup::FactoryBlock(type);
    std::array<std::uint16_t, 43> identity{};
    identity[2] = 1;
    identity[3] = 0x0311;
    device->Attach(reply, setup.data(), identity.data(), status, 0);
    return device;
}

TrellFixture::TrellFixture() : all_(&windows_, CLASS_MASK_ALL) {
    SystemServices services;
    services.profile = &profile_;
    services.ui = &ui_;
    services.resources = &resources_;
    services.makePort = [this] {
        auto port = std::make_unique<FakeSerialPort>();
        port->SetResponder([this](const std::vector<std::uint8_t>& frame) {
            // The hook runs before the answer is formed, so what it changes already applies to
            // this frame.
            if (onFrame_) onFrame_(frame);
            // Logged before the filter is asked, so requests that get no answer still appear in
            // the log.
            LogFrame(frame);
            {
                std::lock_guard lock(unansweredMutex_);
                if (unanswered_ && unanswered_(FrameBuilder::Words(frame)))
                    return std::vector<std::uint8_t>{};
            }
            return processor_ ? processor_->Answer(frame) : std::vector<std::uint8_t>{};
        });
        return port;
    };
    services.makeDevice = &MakeTrellDevice;
    system_ = std::make_unique<CSystem>(services);
    system_->SetScanDuration(std::chrono::milliseconds(0));
    system_->AddView(&all_);
}

// The system goes first, while the processor, the log and the mutexes that the port's responder
// uses still exist.
TrellFixture::~TrellFixture() {
    system_->RemoveView(&all_);
    system_.reset();
}

FakeProcessor& TrellFixture::AddProcessor(std::uint16_t serial, std::uint16_t type,
                                          std::uint16_t aesOption) {
    processor_ = std::make_unique<FakeProcessor>(serial, type);
    std::vector<std::uint16_t> identity(43, 0);
    identity[0] = serial;
    identity[2] = 1;
    identity[3] = 0x0311;
    identity[42] = aesOption;
    processor_->SetWords(0x402000, identity);
    // Outputs muted as the factory block says, output 1's green lamp lit.
    processor_->SetStatusWords({0xC000, 0, 0xF000, 0xF010, 0});
    const auto block = trell_setup::FactoryBlock(type);
    processor_->SetWords(0x400400, std::vector<std::uint16_t>(block.begin(), block.end()));
    return *processor_;
}

CTrellDevice& TrellFixture::Register() {
    EXPECT_TRUE(system_->OpenPort("/dev/ttyFAKE"));
    EXPECT_TRUE(windows_.WaitFor(UWM_DEVICE_ADDED));
    const auto added = windows_.Messages(UWM_DEVICE_ADDED);
    auto* device = dynamic_cast<CTrellDevice*>(
        system_->GetSlot(static_cast<int>(added.empty() ? 0 : added.front().wParam)));
    // The expectations above do not stop the test, and a reference cannot stand for a missing
    // device, so this ends it.
    if (device == nullptr) throw std::runtime_error("no crossover device registered");
    // The first status reply sets the state's mutes; let it land before the test acts. A view
    // added now could miss its notice, so wait on the line instead: the worker applies a status
    // reply before its next turn polls again, so two polls asked after registration mean the
    // first reply after registration has landed.
    const std::size_t polled = StatusPolls(device->GetSerialNumber());
    // The condition runs with logMutex_ already held, so it uses the Locked count; StatusPolls
    // would try to take the mutex again.
    EXPECT_TRUE(WaitForLog([&] {
        return StatusPollsLocked(device->GetSerialNumber()) >= polled + 2;
    })) << "the worker never polled the new device's status";
    windows_.Clear();
    ClearLog();
    return *device;
}

void TrellFixture::LogFrame(const std::vector<std::uint8_t>& frame) {
    {
        std::lock_guard lock(logMutex_);
        log_.push_back(frame);
    }
    logged_.notify_all();
}

// The caller must hold logMutex_. The opcode is the upper six bits of word 2.
std::size_t TrellFixture::StatusPollsLocked(std::uint16_t serial) const {
    std::size_t count = 0;
    for (const auto& bytes : log_) {
        const auto words = FrameBuilder::Words(bytes);
        if (words.size() > 2 && words[0] == serial && (words[2] >> 10) == OP_IDENTIFY) ++count;
    }
    return count;
}

std::size_t TrellFixture::StatusPolls(std::uint16_t serial) const {
    std::lock_guard lock(logMutex_);
    return StatusPollsLocked(serial);
}

// Holds logMutex_ whenever it evaluates the condition, which must not lock it itself. Returns
// false if the condition still fails at the deadline.
bool TrellFixture::WaitForLog(const std::function<bool()>& holds) const {
    std::unique_lock lock(logMutex_);
    return logged_.wait_for(lock, TEST_DEADLINE, holds);
}

// Compares the whole command word, not just its opcode bits, and keeps the order of the log.
std::vector<std::vector<std::uint16_t>> TrellFixture::Written(std::uint16_t command) const {
    std::lock_guard lock(logMutex_);
    std::vector<std::vector<std::uint16_t>> frames;
    for (const auto& bytes : log_) {
        auto words = FrameBuilder::Words(bytes);
        if (words.size() > 2 && words[2] == command) frames.push_back(std::move(words));
    }
    return frames;
}

std::vector<std::vector<std::uint16_t>> TrellFixture::Payloads(std::uint16_t command) const {
    std::vector<std::vector<std::uint16_t>> payloads;
    for (const auto& words : Written(command)) {
        // A frame without payload still adds an empty entry, so the result lines up index by index
        // with Written.
        if (words.size() <= 6) {
            payloads.emplace_back();
        } else {
            payloads.emplace_back(words.begin() + 5, words.end() - 1);
        }
    }
    return payloads;
}

void TrellFixture::ClearLog() {
    std::lock_guard lock(logMutex_);
    log_.clear();
}

// Replaces the filter under the mutex the responder takes to read it. An empty function lets all
// requests be answered again.
void TrellFixture::LeaveUnanswered(RequestFilter which) {
    std::lock_guard lock(unansweredMutex_);
    unanswered_ = std::move(which);
}

// The range is half-open: a request that starts at end does not match. Only the start address
// counts, not how far the access reaches.
bool AddressesMemory(const std::vector<std::uint16_t>& words, std::uint16_t opcode,
                     std::uint32_t first, std::uint32_t end) {
    if (words.size() < 8 || OpcodeOf(words[2]) != opcode) return false;
    const std::uint32_t address = static_cast<std::uint32_t>(words[5]) << 16 | words[6];
    return address >= first && address < end;
}
