#pragma once

#include "graph/ValueCurve.h"

// The low-shelving (bass) and high-shelving (treble) curves: one handle at (frequency, gain)
// that drags both; the order changes through the popup menu, whose command the control handles
// by setting the target order and calling RequestGlide.
class CHf_ShelvingGraph : public CHf_ValueCurve<ShelfValues> {
  public:
    void Init() override;
    void Draw(QPainter& painter) override;
    bool OnLButtonDown(unsigned flags, QPoint point) override;
    bool OnRButtonDown(unsigned flags, QPoint point, const CurveCommandSink& window) override;
    bool OnMouseMove(unsigned flags, QPoint point) override;

    QPoint HandlePoint() const;

    static constexpr double kMinFrequency = 20.0;
    static constexpr double kMaxFrequency = 20000.0;
    static constexpr double kMinGain = -40.0;
    static constexpr double kMaxGain = 15.0;

  protected:
    CHf_ShelvingGraph(bool high, QWidget* owner, const GraphMapping* mapping,
                      CHf_GraphEngine* engine);

  private:
    void ReadParams(const CDSPFunction& function, Targets& values) const override;
    void WriteParams(CDSPFunction& function, const Targets& values) const override;
    void Recompute(const CDSPFunction& function) override;

    const bool high_;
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
