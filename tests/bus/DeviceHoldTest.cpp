// A hold keeps a device that was replaced in its slot alive until the hold goes.
#include <gtest/gtest.h>

#include <memory>

#include "bus/DeviceHold.h"
#include "support/TestDevices.h"

namespace {

class CountedDevice : public TestDevice {
  public:
    explicit CountedDevice(bool& deleted) : TestDevice(nullptr, 0x0101, 1, 1), deleted_(deleted) {}
    ~CountedDevice() override { deleted_ = true; }

  private:
    bool& deleted_;
};

TEST(DeviceHold, AReplacedDeviceGoesOnlyWhenTheLastHoldLetsGo) {
    bool deleted = false;
    auto* device = new CountedDevice(deleted);
    auto first = std::make_unique<CDeviceHold>(device);
    auto second = std::make_unique<CDeviceHold>(device);
    device->MarkForDeletion();
    EXPECT_FALSE(deleted);
    first.reset();
    EXPECT_FALSE(deleted) << "still held";
    second.reset();
    EXPECT_TRUE(deleted);
}

}  // namespace
