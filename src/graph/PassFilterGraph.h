#pragma once

#include "graph/Graph.h"

class CDSPFunction;

// The high-pass and low-pass curves, of the equaliser (two sections: CHf_HPGraph, CHf_LPGraph)
// and of a crossover output (four sections: CHf_TrellHPGraph, CHf_TrellLPGraph). The handle
// sits at (cut-off, -3 dB) and drags only the frequency; type and slope change through the
// popup menu, whose command the control handles by setting the targets and calling
// RequestGlide.
class CHf_PassFilterGraph : public CHf_Graph {
  public:
    struct Targets {
        int slope;
        int type;
        double frequency;
        bool operator==(const Targets&) const = default;
    };

    void Init() override;
    void Draw(QPainter& painter) override;
    bool OnLButtonDown(unsigned flags, QPoint point) override;
    bool OnRButtonDown(unsigned flags, QPoint point, const CurveCommandSink& window) override;
    bool OnMouseMove(unsigned flags, QPoint point) override;
    void Glide() override;
    void Update() override;

    Targets GetTargets() const;
    void SetTargets(const Targets& targets);
    QPoint HandlePoint() const;
    double MinFrequency() const { return high_ ? 30.0 : 150.0; }
    double MaxFrequency() const { return high_ ? 3840.0 : 19200.0; }

  protected:
    CHf_PassFilterGraph(bool high, bool crossover, QWidget* owner, const GraphMapping* mapping,
                        CHf_GraphEngine* engine);

  private:
    void ReadParams(const CDSPFunction& function, Targets& values) const;
    void WriteParams(CDSPFunction& function, const Targets& values) const;
    void Recompute(const CDSPFunction& function);

    const bool high_;
    const bool crossover_;
    Targets targets_;
};

class CHf_HPGraph : public CHf_PassFilterGraph {
  public:
    CHf_HPGraph(QWidget* owner, const GraphMapping* mapping, CHf_GraphEngine* engine)
        : CHf_PassFilterGraph(true, false, owner, mapping, engine) {}
};

class CHf_LPGraph : public CHf_PassFilterGraph {
  public:
    CHf_LPGraph(QWidget* owner, const GraphMapping* mapping, CHf_GraphEngine* engine)
        : CHf_PassFilterGraph(false, false, owner, mapping, engine) {}
};

// Start with the handle hidden; the crossover control shows it, and even then no handle is
// drawn.
class CHf_TrellHPGraph : public CHf_PassFilterGraph {
  public:
    CHf_TrellHPGraph(QWidget* owner, const GraphMapping* mapping, CHf_GraphEngine* engine)
        : CHf_PassFilterGraph(true, true, owner, mapping, engine) {}
};

class CHf_TrellLPGraph : public CHf_PassFilterGraph {
  public:
    CHf_TrellLPGraph(QWidget* owner, const GraphMapping* mapping, CHf_GraphEngine* engine)
        : CHf_PassFilterGraph(false, true, owner, mapping, engine) {}
};
