#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "model/xover/TrellLevelFunction.h"

// The device-wide input source of a crossover processor (function id 20, one per device, held
// by the input container): bit 0 feeds inputs A and B from AES/EBU receiver 1, bit 1 inputs C
// and D from receiver 2. Its index field is its configuration index.
class CTrellInputSourceFunction : public CTrellLevelFunction {
  public:
    CTrellInputSourceFunction();
    CTrellInputSourceFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t section,
                              std::uint16_t configIndex);
    using CDSPFunction::operator=;
    CTrellInputSourceFunction& operator=(const CTrellInputSourceFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    void ReadConfiguration(const ConfigImage& image, bool bypassed) override;
    // Source 0.
    void DefaultConfiguration(ConfigImage& image, bool bypassed) const override;
    // OP_XO_INPUT_SOURCE [source].
    int Send() override;
    void CopyValues(const CDSPFunction& other) override;
    void CopyAll(const CDSPFunction& other) override;
    std::unique_ptr<CDSPFunction> Clone() const override;

    // Stores and sends, also when the value did not change. GUI thread.
    void SetSource(std::uint32_t source);
    std::uint32_t GetSource() const { return source_.load(); }

  private:
    std::atomic<std::uint32_t> source_ = 0;
};
