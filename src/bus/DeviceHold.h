#pragma once

#include "platform/MessageTarget.h"

class CDevice;

// Keeps a device from being deleted while it is held: a device replaced in its slot goes only
// when its last view lets go, and this is a view that takes no messages. Null holds nothing.
class CDeviceHold : public MessageTarget {
  public:
    explicit CDeviceHold(CDevice* device);
    ~CDeviceHold() override;
    CDeviceHold(const CDeviceHold&) = delete;
    CDeviceHold& operator=(const CDeviceHold&) = delete;

    CDevice* Device() const { return device_; }

    using MessageTarget::Post;
    void Post(const PostedMessage& /*message*/) override {}

  private:
    CDevice* device_;
};
