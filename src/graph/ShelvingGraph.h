#pragma once

#include "graph/Graph.h"

class CShelvingFunction;

// The low-shelving (bass) and high-shelving (treble) curves: one handle at (frequency, gain)
// that drags both; the order changes through the popup menu, whose command the control handles
// by setting the target order and calling RequestGlide.
class CHf_ShelvingGraph : public CHf_Graph {
  public:
    struct Targets {
        double frequency;
        double gain;
        int order;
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
    // Menu commands write the targets, then ask for a glide.
    void SetTargets(const Targets& targets);
    QPoint HandlePoint() const;

    static constexpr double kMinFrequency = 20.0;
    static constexpr double kMaxFrequency = 20000.0;
    static constexpr double kMinGain = -40.0;
    static constexpr double kMaxGain = 15.0;

  protected:
    CHf_ShelvingGraph(bool high, QWidget* owner, const GraphMapping* mapping,
                      CHf_GraphEngine* engine);

  private:
    CShelvingFunction& Shelf() const;
    void Recompute(const CShelvingFunction& shelf);

    const bool high_;
    Targets targets_;
};

class CHf_BassGraph : public CHf_ShelvingGraph {
  public:
    CHf_BassGraph(QWidget* owner, const GraphMapping* mapping, CHf_GraphEngine* engine)
        : CHf_ShelvingGraph(false, owner, mapping, engine) {}
};

class CHf_TrebleGraph : public CHf_ShelvingGraph {
  public:
    CHf_TrebleGraph(QWidget* owner, const GraphMapping* mapping, CHf_GraphEngine* engine)
        : CHf_ShelvingGraph(true, owner, mapping, engine) {}
};
