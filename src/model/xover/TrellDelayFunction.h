#pragma once

#include <cstdint>

#include "model/xover/TrellValueFunction.h"

// The delay of a crossover channel (function id 21, every channel) in samples at 48 kHz. The
// state block keeps the delays; a change moves the whole delay link group by the edited
// channel's difference, each member within 0..24000, and is sent with OP_XO_SET_DELAY.
class CTrellDelayFunction : public CTrellValueFunction<CTrellDelayFunction, std::int32_t> {
  public:
    static constexpr std::int32_t MAX_DELAY = 24000;

    CTrellDelayFunction();
    CTrellDelayFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t section,
                        std::uint16_t channel);
    using CDSPFunction::operator=;
    CTrellDelayFunction& operator=(const CTrellDelayFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    int Send() override;

    // Sends only when the value changes.
    void SetDelay(std::int32_t samples);
    std::int32_t GetDelay() const { return value_.load(); }

  private:
    // The state's delay of the channel.
    std::int32_t StateValue(const CTrellDeviceState& state) const override;
};

// The align delay of a crossover output (function id 26) in samples, 0..2400, sent with
// OP_XO_ALIGN_DELAY; its link group moves by the edited output's difference.
class CTrellDelayLink : public CTrellValueFunction<CTrellDelayLink, std::uint16_t> {
  public:
    static constexpr std::uint16_t MAX_ALIGN = 2400;

    CTrellDelayLink();
    CTrellDelayLink(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t section,
                    std::uint16_t channel);
    using CDSPFunction::operator=;
    CTrellDelayLink& operator=(const CTrellDelayLink& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    int Send() override;

    // Sends only when the value changes.
    void SetAlignDelay(std::uint16_t samples);
    std::uint16_t GetAlignDelay() const { return value_.load(); }

  private:
    // The state's align delay of the channel.
    std::uint16_t StateValue(const CTrellDeviceState& state) const override;
};
