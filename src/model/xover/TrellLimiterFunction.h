#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "model/xover/TrellLevelFunction.h"

// The limiter of a crossover output (function id 16). The page sets its values and calls
// Send, which gives them to the whole limiter link group and sends them with OP_XO_LIMITER.
// The device keeps seven values at the first configuration index and the automatic-release
// flag at the second.
class CTrellLimiterFunction : public CTrellLevelFunction {
  public:
    struct Values {
        double range = 15.0;      // dB over the threshold, 0 to 15
        double threshold = 0.0;   // dBu - 22
        double attack = 0.0;      // ms
        double release = 1000.0;  // ms
        bool automatic = false;   // automatic release
        bool operator==(const Values&) const = default;
    };

    CTrellLimiterFunction();
    // indices: the seven values' configuration index, then the flag's; output 0-7.
    CTrellLimiterFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t section,
                          const std::array<std::uint16_t, 2>& indices, std::uint16_t output);
    using CDSPFunction::operator=;
    CTrellLimiterFunction& operator=(const CTrellLimiterFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    // Never bypassed after reading. Values the rules cannot read (zeros) keep their defaults.
    void ReadConfiguration(const ConfigImage& image, bool bypassed) override;
    void DefaultConfiguration(ConfigImage& image, bool bypassed) const override;
    int Send() override;
    void CopyValues(const CDSPFunction& other) override;
    // Also the indices and the output.
    void CopyAll(const CDSPFunction& other) override;
    std::unique_ptr<CDSPFunction> Clone() const override;

    // Stores without sending.
    void SetValues(const Values& values);
    Values GetValues() const;
    std::uint16_t GetOutput() const { return output_; }
    std::uint16_t GetFlagIndex() const { return flagIndex_; }

  private:
    Values values_;
    std::uint16_t output_ = 0;
    std::uint16_t flagIndex_ = 0;
};
