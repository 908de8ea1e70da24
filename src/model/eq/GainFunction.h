#pragma once

#include <cstdint>

#include "model/DSPFunction.h"

// The two gains of an equaliser channel (function id 17), in dB, sent as linear factors. The
// block is never bypassed.
class CGainFunction : public CDSPFunction {
  public:
    // The bottom of the level fader, which silences the channel: what a zero factor reads as.
    static constexpr double FLOOR_DB = -80.0;

    CGainFunction();
    CGainFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t functionId,
                  std::uint16_t configIndex);
    // Assignment copies everything CopyAll copies (see CDSPFunction::operator=).
    using CDSPFunction::operator=;
    CGainFunction& operator=(const CGainFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    void ReadConfiguration(const ConfigImage& image, bool bypassed) override;
    void DefaultConfiguration(ConfigImage& image, bool bypassed) const override;
    int Send() override;
    void CopyValues(const CDSPFunction& other) override;
    void CopyAll(const CDSPFunction& other) override;
    std::unique_ptr<CDSPFunction> Clone() const override;

    // Sends on every call (the level fader streams its position).
    void SetGains(double first, double second);
    void GetGains(double& first, double& second) const;

  private:
    double first_ = 0.0;
    double second_ = 0.0;
};
