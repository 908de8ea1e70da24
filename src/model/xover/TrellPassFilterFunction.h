#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/PassFilterParams.h"
#include "model/xover/TrellPassFilterDesign.h"

// The values a crossover pass filter sends: its biquads, the parameter word and the frequency.
inline constexpr std::size_t kTrellPassValues = 5 * kTrellPassSections + 2;

// The high-pass and low-pass filters of a crossover output: CTrellHighPassFunction (function
// id 11) and CTrellLowPassFunction (id 12), orders 1 to 8 in four biquads. The section takes
// the 20 floats of the biquads at the configuration index and, at the second index, the
// parameter word type x 65536 + order (an integer) and the frequency (a float). SetParams
// takes orders 1 to 8.
class CTrellPassFilterFunction
    : public CPassFilterParams<CTrellPassFilterFunction,
                               std::array<std::uint32_t, kTrellPassValues>> {
  public:
    static constexpr std::size_t VALUES = kTrellPassValues;
    // Four sections of three coefficients: b0, b1, b2 and 1, a1, a2.
    using Coefficients = std::array<double, 3 * kTrellPassSections>;

    using CDSPFunction::operator=;
    CTrellPassFilterFunction& operator=(const CTrellPassFilterFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    // Type and order as the parameter word holds them; a frequency that is no cut-off (zeros,
    // garbage) reads as the default frequency.
    void ReadConfiguration(const ConfigImage& image, bool bypassed) override;
    // Form 0: the design of the defaults; form 1: four pass-through biquads. Both write the
    // default parameter word and frequency.
    void DefaultConfiguration(ConfigImage& image, bool bypassed) const override;
    int Send() override;
    // Also the second index and the defaults.
    void CopyAll(const CDSPFunction& other) override;

    void GetCoefficients(Coefficients& b, Coefficients& a) const;
    std::uint16_t GetParamIndex() const { return paramIndex_; }
    // The values as last sent or read.
    std::array<std::uint32_t, VALUES> GetSentValues() const;

  protected:
    // A value holder.
    CTrellPassFilterFunction(PassKind kind, int type, double frequency, int order);
    // indices: the biquads' configuration index, then the parameter word's.
    CTrellPassFilterFunction(PassKind kind, CSystem* system, CDevice* device, CDSP* owner,
                             std::uint32_t changeMessage, std::uint16_t section,
                             const std::array<std::uint16_t, 2>& indices, int type,
                             double frequency, int order);

  private:
    std::array<std::uint32_t, VALUES> Values(int type, int order, double frequency) const;

    std::uint16_t paramIndex_ = 0;
    double defaultFrequency_;
    int defaultType_;
    int defaultOrder_;
};

class CTrellHighPassFunction : public CTrellPassFilterFunction {
  public:
    CTrellHighPassFunction();
    CTrellHighPassFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t section,
                           const std::array<std::uint16_t, 2>& indices, int type, double frequency,
                           int order);
    using CDSPFunction::operator=;
    CTrellHighPassFunction& operator=(const CTrellHighPassFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }
    std::unique_ptr<CDSPFunction> Clone() const override;
};

class CTrellLowPassFunction : public CTrellPassFilterFunction {
  public:
    CTrellLowPassFunction();
    CTrellLowPassFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t section,
                          const std::array<std::uint16_t, 2>& indices, int type, double frequency,
                          int order);
    using CDSPFunction::operator=;
    CTrellLowPassFunction& operator=(const CTrellLowPassFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }
    std::unique_ptr<CDSPFunction> Clone() const override;
};
