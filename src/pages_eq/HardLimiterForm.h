/*
 * Declares the limiter page, whose up-down controls are the source of the values sent while
 * sliders and texts follow or feed them. Loading, sending and live data are separate entry points
 * that share the widgets and the stored channel mode.
 */
#pragma once

#include "pages_eq/EQLiveForm.h"

class CHardLimiterFunction;
class CSegmentMeter;
class CUpDownCtrl;
class MemBlock;
class QCheckBox;
class QLabel;
class QSlider;

// The "System Limiter" page: threshold, release and on/off of the selected channel's system
// limiter, with its live level meter. GUI thread only.
class CHardLimiterFrom final : public CEQLiveForm {
  public:
    // Page size in dialog units; the constructor converts it with DialogRect.
    static constexpr int WIDTH_DU = 192;
    static constexpr int HEIGHT_DU = 136;

    explicit CHardLimiterFrom(QWidget* parent = nullptr);
    ~CHardLimiterFrom() override;
    void LoadFromDevice() override;
    // Run by each slider or up-down change. It takes its values from the up-downs, so set those
    // first.
    void SendToDevice();
    void OnLiveData(const MemBlock& reply) override;

    // The accessors lend pointers to widgets the page owns; they end with the page.
    QSlider* ThresholdSlider() const { return thresholdSlider_; }
    QSlider* ReleaseSlider() const { return releaseSlider_; }
    CUpDownCtrl* ThresholdUpDown() const { return thresholdUpDown_; }
    CUpDownCtrl* ReleaseUpDown() const { return releaseUpDown_; }
    QLabel* ThresholdText() const { return thresholdText_; }
    QLabel* ReleaseText() const { return releaseText_; }
    QCheckBox* OnCheck() const { return on_; }
    CSegmentMeter* Meter() const { return meter_; }

  private:
    CHardLimiterFunction* Function() const;
    void ShowTexts();

    CSegmentMeter* meter_ = nullptr;
    // Written by LoadFromDevice and read by OnLiveData, so it is 0 until a load succeeds.
    int channelMode_ = 0;
    QSlider* thresholdSlider_ = nullptr;
    QSlider* releaseSlider_ = nullptr;
    CUpDownCtrl* thresholdUpDown_ = nullptr;
    CUpDownCtrl* releaseUpDown_ = nullptr;
    QCheckBox* on_ = nullptr;
    QLabel* thresholdText_ = nullptr;
    QLabel* releaseText_ = nullptr;
};
