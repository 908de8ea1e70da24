#pragma once

#include <cstdint>
#include <optional>

class CDevice;

// What a family's response graph needs of its device beyond the curves' functions: the
// routing it draws sibling outputs from and the owner locks that hide handles. A family
// without either keeps the defaults. GUI thread, device alive.
class CurveDevicePort {
  public:
    virtual ~CurveDevicePort() = default;
    // Which inputs feed each output; none for a device of another kind or a family without
    // routing.
    virtual std::optional<std::uint32_t> Routing(const CDevice& /*device*/) const {
        return std::nullopt;
    }
    // Whether the owner locks forbid changing function `id` of `channel` here. A device of
    // another kind counts as locked.
    virtual bool IsFunctionLocked(const CDevice& /*device*/, std::uint16_t /*id*/,
                                  int /*channel*/) const {
        return false;
    }
    // Whether the owner locks forbid changing the graphic equaliser's Q.
    virtual bool IsQLocked(const CDevice& /*device*/) const { return false; }
};
