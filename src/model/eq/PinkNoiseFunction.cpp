/*
 * Switches a noise generator whose filter coefficients are fixed. The bypass flag is the only
 * state taken from a configuration; Send and DefaultConfiguration supply the coefficients from the
 * constant table.
 */
#include "model/eq/PinkNoiseFunction.h"

#include <bit>

#include "bus/SerialMessage.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/DSP.h"

CPinkNoiseFunction::CPinkNoiseFunction(CSystem* system, CDevice* device, CDSP* owner,
                                       std::uint16_t functionId, std::uint16_t configIndex)
    : CDSPFunction(system, device, owner, UWM_PINK_NOISE_CHANGED, functionId, configIndex) {}

void CPinkNoiseFunction::ReadConfiguration(const ConfigImage& /*image*/, bool bypassed) {
    {
        // The lock covers just the flag and is released before the notification goes out.
        std::lock_guard lock(lock_);
        bypassed_ = bypassed;
    }
    NotifyChanged();
}

void CPinkNoiseFunction::DefaultConfiguration(ConfigImage& image, bool bypassed) const {
    std::array<float, VALUES> values{};
    // The bypassed block is all zeros except for a 1.0 at index 13, where the active table has
    // 0.5362.
    if (bypassed)
        values[13] = 1.0f;
    else
        values = COEFFICIENTS;
    image.SetFloats(configIndex_, values);
}

int CPinkNoiseFunction::Send() {
    std::lock_guard lock(lock_);
    if (owner_ == nullptr) return CSerialMessage::RESULT_TIMEOUT;
    const std::array<ConfigSection, 1> sections{{{configIndex_, VALUES}}};
    // The full table is sent in either state, as raw float bits, with bypassed_ passed alongside.
    std::array<std::uint32_t, VALUES> values{};
    for (std::size_t i = 0; i < VALUES; ++i)
        values[i] = std::bit_cast<std::uint32_t>(COEFFICIENTS[i]);
    const int result = owner_->WriteSections(sections, values, bypassed_);
    if (result == 0) NotifyChanged();
    return result;
}
