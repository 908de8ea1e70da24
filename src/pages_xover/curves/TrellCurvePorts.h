#pragma once

#include "graph/CurvePorts.h"

// The crossover's parametric band (CTrellParametricFunction): its form flag travels with the
// other values and picks the peaking design.
class TrellBandPort : public BandPort {
  public:
    void Read(const CDSPFunction& function, BandValues& values) const override;
    void Write(CDSPFunction& function, const BandValues& values) const override;
    void Coefficients(const BandValues& values, SectionCoefficients& b,
                      SectionCoefficients& a) const override;
};

// A crossover output's high- or low-pass filter (CTrellPassFilterFunction, four sections).
class TrellPassFilterPort : public PassFilterPort {
  public:
    void Read(const CDSPFunction& function, PassFilterValues& values) const override;
    void Write(CDSPFunction& function, const PassFilterValues& values) const override;
    void Response(const CDSPFunction& function, ResponseArray& response) const override;
};

// The crossover device's routing and owner locks.
class TrellCurveDevicePort : public CurveDevicePort {
  public:
    std::optional<std::uint32_t> Routing(const CDevice& device) const override;
    bool IsFunctionLocked(const CDevice& device, std::uint16_t id, int channel) const override;
    bool IsQLocked(const CDevice& device) const override;
};

// The crossover's curve ports in one object, owned by whoever builds its response graph.
class TrellCurvePorts {
  public:
    CurvePorts Ports() const { return {band_, passFilter_, device_}; }

  private:
    TrellBandPort band_;
    TrellPassFilterPort passFilter_;
    TrellCurveDevicePort device_;
};
