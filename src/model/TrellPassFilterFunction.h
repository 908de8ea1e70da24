#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/DSPFunction.h"
#include "model/TrellPassFilterDesign.h"

// The high-pass and low-pass filters of a crossover output: CTrellHighPassFunction (function
// id 11) and CTrellLowPassFunction (id 12), orders 1 to 8 in four biquads. The section takes
// the 20 floats of the biquads at the configuration index and, at the second index, the
// parameter word type x 65536 + order (an integer) and the frequency (a float).
class CTrellPassFilterFunction : public CDSPFunction {
  public:
    static constexpr std::size_t VALUES = 5 * kTrellPassSections + 2;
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
    void CopyValues(const CDSPFunction& other) override;
    // Also the second index and the defaults.
    void CopyAll(const CDSPFunction& other) override;

    void GetCoefficients(Coefficients& b, Coefficients& a) const;
    // Type 0 Butterworth, 1 Bessel, 2 Linkwitz-Riley; order 1 to 8. Sends only when a value
    // changed.
    void SetParams(int type, int order, double frequency);
    void GetParams(int& type, int& order, double& frequency) const;

    PassKind GetKind() const { return kind_; }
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
    const CTrellPassFilterFunction& SameKind(const CDSPFunction& other) const;
    void CopyParams(const CTrellPassFilterFunction& other);

    const PassKind kind_;
    double frequency_;
    int order_;
    int type_;
    std::array<std::uint32_t, VALUES> values_{};  // as last sent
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
