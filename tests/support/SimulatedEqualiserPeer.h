#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "support/FakeProcessor.h"
#include "support/PtyPeer.h"

// An equaliser processor (M20) on the far side of a pseudo-terminal, for tests that run the
// product's termios port and bus worker against a device that keeps its memory image: it
// registers (identity of controller firmware 0x0201 and DSP program 29, a valid program in its
// status), answers memory reads and writes, applies section writes and bypass switches to its
// channels' configuration images, takes scattered directory writes, and stores and recalls
// presets between the configuration images and state block and the preset areas; the state
// setters (state words, levels, delay, AES/EBU input, MIDI channel) write their state words, and
// the channel mode is kept in the state block, linking copies one channel's image onto the other.
//
// Threads: the peer's thread serves the frames; the accessors may be called from any thread.
class SimulatedEqualiserPeer {
  public:
    static constexpr std::uint32_t CHANNEL0_IMAGE = 0x40C000;
    static constexpr std::uint32_t CHANNEL1_IMAGE = 0x40C800;
    static constexpr std::uint32_t STATE_BLOCK = 0x43D000;

    explicit SimulatedEqualiserPeer(std::uint16_t serial);
    ~SimulatedEqualiserPeer();
    SimulatedEqualiserPeer(const SimulatedEqualiserPeer&) = delete;
    SimulatedEqualiserPeer& operator=(const SimulatedEqualiserPeer&) = delete;

    const std::string& SlavePath() const { return peer_.SlavePath(); }
    std::uint16_t Serial() const { return processor_.Serial(); }

    std::vector<std::uint16_t> Words(std::uint32_t address, std::size_t count) const {
        return processor_.Words(address, count);
    }
    void SetWords(std::uint32_t address, const std::vector<std::uint16_t>& words) {
        processor_.SetWords(address, words);
    }
    std::vector<PtyPeer::Frame> Frames() const { return peer_.Frames(); }
    // Starts again as after power-up: it answers the bus's discovery until registered anew.
    void Restart() { processor_.SetDiscoverable(true); }
    // The line itself, for a test that puts another talker on it for a while.
    PtyPeer& Line() { return peer_; }
    // From now on the frames for which `late` holds are answered `by` after they came, as on a
    // slow line; an empty `late` answers every frame at once again.
    void SetLateReplies(std::function<bool(const PtyPeer::Frame&)> late,
                        std::chrono::milliseconds by);

  private:
    PtyPeer::Reply Answer(const PtyPeer::Frame& frame);
    void Copy(std::uint32_t from, std::uint32_t to, std::size_t words);

    FakeProcessor processor_;
    std::mutex lateMutex_;
    std::function<bool(const PtyPeer::Frame&)> late_;
    std::chrono::milliseconds lateBy_{0};
    PtyPeer peer_;  // last: its thread is stopped first
};
