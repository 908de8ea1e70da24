#pragma once

#include <cstdint>

class CDevice;
class CSystem;

// The equaliser device class by device type, for SystemServices::makeDevice: a CEQDevice for
// the M20, nullptr for any other type.
CDevice* MakeEQDevice(CSystem* system, std::uint16_t serial, std::uint16_t type);
