#pragma once

#include <string>
#include <vector>

// The serial ports of this machine by the platform's own names (/dev/ttyUSB0, COM3), in the
// order the system lists them.
std::vector<std::string> AvailableSerialPorts();

// The port used while none is stored: the platform's first serial port.
std::string DefaultSerialPortName();
