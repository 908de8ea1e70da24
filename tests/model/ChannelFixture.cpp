/*
 * Runs a serial system on an in-memory port so that tests can inspect the exact frames that device
 * and channel calls produce. Calls on the channel are first noted in its vectors, then go through
 * the system to the fake port, whose responder records each non-broadcast frame and lets one of
 * two fake processors answer. Frames() later picks the recorded frames out by serial number. The
 * frame list is shared between the responder and the tests, so access to it goes through
 * framesMutex_.
 */
#include "ChannelFixture.h"

#include "bus/Opcodes.h"
#include "bus/SerialMessage.h"
#include "support/FakeSerialPort.h"
#include "support/FrameBuilder.h"

int TestChannel::UpdateSection(std::uint16_t id, std::span<const std::uint32_t> values,
                               bool bypassed) {
    // Noted before the lookup, so a call for an id without a record still shows in updates
    // although it then throws.
    updates.push_back({id, {values.begin(), values.end()}, bypassed});
    const auto record = records.find(id);
    if (record == records.end()) throw CorvanixError("no section record");
    return WriteSections(record->second, values, bypassed);
}

int TestChannel::BypassSection(std::uint16_t id, bool bypassed) {
    bypasses.push_back({id, bypassed});
    CSerialMessage message(device_);
    message.BuildSectionBypass(GetChannel(), id, bypassed ? 1 : 0);
    system_->SendAndWait(&message);
    // Valid only after SendAndWait, which is what gives the message its outcome.
    return message.GetResult();
}

ChannelFixture::ChannelFixture() {
    processor_.SetDiscoverable(false);
    other_.SetDiscoverable(false);
    SystemServices services;
    services.profile = &profile_;
    services.ui = &ui_;
    services.makePort = [this] {
        auto port = std::make_unique<FakeSerialPort>();
        port->SetResponder([this](const std::vector<std::uint8_t>& frame) {
            const auto words = FrameBuilder::Words(frame);
            // Broadcast and empty frames are answered but not stored, which keeps them out of the
            // counts that tests make.
            if (words.empty() || words[0] == SERIAL_BROADCAST) return processor_.Answer(frame);
            {
                // The inner scope frees the lock before a processor answers, so the mutex covers
                // nothing but the list.
                std::lock_guard lock(framesMutex_);
                frames_.push_back(frame);
            }
            return words[0] == SERIAL ? processor_.Answer(frame) : other_.Answer(frame);
        });
        return port;
    };
    services.makeDevice = &MakeTestDevice;
    system_ = std::make_unique<CSystem>(services);
    system_->SetScanDuration(std::chrono::milliseconds(0));
    system_->AddView(&target_);
    EXPECT_TRUE(system_->OpenPort("/dev/ttyFAKE"));
    system_->SetPolling(false);
    device_ = std::make_unique<TestDevice>(system_.get(), SERIAL, TYPE, DEVICE_CLASS);
    channel_ = std::make_unique<TestChannel>(system_.get(), device_.get(), 0);
}

ChannelFixture::~ChannelFixture() {
    // Channel and device were built on raw pointers to system_, so they go first. The view has to
    // be removed while system_ still exists.
    channel_.reset();
    device_.reset();
    system_->RemoveView(&target_);
    system_.reset();
}

std::vector<std::vector<std::uint8_t>> ChannelFixture::Frames(std::uint16_t serial) const {
    std::lock_guard lock(framesMutex_);
    std::vector<std::vector<std::uint8_t>> to;
    for (const auto& frame : frames_) {
        // Indexing word 0 needs no check, because the responder never stores a frame without
        // words.
        if (FrameBuilder::Words(frame)[0] == serial) to.push_back(frame);
    }
    return to;
}

void ChannelFixture::ClearFrames() {
    std::lock_guard lock(framesMutex_);
    frames_.clear();
}

std::vector<std::uint8_t> ChannelFixture::SectionFrame(std::uint16_t opcode,
                                                       const std::vector<std::uint16_t>& payload) {
    return FrameBuilder::Frame(SERIAL, TYPE, CommandWord(opcode), payload);
}

void ChannelFixture::AppendFloats(std::vector<std::uint16_t>& words,
                                  std::span<const float> values) {
    for (float v : values) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        // Low word first: 1.0f has the bits 0x3F800000 and becomes 0x0000, 0x3F80.
        words.push_back(static_cast<std::uint16_t>(bits & 0xFFFF));
        words.push_back(static_cast<std::uint16_t>(bits >> 16));
    }
}

std::vector<float> ChannelFixture::FrameFloats(const std::vector<std::uint8_t>& frame,
                                               std::size_t firstPayloadWord, std::size_t count) {
    const auto words = FrameBuilder::Words(frame);
    std::vector<float> values;
    for (std::size_t i = 0; i < count; ++i) {
        // The payload starts at word 5 and each float takes two words, so with firstPayloadWord 2
        // the second float sits at words 9 and 10. A frame that ends early gives fewer than count
        // values.
        const std::size_t w = 5 + firstPayloadWord + 2 * i;
        if (w + 1 >= words.size()) break;
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(words[w]) |
                                              static_cast<std::uint32_t>(words[w + 1]) << 16));
    }
    return values;
}
