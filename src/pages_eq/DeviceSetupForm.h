#pragma once

#include <array>
#include <string>

#include "bus/NotifyTarget.h"
#include "pages_eq/EQClientForm.h"
#include "pages_eq/SetupLogic.h"

class CEQDeviceState;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QSlider;
class QTimer;

// The equaliser's "Device Setup" page: the trims of the input, output and side-chain stages in
// half-decibel steps with their nominal levels, the microphone's gain, phantom power and ground
// lift, the device's identity, and a once-a-second readout of its communication errors and
// status. GUI thread only.
class CDeviceSetupForm : public CEQClientForm {
  public:
    static constexpr int WIDTH_DU = 332;
    static constexpr int HEIGHT_DU = 227;
    static constexpr int TIMER_MS = 1000;
    // Sliders in the order the page keeps them: each stage's left, then right.
    enum Slider { INPUT_LEFT, INPUT_RIGHT, OUTPUT_LEFT, OUTPUT_RIGHT, SIDE_LEFT, SIDE_RIGHT };
    static constexpr int SLIDERS = 6;
    static constexpr int STAGES = 3;

    explicit CDeviceSetupForm(QWidget* parent = nullptr);
    ~CDeviceSetupForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;
    void SendLevels();
    // The readout's refresh; the page's timer calls it every second.
    void OnTimer();

    QSlider* TrimSlider(int slider) const { return sliders_[static_cast<std::size_t>(slider)]; }
    QLabel* TrimValue(int slider) const { return values_[static_cast<std::size_t>(slider)]; }
    QCheckBox* LinkCheck(int stage) const { return links_[static_cast<std::size_t>(stage)]; }
    QButtonGroup* NominalGroup(int stage) const {
        return nominals_[static_cast<std::size_t>(stage)];
    }
    QButtonGroup* MicGainGroup() const { return micGain_; }
    QCheckBox* PhantomCheck() const { return phantom_; }
    QCheckBox* GroundLiftCheck() const { return groundLift_; }
    QLabel* IdentityLabel() const { return identity_; }
    QLabel* CommErrorLabel() const { return commErrors_; }
    QLabel* StatusLabel() const { return status_; }
    QTimer* Timer() const { return timer_; }

  private:
    void BuildStage(int stage, int left, const char* title);
    void OnSliderMoved(int slider, int position);
    CEQDeviceState* State() const;

    std::array<int, SLIDERS> positions_{};
    std::array<int, STAGES> nominal_{-1, -1, -1};
    std::array<QSlider*, SLIDERS> sliders_{};
    std::array<QLabel*, SLIDERS> values_{};
    std::array<QCheckBox*, STAGES> links_{};
    std::array<QButtonGroup*, STAGES> nominals_{};
    QButtonGroup* micGain_ = nullptr;
    QCheckBox* phantom_ = nullptr;
    QCheckBox* groundLift_ = nullptr;
    QLabel* identity_ = nullptr;
    QLabel* commErrors_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* timer_ = nullptr;
    CNotifyTarget target_;
    bool registered_ = false;
};
