#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

// A processor on the far side of the bus, independent of the transport: it answers request
// frames from a small memory map, and can be told to misbehave for the next exchanges.
class FakeProcessor {
  public:
    enum class Fault { None, Silence, Short, BadHeaderSum, BadPayloadSum, Empty };

    FakeProcessor(std::uint16_t serial, std::uint16_t type);

    // The reply to one request frame; empty for no reply.
    std::vector<std::uint8_t> Answer(const std::vector<std::uint8_t>& request);

    void SetWords(std::uint32_t address, const std::vector<std::uint16_t>& words);
    std::vector<std::uint16_t> Words(std::uint32_t address, std::size_t count) const;
    void SetStatusWords(std::vector<std::uint16_t> words);
    // The next `count` addressed exchanges fail this way (silence etc.).
    void InjectFaults(Fault fault, int count);
    void SetSilent(bool silent);
    // Answers discovery until the host has read its slot record. With SetRejoins(true) it answers
    // again once the host has let it go: a host that sends discovery DROPPED_AFTER times without
    // a frame to this processor in between polls it no more (it polls a registered device every
    // four turns). Off by default: a test that holds the device object it registered would see
    // it replaced behind its back when one of its faults drops the device.
    // SetDiscoverable(false) keeps it from answering at all, as if switched off; (true) starts
    // it again as after power-up.
    static constexpr int DROPPED_AFTER = 8;
    void SetRejoins(bool rejoins);
    void SetDiscoverable(bool discoverable);
    bool IsDiscoverable() const;

    std::vector<std::vector<std::uint8_t>> Requests() const;
    std::uint16_t Serial() const { return serial_; }
    std::uint16_t Type() const { return type_; }

  private:
    std::vector<std::uint8_t> Reply(std::uint16_t command,
                                    const std::vector<std::uint16_t>& payload, Fault fault) const;

    mutable std::mutex mutex_;
    std::uint16_t serial_;
    std::uint16_t type_;
    std::map<std::uint32_t, std::uint16_t> memory_;  // by byte address of the word
    std::vector<std::uint16_t> status_;
    std::deque<Fault> faults_;
    bool silent_ = false;
    bool discoverable_ = true;
    bool registered_ = false;  // the host has read its slot record
    bool rejoins_ = false;
    int discoveriesUnaddressed_ = 0;  // discovery frames since the last frame to this processor
    std::vector<std::vector<std::uint8_t>> requests_;
};
