#pragma once

#include <array>
#include <cstdint>

#include "model/xover/TrellDSP.h"

class CTrellInputSourceFunction;

// The input DSP of a crossover processor (container 0): per input the graphic equaliser,
// eight parametric bands, bass, treble, gain and delay; the device's input source; and the
// bass and treble shelves of every output. It always holds the R40's four inputs and eight
// outputs, whatever the model.
class CTrellInputDSP : public CTrellDSP {
  public:
    static constexpr std::uint32_t IMAGE_ADDRESS = 0x40A100;
    static constexpr std::size_t INPUT_FUNCTIONS = 13;
    static constexpr std::size_t OUTPUTS = 8;

    CTrellInputDSP(CSystem* system, CTrellDevice* device);

    // The objects' defaults, then the bypass bitmap, the inputs' fixed values and the output
    // feeds (each output takes one input: outputs 1 and 2 input A, and so on).
    void DefaultConfiguration(ConfigImage& image, bool bypassed) override;
    // Reads the image at 0x40A100.
    void GetConfiguration() override;
    // The same; false when the read failed: nothing is parsed then and the objects keep what
    // they hold.
    bool ReadConfigurationImage();
    void InitSectionMap() override;
    // Id 20 gives the input source whatever the channel; channels 0-3 the inputs' functions,
    // channels 4-11 the bass (13) and treble (14) of output channel - 4.
    CDSPFunction* GetFunction(int id, int channel) const override;
    using CTrellDSP::GetFunction;

    CTrellInputSourceFunction* GetInputSource() const { return inputSource_; }

  private:
    std::array<std::array<CDSPFunction*, INPUT_FUNCTIONS>, INPUTS> inputs_{};
    std::array<std::array<CDSPFunction*, 2>, OUTPUTS> outputShelving_{};
    std::array<int, FUNCTION_IDS> shelvingTable_;
    CTrellInputSourceFunction* inputSource_ = nullptr;
};
