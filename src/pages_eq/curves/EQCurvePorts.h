#pragma once

#include "graph/CurvePorts.h"

// The equaliser's parametric band (CParametricFunction): it has no form flag, which reads 0.
class EQBandPort : public BandPort {
  public:
    void Read(const CDSPFunction& function, BandValues& values) const override;
    void Write(CDSPFunction& function, const BandValues& values) const override;
    void Coefficients(const BandValues& values, SectionCoefficients& b,
                      SectionCoefficients& a) const override;
};

// The equaliser's high- or low-pass filter (CPassFilterFunction, two sections).
class EQPassFilterPort : public PassFilterPort {
  public:
    void Read(const CDSPFunction& function, PassFilterValues& values) const override;
    void Write(CDSPFunction& function, const PassFilterValues& values) const override;
    void Response(const CDSPFunction& function, ResponseArray& response) const override;
};

// The equaliser's curve ports in one object, owned by whoever builds its response graph. Its
// device has neither routing nor owner locks.
class EQCurvePorts {
  public:
    CurvePorts Ports() const { return {band_, passFilter_, device_}; }

  private:
    EQBandPort band_;
    EQPassFilterPort passFilter_;
    CurveDevicePort device_;
};
