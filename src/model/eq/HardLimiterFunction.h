#pragma once

#include <cstdint>

#include "model/DSPFunction.h"

// The system limiter of an equaliser channel (function id 16): threshold and release. Its page
// writes the fields directly and calls Send.
class CHardLimiterFunction : public CDSPFunction {
  public:
    // The threshold value of 0 dB: just below full scale, where the DSP's limiter still acts.
    static constexpr float ZERO_DB_THRESHOLD = 0.96875f;
    // The bottom of the threshold control: what a zero threshold value reads as.
    static constexpr double THRESHOLD_FLOOR_DB = -80.0;

    CHardLimiterFunction();
    CHardLimiterFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t functionId,
                         std::uint16_t configIndex);
    // Assignment copies everything CopyAll copies (see CDSPFunction::operator=).
    using CDSPFunction::operator=;
    CHardLimiterFunction& operator=(const CHardLimiterFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    void ReadConfiguration(const ConfigImage& image, bool bypassed) override;
    void DefaultConfiguration(ConfigImage& image, bool bypassed) const override;
    int Send() override;
    void CopyValues(const CDSPFunction& other) override;
    void CopyAll(const CDSPFunction& other) override;
    std::unique_ptr<CDSPFunction> Clone() const override;

    static float ThresholdValue(double thresholdDb);
    static float ReleaseValue(double releaseMs);

    double threshold = 0.0;   // dB
    double release = 1000.0;  // ms
};
