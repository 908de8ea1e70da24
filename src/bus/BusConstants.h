#pragma once

#include <cstdint>

// Addresses, device types and classes of the bus.
inline constexpr std::uint16_t SERIAL_BROADCAST = 0xFFFF;
inline constexpr std::uint16_t SERIAL_OFFLINE = 0xFFFE;
inline constexpr std::uint16_t DEVICE_TYPE_ANY = 1023;

inline constexpr std::uint16_t DEVICE_TYPE_M20 = 1;
inline constexpr std::uint16_t DEVICE_TYPE_R40 = 2;
inline constexpr std::uint16_t DEVICE_TYPE_R10 = 4;
inline constexpr std::uint16_t DEVICE_TYPE_R20 = 5;

inline constexpr std::uint16_t DEVICE_CLASS_EQ = 1;
inline constexpr std::uint16_t DEVICE_CLASS_XO = 2;
inline constexpr std::uint16_t CLASS_MASK_BOTH = 3;
inline constexpr std::uint16_t CLASS_MASK_ALL = 1023;

// The bus line: 115200 baud, 8N1.
inline constexpr int BUS_BAUD = 115200;

inline constexpr int MAX_DEVICES = 16;
inline constexpr std::uint16_t DEVICE_INDEX_NONE = 0xFFFF;
inline constexpr std::uint16_t CHANNEL_KEEP = 0xFFFF;

// Bytes of an acknowledgement: a frame without payload.
inline constexpr std::size_t ACK_BYTES = 10;

// Crossover types share the crossover reply sizes.
constexpr bool IsCrossoverType(std::uint16_t type) {
    return type == DEVICE_TYPE_R40 || type == DEVICE_TYPE_R10 || type == DEVICE_TYPE_R20;
}
