#pragma once

#include <cstdint>

#include "model/xover/TrellValueFunction.h"

// The gain of a crossover channel (function id 17, every channel) in tenths of a dB,
// -800..150. The state block keeps the gains and sends them together in its gain block; a
// change moves the whole gain link group by the edited channel's difference, each member
// clamped. The state announces the change; the object itself posts nothing when it sends.
class CTrellGainFunction : public CTrellValueFunction<CTrellGainFunction, std::int16_t> {
  public:
    static constexpr std::int16_t MIN_GAIN = -800;
    static constexpr std::int16_t MAX_GAIN = 150;

    CTrellGainFunction();
    CTrellGainFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t section,
                       std::uint16_t channel);
    using CDSPFunction::operator=;
    CTrellGainFunction& operator=(const CTrellGainFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    int Send() override;

    // Sends only when the value changes.
    void SetGain(std::int16_t tenthsDb);
    std::int16_t GetGain() const { return value_.load(); }

  private:
    // The state's gain of the channel.
    std::int16_t StateValue(const CTrellDeviceState& state) const override;
};

// The polarity of a crossover output (function id 27): inverted or not. The state block keeps
// the polarity mask and sends it in its gain block; the whole polarity link group follows.
class CTrellPolarityFunction : public CTrellValueFunction<CTrellPolarityFunction, bool> {
  public:
    CTrellPolarityFunction();
    CTrellPolarityFunction(CSystem* system, CDevice* device, CDSP* owner, std::uint16_t section,
                           std::uint16_t channel);
    using CDSPFunction::operator=;
    CTrellPolarityFunction& operator=(const CTrellPolarityFunction& other) {
        CDSPFunction::operator=(other);
        return *this;
    }

    int Send() override;

    // Sends only when the flag changes.
    void SetInverted(bool inverted);
    bool IsInverted() const { return value_.load(); }

  private:
    // The channel's bit of the state's polarity mask.
    bool StateValue(const CTrellDeviceState& state) const override;
};
