#pragma once

#include <array>

#include "graph/CurvePorts.h"
#include "graph/GraphCtrlBase.h"

class CHf_BassGraph;
class CHf_EQGraph;
class CHf_HPGraph;
class CHf_LPGraph;
class CHf_ParGraph;
class CHf_TrebleGraph;

// The response graph of the active equaliser processor: one curve for each filter block of
// the device's current channel, their overall response in white, the "General" popup on a
// right click away from every handle and the "Flat" button.
class CEQGraphCtrl : public CGraphCtrlBase {
  public:
    static constexpr int PARAMETRIC_BANDS = 10;

    // The equaliser's curve ports, which outlive the control.
    explicit CEQGraphCtrl(const CurvePorts& ports, QWidget* parent = nullptr);
    ~CEQGraphCtrl() override;

    void OnCommand(int id) override;
    // The graphic-equaliser curve's Q; setting it sets the function's and repaints.
    double GetGraphicEQQ() const override;
    bool EditsGraphicEQ() const override { return true; }
    void SetGraphicEQQ(double q) override;

    // The curves by role (owned by the control).
    CHf_EQGraph* GraphicEQCurve() const { return eq_; }
    CHf_ParGraph* ParametricCurve(int band) const {
        return parametric_.at(static_cast<std::size_t>(band));
    }
    CHf_HPGraph* HighPassCurve() const { return highPass_; }
    CHf_LPGraph* LowPassCurve() const { return lowPass_; }
    CHf_BassGraph* BassCurve() const { return bass_; }
    CHf_TrebleGraph* TrebleCurve() const { return treble_; }
    // The "General" popup as it would open now.
    MenuEntries CurrentGeneralMenu() const;

  protected:
    void CreateCurves() override;
    std::vector<CHf_Graph*> MouseCurves() const override;
    CHf_EQGraph* FlatCurve() const override { return eq_; }
    void DrawCurves(QPainter& painter) override;
    void BindCurves(std::uint16_t index, unsigned channel) override;
    void OnPlotMenu(QPoint point) override;
    LResult OnOtherMessage(const PostedMessage& message) override;

  private:
    bool OnPassFilterCommand(int id);
    bool OnShelvingCommand(int id);

    const CurvePorts ports_;
    CHf_EQGraph* eq_ = nullptr;
    std::array<CHf_ParGraph*, PARAMETRIC_BANDS> parametric_{};
    CHf_HPGraph* highPass_ = nullptr;
    CHf_LPGraph* lowPass_ = nullptr;
    CHf_BassGraph* bass_ = nullptr;
    CHf_TrebleGraph* treble_ = nullptr;
};
