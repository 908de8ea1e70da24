#pragma once

#include <array>
#include <cstdint>

#include "model/DSPFunction.h"
#include "model/FilterDesign.h"

// The shelving filters of a channel: CBassFunction (low shelf) and CTrebleFunction (high
// shelf), on the equaliser's channels and on every crossover channel. Both send five packed
// values through their channel's UpdateSection, which knows where they lie.
class CShelvingFunction : public CDSPFunction {
  public:
    // Assignment copies everything CopyAll copies (see CDSPFunction::operator=).
    using CDSPFunction::operator=;
    CShelvingFunction& operator=(const CShelvingFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }
    void ReadConfiguration(const ConfigImage& image, bool bypassed) override;
    // Neutral: a pass-through section; default: a second-order shelf of +3 dB at the
    // class's default frequency.
    void DefaultConfiguration(ConfigImage& image, bool bypassed) const override;
    int Send() override;
    void CopyValues(const CDSPFunction& other) override;
    void CopyAll(const CDSPFunction& other) override;

    // Order 1 is first order (6 dB/octave), any other value second order. Sends only when a
    // value changed.
    void SetParams(double frequency, double gain, int order);
    void GetParams(double& frequency, double& gain, int& order) const;

    bool IsHighShelf() const { return high_; }

  protected:
    static constexpr double DEFAULT_GAIN = 3.0;
    static constexpr int DEFAULT_ORDER = 2;

    // A value holder.
    CShelvingFunction(bool high, double defaultFrequency);
    CShelvingFunction(bool high, double defaultFrequency, CSystem* system, CDevice* device,
                      CDSP* owner, std::uint32_t changeMessage, std::uint16_t functionId,
                      std::uint16_t configIndex);

  private:
    void Design(double frequency, double gain, int order, SectionCoefficients& b,
                SectionCoefficients& a) const;
    const CShelvingFunction& SameKind(const CDSPFunction& other) const;
    void CopyParams(const CShelvingFunction& other);

    const bool high_;
    const double defaultFrequency_;
    double frequency_;
    double gain_ = DEFAULT_GAIN;
    int order_ = DEFAULT_ORDER;
    PackedSection values_{};  // as last sent
};

// Low shelf (function id 13; default 500 Hz, +3 dB, second order).
class CBassFunction : public CShelvingFunction {
  public:
    static constexpr double DEFAULT_FREQUENCY = 500.0;
    CBassFunction();
    CBassFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t functionId,
                  std::uint16_t configIndex);
    // Assignment copies everything CopyAll copies (see CDSPFunction::operator=).
    using CDSPFunction::operator=;
    CBassFunction& operator=(const CBassFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }
    std::unique_ptr<CDSPFunction> Clone() const override;
};

// High shelf (function id 14; default 5000 Hz, +3 dB, second order).
class CTrebleFunction : public CShelvingFunction {
  public:
    static constexpr double DEFAULT_FREQUENCY = 5000.0;
    CTrebleFunction();
    CTrebleFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t functionId,
                    std::uint16_t configIndex);
    // Assignment copies everything CopyAll copies (see CDSPFunction::operator=).
    using CDSPFunction::operator=;
    CTrebleFunction& operator=(const CTrebleFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }
    std::unique_ptr<CDSPFunction> Clone() const override;
};
