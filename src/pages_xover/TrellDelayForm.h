#pragma once

#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/kit/TrellFamily.h"
#include "pages_xover/TrellClientForm.h"
#include "pages_xover/TrellDelayUnits.h"
#include "pages_xover/TrellViewRegistration.h"

class CFigure;
class CNumEdit;
class CTrellOutputDelayCtrl;
class CTrellStepButtons;
class QButtonGroup;
class QLabel;
class QPushButton;

// The delay page of a crossover processor: the delays of the inputs and the channel and align
// delays of the outputs, each output's total from its input, in the unit the user chooses
// (ms, samples, meters, feet) at the air temperature the user sets. Typed values wait (red)
// until Enter, Tab or the check mark applies them; steps apply at once. The temperature is
// kept in the profile and, with the unit, sent to the device for its front panel. A small
// diagram shows how the inputs reach the outputs. GUI thread only.
class CTrellDelayForm : public CTrellClientForm {
  public:
    static constexpr int INPUTS = TRELL_SLOTS.inputSlots;
    static constexpr int OUTPUTS = TRELL_SLOTS.outputSlots;
    static constexpr std::array<int, INPUTS> INPUT_ROWS = {82, 157, 232, 307};
    enum : int {
        ID_CELSIUS = 1188,
        ID_FAHRENHEIT = 1190,
        ID_APPLY = 1185,
        ID_FIRST_INPUT = 1243,  // to 1246
        ID_FIRST_UNIT = 1239,   // to 1242
    };

    CTrellDelayForm(CSystem* system, QWidget* parent = nullptr);
    ~CTrellDelayForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;
    void OnDeviceStateChanged(WParam wParam, LParam lParam) override;

    // Shows the temperature (held to the page's range) and sends it to the device.
    void SetTemperature(double celsius);
    // A temperature the user set: as SetTemperature, and stored in the profile at once.
    void ChangeTemperature(double celsius);
    void SetUnit(DelayUnit unit);
    // Applies the pending entry (the check mark, Enter, Tab); nothing without one.
    void ApplyPending();
    // Input i's delay in samples: limited, shown and sent.
    void SetInputDelay(int input, std::int64_t samples);

    double Temperature() const { return temperature_; }
    double SpeedOfSoundNow() const { return speed_; }
    DelayUnit Unit() const { return unit_; }
    std::uint32_t InputDelay(int i) const { return inputDelays_.at(static_cast<std::size_t>(i)); }
    bool IsPending() const { return pending_; }
    CNumEdit* CelsiusEdit() const { return celsius_; }
    CNumEdit* FahrenheitEdit() const { return fahrenheit_; }
    CNumEdit* InputEdit(int i) const { return inputEdits_.at(static_cast<std::size_t>(i)); }
    CTrellStepButtons* InputSpin(int i) const {
        return inputSpins_.at(static_cast<std::size_t>(i));
    }
    CTrellStepButtons* CelsiusSpin() const { return celsiusSpin_; }
    CTrellStepButtons* FahrenheitSpin() const { return fahrenheitSpin_; }
    CTrellOutputDelayCtrl* OutputRow(int j) const { return rows_.at(static_cast<std::size_t>(j)); }
    QButtonGroup* Units() const { return units_; }
    QPushButton* ApplyButton() const { return apply_; }
    QLabel* SpeedLabel() const { return speedMs_; }
    QLabel* SpeedFeetLabel() const { return speedFt_; }
    int InputCount() const { return counts_.inputs; }

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void CreateControls();
    void CreateDiagram();  // TrellDelayFormPaint.cpp
    void ShowInputs();
    void ShowInput(int input);
    void ShowTemperatureEdits();
    void OnNumEditChanged(WParam id);
    void ShowOwnEditsPending();
    void OnOutputDelayChanged(int output);
    void SendDelayTemperature();
    std::int64_t TotalOf(int output, std::uint32_t delay, std::uint16_t align) const;
    QPoint EndDotOf(int input) const;
    QPoint FigurePoint(std::size_t figure) const;

    TrellViewRegistration views_;
    bool initialised_ = false;
    DelayUnit unit_ = DelayUnit::Samples;
    double temperature_ = DEFAULT_TEMPERATURE;
    double speed_ = SpeedOfSound(DEFAULT_TEMPERATURE);
    std::array<std::uint32_t, INPUTS> inputDelays_{};
    bool pending_ = false;
    WParam pendingId_ = 0;
    std::uint32_t routing_ = 0x88442211;
    std::array<bool, 2> aes_{};
    ChannelCounts counts_ = TRELL_SLOTS;

    QButtonGroup* units_ = nullptr;
    CNumEdit* celsius_ = nullptr;
    CNumEdit* fahrenheit_ = nullptr;
    CTrellStepButtons* celsiusSpin_ = nullptr;
    CTrellStepButtons* fahrenheitSpin_ = nullptr;
    QLabel* speedMs_ = nullptr;
    QLabel* speedFt_ = nullptr;
    QPushButton* apply_ = nullptr;
    std::array<CNumEdit*, INPUTS> inputEdits_{};
    std::array<CTrellStepButtons*, INPUTS> inputSpins_{};
    std::array<CTrellOutputDelayCtrl*, OUTPUTS> rows_{};
    std::array<QRect, INPUTS> letterBoxes_{};
    std::array<QRect, 2> aesBoxes_{};
    std::vector<std::unique_ptr<CFigure>> figures_;
};
