#pragma once

#include "graph/PassFilterPort.h"
#include "graph/ValueCurve.h"

class CDSPFunction;

// The high-pass and low-pass curves, of the equaliser (two sections: CHf_HPGraph, CHf_LPGraph)
// and of a crossover output (four sections: CHf_TrellHPGraph, CHf_TrellLPGraph), read, written
// and evaluated through the family's pass-filter port. The handle
// sits at (cut-off, -3 dB) and drags only the frequency; type and slope change through the
// popup menu, whose command the control handles by setting the targets and calling
// RequestGlide.
class CHf_PassFilterGraph : public CHf_ValueCurve<PassFilterValues> {
  public:
    void Init() override;
    void Draw(QPainter& painter) override;
    bool OnLButtonDown(unsigned flags, QPoint point) override;
    bool OnRButtonDown(unsigned flags, QPoint point, const CurveCommandSink& window) override;
    bool OnMouseMove(unsigned flags, QPoint point) override;

    QPoint HandlePoint() const;
    double MinFrequency() const { return high_ ? 30.0 : 150.0; }
    double MaxFrequency() const { return high_ ? 3840.0 : 19200.0; }

  protected:
    // The port outlives the curve.
    CHf_PassFilterGraph(bool high, bool crossover, const PassFilterPort& port, QWidget* owner,
                        const GraphMapping* mapping, CHf_GraphEngine* engine);

  private:
    void ReadParams(const CDSPFunction& function, Targets& values) const override;
    void WriteParams(CDSPFunction& function, const Targets& values) const override;
    void Recompute(const CDSPFunction& function) override;

    const bool high_;
    const bool crossover_;
    const PassFilterPort& port_;
};

class CHf_HPGraph : public CHf_PassFilterGraph {
  public:
    CHf_HPGraph(const PassFilterPort& port, QWidget* owner, const GraphMapping* mapping,
                CHf_GraphEngine* engine)
        : CHf_PassFilterGraph(true, false, port, owner, mapping, engine) {}
};

class CHf_LPGraph : public CHf_PassFilterGraph {
  public:
    CHf_LPGraph(const PassFilterPort& port, QWidget* owner, const GraphMapping* mapping,
                CHf_GraphEngine* engine)
        : CHf_PassFilterGraph(false, false, port, owner, mapping, engine) {}
};

// Start with the handle hidden; the crossover control shows it, and even then no handle is
// drawn.
class CHf_TrellHPGraph : public CHf_PassFilterGraph {
  public:
    CHf_TrellHPGraph(const PassFilterPort& port, QWidget* owner, const GraphMapping* mapping,
                     CHf_GraphEngine* engine)
        : CHf_PassFilterGraph(true, true, port, owner, mapping, engine) {}
};

class CHf_TrellLPGraph : public CHf_PassFilterGraph {
  public:
    CHf_TrellLPGraph(const PassFilterPort& port, QWidget* owner, const GraphMapping* mapping,
                     CHf_GraphEngine* engine)
        : CHf_PassFilterGraph(false, true, port, owner, mapping, engine) {}
};
