#pragma once

#include <array>
#include <cstdint>

#include "model/PassFilterParams.h"

// The high-pass and low-pass filters of an equaliser channel: CHighPassFunction (function id
// 11) and CLowPassFunction (id 12). Two sections of ten values at the configuration index and
// a type word (type << 16) + order at a second index, written in one frame. SetParams takes
// orders 1 to 4.
class CPassFilterFunction : public CPassFilterParams<CPassFilterFunction, std::array<float, 10>> {
  public:
    static constexpr int DEFAULT_ORDER = 4;
    static constexpr int DEFAULT_TYPE = PASS_BUTTERWORTH;
    // Assignment copies everything CopyAll copies (see CDSPFunction::operator=).
    using CDSPFunction::operator=;
    CPassFilterFunction& operator=(const CPassFilterFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    void ReadConfiguration(const ConfigImage& image, bool bypassed) override;
    // Neutral: two pass-through sections; default: fourth-order Butterworth at 50 Hz
    // (high-pass) or 19000 Hz (low-pass); type word 4 in both.
    void DefaultConfiguration(ConfigImage& image, bool bypassed) const override;
    // A type and order that are not designed send two pass-through sections.
    int Send() override;
    void CopyAll(const CDSPFunction& other) override;

    // Numerators and denominators of both sections, four elements a section: b0, b1, b2, 0
    // and 0, a1, a2, 0 (the leading 1 is implied); element 7 is left as it was.
    void GetCoefficients(std::array<double, 8>& b, std::array<double, 8>& a) const;

    std::uint16_t GetTypeWordIndex() const { return typeWordIndex_; }

  protected:
    // A value holder.
    CPassFilterFunction(PassKind kind, double defaultFrequency);
    // indices: the sections' configuration index, then the type word's.
    CPassFilterFunction(PassKind kind, double defaultFrequency, CSystem* system, CDevice* device,
                        CDSP* owner, std::uint32_t changeMessage, std::uint16_t functionId,
                        const std::array<std::uint16_t, 2>& indices);

  private:
    std::uint32_t TypeWord() const;

    const double defaultFrequency_;
    std::uint16_t typeWordIndex_ = 0;
};

class CHighPassFunction : public CPassFilterFunction {
  public:
    static constexpr double DEFAULT_FREQUENCY = 100.0;
    CHighPassFunction();
    CHighPassFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t functionId,
                      const std::array<std::uint16_t, 2>& indices);
    // Assignment copies everything CopyAll copies (see CDSPFunction::operator=).
    using CDSPFunction::operator=;
    CHighPassFunction& operator=(const CHighPassFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }
    std::unique_ptr<CDSPFunction> Clone() const override;
};

class CLowPassFunction : public CPassFilterFunction {
  public:
    static constexpr double DEFAULT_FREQUENCY = 20000.0;
    CLowPassFunction();
    CLowPassFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t functionId,
                     const std::array<std::uint16_t, 2>& indices);
    // Assignment copies everything CopyAll copies (see CDSPFunction::operator=).
    using CDSPFunction::operator=;
    CLowPassFunction& operator=(const CLowPassFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }
    std::unique_ptr<CDSPFunction> Clone() const override;
};
