#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/qt/ColorRef.h"

// The arithmetic of the crossover information, setup and AES/EBU pages, free of widgets.

// One AES/EBU receiver as the device status word gives it: receiver 0 (inputs A/B) has its
// rate index in bits 7-9, lock in bit 5 and audio in bit 6; receiver 1 (inputs C/D) its rate
// in bits 2-4, lock in bit 0 and audio in bit 1.
struct AesReceiverStatus {
    int rate = 7;
    bool locked = false;
    bool audio = false;
    bool operator==(const AesReceiverStatus&) const = default;
};
AesReceiverStatus DecodeAesReceiver(std::uint32_t status, int receiver);

// The lamps of one receiver, in the order of its labels: the seven rates ("<32kHz" to
// ">96kHz"), then "No lock", "Lock, no audio" and "Lock + audio". An empty lamp shows the
// button face.
inline constexpr std::size_t AES_RATE_LAMPS = 7;
inline constexpr std::size_t AES_LAMPS = AES_RATE_LAMPS + 3;
using AesLamps = std::array<std::optional<ColorRef>, AES_LAMPS>;
AesLamps AesReceiverLamps(const AesReceiverStatus& receiver);

// The AES/EBU floater's width: one receiver's column on the two-input models, both otherwise.
constexpr int AesFloaterWidth(int inputs) { return inputs == 2 ? 150 : 290; }
