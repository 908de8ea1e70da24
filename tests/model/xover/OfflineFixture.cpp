/*
 * Logs each request the offline worker serves, with its result and a marker word read from memory
 * afterwards, and can turn requests of one opcode into timeouts. The fixture gives the system a
 * factory that makes this device, starts offline mode, stops polling and then empties the log, so
 * a test sees only its own traffic. The worker writes the log while the test reads it, so the log
 * and the failure setting share one mutex.
 */
#include "OfflineFixture.h"

#include "bus/BusConstants.h"
#include "bus/Opcodes.h"
#include "model/xover/TrellFirmware.h"
#include "support/FrameBuilder.h"
#include "support/StandInResources.h"

void RecordingOfflineDevice::SimulateMessage(CSerialMessage* message) {
    const std::uint16_t opcode = OpcodeOf(message->Request().Word(2));
    bool fail = false;
    {
        std::lock_guard lock(mutex_);
        // Only matching requests count down: with a skip of 2 the counter reads 2, 1, 0, so the
        // third request fails, and so do later ones as it goes negative. The initial opcode of -1
        // equals no 16-bit opcode.
        if (opcode == failOpcode_) fail = failSkip_-- <= 0;
    }
    if (fail) {
        // The base class is not called here, so a refused request leaves the memory image as it
        // was.
        message->SetResult(CSerialMessage::RESULT_TIMEOUT);
    } else {
        CTrellOfflineDevice::SimulateMessage(message);
    }
    const std::vector<std::uint16_t> marker = ImageWords(trell_firmware::MARKER_DONE_ADDRESS, 1);
    std::lock_guard lock(mutex_);
    requests_.push_back(
        {FrameBuilder::Words(message->Request().Bytes()), message->GetResult(), marker.at(0)});
}

void RecordingOfflineDevice::FailOpcode(std::uint16_t opcode, int skip) {
    std::lock_guard lock(mutex_);
    failOpcode_ = opcode;
    failSkip_ = skip;
}

std::vector<RecordingOfflineDevice::Request> RecordingOfflineDevice::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::vector<std::uint16_t>> RecordingOfflineDevice::Requests(
    std::uint16_t opcode) const {
    std::vector<std::vector<std::uint16_t>> found;
    // Iterates over a copy taken under the lock. Locking here as well would take the non-recursive
    // mutex twice.
    for (const Request& r : Requests()) {
        if (r.words.size() > 2 && OpcodeOf(r.words[2]) == opcode) found.push_back(r.words);
    }
    return found;
}

void RecordingOfflineDevice::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

SystemServices OfflineFixture::WithRecordingDevice() {
    SystemServices services;
    services.makeOfflineDevice = [this](CSystem* system) {
        // The member device_ is declared before test_, so its null initialiser cannot overwrite
        // the pointer stored here.
        device_ = new RecordingOfflineDevice(system);
        return device_;
    };
    return services;
}

OfflineFixture::OfflineFixture(bool withImages) : test_(WithRecordingDevice()) {
    if (withImages) AddStandInImages(resources_);
    EXPECT_TRUE(system_->StartOffline());
    system_->SetPolling(false);
    // Served after any status poll already under way: from here the worker only serves requests.
    Send(OP_XO_ACK_ONLY, {});
    device_->ClearRequests();
}

OfflineFixture::Exchange OfflineFixture::Send(std::vector<std::uint8_t> request) {
    CSerialMessage message(device_);
    message.Request() = MemBlock(std::move(request));
    system_->SendAndWait(&message);
    return {message.GetResult(), message.Reply().Bytes()};
}

OfflineFixture::Exchange OfflineFixture::Send(std::uint16_t opcode,
                                              const std::vector<std::uint16_t>& payload) {
    return Send(FrameBuilder::Frame(SERIAL_OFFLINE, DEVICE_TYPE_R40, CommandWord(opcode), payload));
}

std::vector<std::uint16_t> OfflineFixture::Words(std::uint32_t address, std::size_t count) const {
    return device_->ImageWords(address, count);
}

std::vector<std::uint16_t> OfflineFixture::Image() const {
    return device_->ImageWords(CTrellOfflineDevice::IMAGE_BASE,
                               CTrellOfflineDevice::IMAGE_BYTES / 2);
}
