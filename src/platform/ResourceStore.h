#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The images built into the program (DSP programs "LDR", controller firmware "FIRMWARE"),
// found by resource type and number. Implementations are safe to read from any thread.
class ResourceStore {
  public:
    virtual ~ResourceStore() = default;

    // A copy of the resource's bytes; nullopt when the program holds no such resource.
    virtual std::optional<std::vector<std::uint8_t>> Find(std::string_view type,
                                                          std::uint16_t id) const = 0;
};
