#pragma once

#include <array>
#include <cstdint>
#include <string>

// What the information and setup pages of both families show of a device.

// The identity text from the device's identity block: serial number, controller, DSP and
// front-controller versions and the battery's two characters. A zero battery byte ends the
// text there.
std::string DeviceIdentityText(const std::array<std::uint16_t, 43>& identity);
// The bus error count.
std::string CommErrorText(std::uint32_t errors);
// The status word as "0x" and four hexadecimal digits.
std::string StatusWordText(std::uint32_t status);
