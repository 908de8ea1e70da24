#pragma once

#include <cstdint>

class CDevice;
class CSystem;

// The device classes by device type, for SystemServices::makeDevice. nullptr for a type the
// program does not serve (the device manager then keeps a plain CDevice).
CDevice* MakeTrellDevice(CSystem* system, std::uint16_t serial, std::uint16_t type);

// The simulated crossover processor of offline mode, for SystemServices::makeOfflineDevice: an
// R40 with serial number 0xFFFE that has filled its memory with the factory defaults.
CDevice* MakeOfflineDevice(CSystem* system);
