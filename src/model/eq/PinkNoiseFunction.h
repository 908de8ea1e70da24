#pragma once

#include <array>
#include <cstdint>

#include "model/DSPFunction.h"

// The pink-noise generator of an equaliser channel (function id 18): fixed filter
// coefficients; its bypass switches the noise. Never copied, so it has no clone.
class CPinkNoiseFunction : public CDSPFunction {
  public:
    static constexpr std::size_t VALUES = 15;
    // Paul Kellet's refined pink-noise filter.
    static constexpr std::array<float, VALUES> COEFFICIENTS{
        0.99886f, 0.0555179f, 0.99332f, 0.0750759f, 0.969f, 0.153852f, 0.8665f,  0.3104856f,
        0.55f,    0.5329522f, -0.7616f, -0.016898f, 1.0f,   0.5362f,   0.115926f};

    CPinkNoiseFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t functionId,
                       std::uint16_t configIndex);

    // Takes the flag only: the coefficients never change.
    void ReadConfiguration(const ConfigImage& image, bool bypassed) override;
    void DefaultConfiguration(ConfigImage& image, bool bypassed) const override;
    int Send() override;
};
