#pragma once

#include <cstdint>
#include <optional>

class CSystem;

// Where the real-time analyser of a family's active device listens: the tap word of its
// routing block (input, output or sidechain).
class AnalyserSourcePort {
  public:
    virtual ~AnalyserSourcePort() = default;
    // The tap word the active device's routing block holds; none without such a device.
    virtual std::optional<std::uint32_t> Source(const CSystem& system) const = 0;
    // Sends a new tap word to the active device's routing block, when there is one. Throws
    // what the send throws.
    virtual void SetSource(const CSystem& system, std::uint32_t tap) const = 0;
};
