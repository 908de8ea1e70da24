/*
 * Pins the default serial port name: COM1 on Windows, /dev/ttyS0 on other platforms.
 */
#include <gtest/gtest.h>

#include <QtGlobal>

#include "platform/qt/SerialPortList.h"

namespace {
TEST(SerialPortListTest, TheDefaultIsThePlatformsFirstSerialPort) {
#if defined(Q_OS_WIN)
    EXPECT_EQ(DefaultSerialPortName(), "COM1");
#else
    EXPECT_EQ(DefaultSerialPortName(), "/dev/ttyS0");
#endif
}
}  // namespace
