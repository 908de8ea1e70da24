#pragma once

#include "model/FilterDesign.h"

class CDSPFunction;

// A parametric band's values as its curve edits them. The form flag is the crossover's peaking
// form; a family without one reads 0 and never writes it.
struct BandValues {
    double frequency;
    double gain;
    double q;
    int formFlag;
    bool operator==(const BandValues&) const = default;
};

// What a parametric band's curve needs of the function it is bound to. Each family implements
// it once for its own band class; the curve never names a model class. Read and Write throw
// CorvanixError for a function of another kind (a caller's fault). Called on the curve
// engine's thread and the GUI thread.
class BandPort {
  public:
    virtual ~BandPort() = default;
    virtual void Read(const CDSPFunction& function, BandValues& values) const = 0;
    virtual void Write(CDSPFunction& function, const BandValues& values) const = 0;
    // The band's biquad for the values, by the family's own peaking design.
    virtual void Coefficients(const BandValues& values, SectionCoefficients& b,
                              SectionCoefficients& a) const = 0;
};
