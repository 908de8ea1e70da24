#pragma once

#include <cstdint>

#include "graph/BandPort.h"
#include "graph/ValueCurve.h"

// A parametric band's curve: the equaliser's CHf_ParGraph and the crossover's
// CHf_TrellParGraph (whose band also carries a form flag the curve passes back unchanged). The
// family's band port reads, writes and designs the band. A centre handle drags frequency and
// gain; two width handles, 160 / Q pixels either side, set Q. The crossover's curve draws its
// handles only while they are visible.
class CHf_ParGraphBase : public CHf_ValueCurve<BandValues> {
  public:
    static constexpr double kMinFrequency = 20.0;
    static constexpr double kMaxFrequency = 19108.5;
    static constexpr double kMinGain = -40.0;
    static constexpr double kMaxGain = 15.0;
    // Width handles sit kWidthPixels / Q pixels from the centre; at least kMinWidth away.
    static constexpr double kWidthPixels = 160.0;
    static constexpr int kMinWidth = 5;

    void Init() override;
    void Draw(QPainter& painter) override;
    bool OnLButtonDown(unsigned flags, QPoint point) override;
    bool OnRButtonDown(unsigned flags, QPoint point, const CurveCommandSink& window) override;
    bool OnMouseMove(unsigned flags, QPoint point) override;
    bool HitTest(unsigned flags, QPoint point) override;
    std::string GetLabel() const override;

    QPoint CentrePoint() const;
    // The width handles' distance from the centre as drawn (rounded) and as hit (truncated);
    // 0 for a Q that is not positive and finite.
    int DrawnWidth() const;
    int HitWidth() const;
    // Which handle a drag holds: 0 centre, 1 right, 2 left.
    int GetHitHandle() const { return hitHandle_; }
    // Called when the centre handle is right-clicked: a parametric band has no menu.
    void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

  protected:
    // The port outlives the curve.
    CHf_ParGraphBase(bool crossover, std::uint16_t band, const BandPort& port, QWidget* owner,
                     const GraphMapping* mapping, CHf_GraphEngine* engine);

  private:
    void ReadParams(const CDSPFunction& function, Targets& values) const override;
    void WriteParams(CDSPFunction& function, const Targets& values) const override;
    void Recompute(const CDSPFunction& function) override;
    // Which handle the point hits: 0, 1, 2, or -1.
    int HandleAt(QPoint point) const;

    const bool crossover_;
    const std::uint16_t band_;
    const BandPort& port_;
    int hitHandle_ = 0;
    std::function<void()> beep_;
};

class CHf_ParGraph : public CHf_ParGraphBase {
  public:
    CHf_ParGraph(std::uint16_t band, const BandPort& port, QWidget* owner,
                 const GraphMapping* mapping, CHf_GraphEngine* engine)
        : CHf_ParGraphBase(false, band, port, owner, mapping, engine) {}
};

class CHf_TrellParGraph : public CHf_ParGraphBase {
  public:
    CHf_TrellParGraph(std::uint16_t band, const BandPort& port, QWidget* owner,
                      const GraphMapping* mapping, CHf_GraphEngine* engine)
        : CHf_ParGraphBase(true, band, port, owner, mapping, engine) {}
};
