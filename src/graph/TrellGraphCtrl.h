#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graph/CurvePorts.h"
#include "graph/GraphCtrlBase.h"

class CHf_EQGraph;

// The response graph of the active crossover processor: a group of curves for each of its
// twelve channels, of which the selected channel's is shown and edited. For an output fed by
// a single input it also draws, in dark grey, the overall response of every output that input
// feeds. Curves of functions the owner locks forbid show no handle.
class CTrellGraphCtrl : public CGraphCtrlBase {
  public:
    static constexpr int CHANNELS = 12;
    static constexpr int INPUTS = 4;
    static constexpr int INPUT_CURVES = 11;   // graphic EQ, 8 bands, bass, treble
    static constexpr int OUTPUT_CURVES = 12;  // high-pass, low-pass, 8 bands, bass, treble
    static constexpr std::uint16_t NO_CHANNEL = 0xFFFF;

    // The crossover's curve ports, which outlive the control.
    explicit CTrellGraphCtrl(const CurvePorts& ports, QWidget* parent = nullptr);
    ~CTrellGraphCtrl() override;

    void OnCommand(int id) override;
    // The Q of the selected input's graphic equaliser; 3.0 with an output or none selected.
    double GetGraphicEQQ() const override;
    // Whether an input (which has a graphic equaliser) is selected.
    bool EditsGraphicEQ() const override { return IsInputSelected(); }
    // Sets and glides the selected input's graphic-equaliser Q; nothing on an output.
    void SetGraphicEQQ(double q) override;

    const std::vector<CHf_Graph*>& ChannelCurves(int channel) const {
        return channels_.at(static_cast<std::size_t>(channel));
    }
    std::uint16_t GetSelectedChannel() const { return selected_; }
    std::uint32_t GetRouting() const { return routing_; }
    CHf_Graph* GetContextCurve() const { return context_; }
    // The outputs whose overall responses the next paint draws in grey.
    std::vector<int> GreyOutputs() const;

  protected:
    void CreateCurves() override;
    std::vector<CHf_Graph*> MouseCurves() const override;
    // Without a selected channel neither the plot nor "Flat" takes a press.
    bool TakesLeftPress() const override { return selected_ < CHANNELS; }
    // Nor does it follow the cursor: the readout keeps what it showed.
    bool FollowsCursor() const override { return selected_ < CHANNELS; }
    CHf_EQGraph* FlatCurve() const override;
    void DrawCurves(QPainter& painter) override;
    void BindCurves(std::uint16_t index, unsigned channel) override;
    void OnNoActiveDevice() override;
    void OnCurveMenuOpened(CHf_Graph* curve) override { context_ = curve; }
    void OnCurvesReleased() override { selected_ = NO_CHANNEL; }
    LResult OnOtherMessage(const PostedMessage& message) override;

  private:
    void ReadRouting();
    // The curve at `position` of each channel group that has one (inputs and outputs keep
    // their curves at different positions), in channel order.
    void UpdateBoundAt(int inputPosition, int outputPosition, LParam function);
    bool IsInputSelected() const { return selected_ < INPUTS; }

    const CurvePorts ports_;
    std::array<std::vector<CHf_Graph*>, CHANNELS> channels_;
    std::uint16_t selected_ = NO_CHANNEL;
    CHf_Graph* context_ = nullptr;
    std::uint32_t routing_ = 0;
};
