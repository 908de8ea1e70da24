#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/GraphicEQFunction.h"

// The 30-band graphic equaliser of a crossover input (function id 0). It keeps the data of the
// equaliser's CGraphicEQFunction; each band is one peaking biquad of the crossover's design
// (cut form for cuts) that travels as -a1, -a2, b0 - 1, all 90 values in the input's section.
class CTrellGraphicEQFunction : public CGraphicEQFunction {
  public:
    CTrellGraphicEQFunction() = default;
    CTrellGraphicEQFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t section,
                            std::uint16_t configIndex);
    using CDSPFunction::operator=;
    CTrellGraphicEQFunction& operator=(const CTrellGraphicEQFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    // Band gains from the values; a band whose values give no gain reads as 0 dB, and a common
    // Q that cannot be read (or lies outside 3 to 5) as 4.0.
    void ReadConfiguration(const ConfigImage& image, bool bypassed) override;
    int Send() override;
    std::unique_ptr<CDSPFunction> Clone() const override;
    // The band's biquad: b0, b1, b2 and 1, a1, a2; count is 3.
    void ComputeCoefficients(std::size_t band, std::array<double, 5>& b, std::array<double, 5>& a,
                             int& count) const override;
    void GainsFromCoefficients(const ConfigImage& image, Gains& gains) const override;

    std::array<float, VALUES> GetSentValues() const;
};
