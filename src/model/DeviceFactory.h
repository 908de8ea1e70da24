#pragma once

#include <cstdint>

class CDevice;
class CSystem;

// The device classes by device type, for SystemServices::makeDevice. nullptr for a type the
// program does not serve (the device manager then keeps a plain CDevice).
CDevice* MakeDevice(CSystem* system, std::uint16_t serial, std::uint16_t type);
