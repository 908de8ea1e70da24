#pragma once

#include <array>
#include <cstdint>

#include "model/xover/TrellDSP.h"

// The output DSP of a crossover processor (container 1): per output the high-pass and
// low-pass filters, eight parametric bands, limiter, gain, polarity, delay and align delay.
// It always holds the R40's eight outputs, whatever the model.
class CTrellOutputDSP : public CTrellDSP {
  public:
    static constexpr std::uint32_t IMAGE_ADDRESS = 0x40B100;
    static constexpr std::size_t OUTPUTS = 8;
    static constexpr std::size_t OUTPUT_FUNCTIONS = 15;

    CTrellOutputDSP(CSystem* system, CTrellDevice* device);

    // The objects' defaults, then the bypass bitmap and each output's fixed value.
    void DefaultConfiguration(ConfigImage& image, bool bypassed) override;
    // Reads the image at 0x40B100.
    void GetConfiguration() override;
    // The same; false when the read failed: nothing is parsed then and the objects keep what
    // they hold.
    bool ReadConfigurationImage();
    void InitSectionMap() override;
    // Channels are outputs 0-7.
    CDSPFunction* GetFunction(int id, int channel) const override;
    using CTrellDSP::GetFunction;

  private:
    std::array<std::array<CDSPFunction*, OUTPUT_FUNCTIONS>, OUTPUTS> outputs_{};
};
