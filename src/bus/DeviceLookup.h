#pragma once

#include <cstdint>

class CDevice;
class CSystem;

// The device in a slot (or the active one, index -1) when it is present, valid and of a class
// in `mask`; null otherwise, also without a system. No exception: "no such device" is an
// ordinary state of every window that shows one. GUI thread, like the slots it reads.
CDevice* FindDevice(const CSystem* system, int index, std::uint16_t mask);
