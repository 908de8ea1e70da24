/*
 * Simulates one bus processor: a request frame goes in as bytes and a reply, or nothing, comes
 * out. Answer splits the frame into words, logs it, settles whether it concerns this device, takes
 * the next injected fault and acts on the opcode; Reply builds the frame and damages it as the
 * fault asks. One mutex guards the changing state, so a test can alter it while another thread is
 * asking. The mutex is not recursive, which is why Answer releases it before calling Words or
 * SetWords.
 */
#include "support/FakeProcessor.h"

#include "bus/BusConstants.h"
#include "bus/Opcodes.h"
#include "support/FrameBuilder.h"

FakeProcessor::FakeProcessor(std::uint16_t serial, std::uint16_t type)
    : serial_(serial), type_(type) {
    status_ =
        IsCrossoverType(type) ? std::vector<std::uint16_t>(5, 0) : std::vector<std::uint16_t>(2, 0);
}

void FakeProcessor::SetWords(std::uint32_t address, const std::vector<std::uint16_t>& words) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Addresses count bytes and a word takes two: three words set at 0x100 land at 0x100,
        // 0x102 and 0x104.
        memory_[address + 2 * static_cast<std::uint32_t>(i)] = words[i];
    }
}

std::vector<std::uint16_t> FakeProcessor::Words(std::uint32_t address, std::size_t count) const {
    std::lock_guard lock(mutex_);
    std::vector<std::uint16_t> words(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        auto it = memory_.find(address + 2 * static_cast<std::uint32_t>(i));
        // Words never written read as 0.
        if (it != memory_.end()) words[i] = it->second;
    }
    return words;
}

void FakeProcessor::SetStatusWords(std::vector<std::uint16_t> words) {
    std::lock_guard lock(mutex_);
    status_ = std::move(words);
}

void FakeProcessor::InjectFaults(Fault fault, int count) {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < count; ++i) faults_.push_back(fault);
}

void FakeProcessor::SetSilent(bool silent) {
    std::lock_guard lock(mutex_);
    silent_ = silent;
}

void FakeProcessor::SetDiscoverable(bool discoverable) {
    std::lock_guard lock(mutex_);
    discoverable_ = discoverable;
    // Switching on forgets the registration, so discovery is answered again; switching off leaves
    // it as it was.
    if (discoverable) registered_ = false;
    discoveriesUnaddressed_ = 0;
}

void FakeProcessor::SetRejoins(bool rejoins) {
    std::lock_guard lock(mutex_);
    rejoins_ = rejoins;
    discoveriesUnaddressed_ = 0;
}

bool FakeProcessor::IsDiscoverable() const {
    std::lock_guard lock(mutex_);
    return discoverable_ && !registered_;
}

std::vector<std::vector<std::uint8_t>> FakeProcessor::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::uint8_t> FakeProcessor::Reply(std::uint16_t command,
                                               const std::vector<std::uint16_t>& payload,
                                               Fault fault) const {
    std::vector<std::uint8_t> bytes = FrameBuilder::Frame(serial_, type_, command, payload);
    switch (fault) {
        case Fault::Silence:
        case Fault::Empty:
            return {};
        case Fault::Short:
            bytes.pop_back();
            break;
        case Fault::BadHeaderSum:
            // Byte 8 lies in the last of the five header words, so the serial, type, command and
            // length before it stay intact.
            bytes[8] ^= 0x01;
            break;
        case Fault::BadPayloadSum:
            // A frame of 10 bytes is a bare header without a payload to spoil, and goes out
            // undamaged.
            if (bytes.size() > 10) bytes.back() ^= 0x01;
            break;
        case Fault::None:
            break;
    }
    return bytes;
}

std::vector<std::uint8_t> FakeProcessor::Answer(const std::vector<std::uint8_t>& request) {
    const std::vector<std::uint16_t> w = FrameBuilder::Words(request);
    if (w.size() < 5) return {};
    const std::uint16_t command = w[2];
    const std::uint16_t opcode = OpcodeOf(command);

    std::unique_lock lock(mutex_);
    // Logged before the checks below, so Requests() also shows frames that got no answer.
    requests_.push_back(request);
    if (silent_) return {};
    if (opcode == OP_DISCOVER && w[0] == SERIAL_BROADCAST) {
        // Dropped by the host after a failed exchange: found again by the next discovery.
        if (rejoins_ && ++discoveriesUnaddressed_ >= DROPPED_AFTER) registered_ = false;
        return discoverable_ && !registered_ ? Reply(command, {}, Fault::None)
                                             : std::vector<std::uint8_t>{};
    }
    // Broadcasts are never answered; nor frames for other devices.
    if (w[0] != serial_ || (w[1] != type_ && w[1] != DEVICE_TYPE_ANY)) return {};
    // A frame for this device shows that the host still polls it, so the count of discoveries
    // starts afresh.
    discoveriesUnaddressed_ = 0;
    Fault fault = Fault::None;
    // Taken only after the address check: discovery and frames for other devices use up no fault.
    if (!faults_.empty()) {
        fault = faults_.front();
        faults_.pop_front();
    }
    const std::size_t n = w[3];
    const auto payloadWord = [&](std::size_t i) -> std::uint16_t {
        // A frame shorter than its fields require reads as 0 there instead of running past the
        // end.
        return 5 + i < w.size() ? w[5 + i] : 0;
    };
    const auto address = [&] {
        // High word first: 0x0040 and 0x0900 give 0x00400900.
        return static_cast<std::uint32_t>(payloadWord(0)) << 16 | payloadWord(1);
    };

    switch (opcode) {
        case OP_IDENTIFY:
            return Reply(command, status_, fault);
        case OP_LIVE_POLL:
            return Reply(command,
                         std::vector<std::uint16_t>(IsCrossoverType(type_) ? 32 : 80, 0x0101),
                         fault);
        case OP_READ_MEMORY: {
            const std::uint32_t from = address();
            const std::size_t count = payloadWord(2);
            // Registered once the host has read its slot record: it stops answering discovery.
            if (fault == Fault::None && (from == 0x400900 || from == 0x402100)) {
                // Any fault on this reply leaves it unregistered, and it keeps answering
                // discovery.
                registered_ = true;
            }
            // Words() takes the same mutex and would deadlock if it were still held.
            lock.unlock();
            const std::vector<std::uint16_t> data = Words(from, count);
            return Reply(command, data, fault);
        }
        case OP_WRITE_MEMORY: {
            const std::uint32_t to = address();
            std::vector<std::uint16_t> data;
            // The data follows three leading payload words: with n = 5 the words at 3 and 4 are
            // stored.
            for (std::size_t i = 3; i < n; ++i) data.push_back(payloadWord(i));
            lock.unlock();
            // A faulted write changes nothing, so memory holds only writes that were answered
            // properly.
            if (fault == Fault::None) SetWords(to, data);
            return Reply(command, {}, fault);
        }
        default:
            return Reply(command, {}, fault);
    }
}
