#pragma once

#include <array>
#include <cstdint>

#include "bus/NotifyTarget.h"
#include "pages_eq/EQClientForm.h"

class CNumEdit;
class CUpDownCtrl;
class Profile;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

// The "Delay" page: the selected channel's delay, held in samples at 48 kHz and shown in
// milliseconds, metres and feet at the speed of sound of an air temperature that the registry
// keeps. Typed values wait for an apply (the button, Enter, or leaving the edit). GUI thread
// only.
class CDelayForm : public CEQClientForm {
  public:
    static constexpr int WIDTH_DU = 247;
    static constexpr int HEIGHT_DU = 130;
    // Control ids of the edits, as their change reports name them.
    static constexpr int ID_MS = 1180;
    static constexpr int ID_METRES = 1182;
    static constexpr int ID_FEET = 1186;
    static constexpr int ID_CELSIUS = 1188;
    static constexpr int ID_FAHRENHEIT = 1190;

    // Reads the temperature from the profile, which outlives the page.
    CDelayForm(QWidget* parent, Profile* profile);
    ~CDelayForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;
    void OnDeviceStateChanged(WParam wParam, LParam lParam) override;

    void ShowDelay(std::uint32_t samples);
    void SetTemperature(double celsius, bool redisplay);
    // A temperature the user set: shown, and stored in the profile at once.
    void ChangeTemperature(double celsius);
    void SendDelay();
    void Apply();

    std::uint32_t Samples() const { return samples_; }
    double Temperature() const { return temperature_; }
    double Speed() const { return speed_; }
    bool IsPending() const { return pending_; }

    CNumEdit* MsEdit() const { return edits_[0]; }
    CNumEdit* MetresEdit() const { return edits_[1]; }
    CNumEdit* FeetEdit() const { return edits_[2]; }
    CNumEdit* CelsiusEdit() const { return edits_[3]; }
    CNumEdit* FahrenheitEdit() const { return edits_[4]; }
    CUpDownCtrl* FineUpDown(int i) const { return fine_[static_cast<std::size_t>(i)]; }
    CUpDownCtrl* CelsiusUpDown() const { return celsiusUpDown_; }
    CUpDownCtrl* FahrenheitUpDown() const { return fahrenheitUpDown_; }
    QSlider* Slider() const { return slider_; }
    QCheckBox* OnCheck() const { return on_; }
    QPushButton* ApplyButton() const { return apply_; }
    QLabel* SpeedText() const { return speedText_; }
    QLabel* SpeedFeetText() const { return speedFeetText_; }

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void OnEditChanged(int id);
    void OnFineStep(int position);
    void PaintEdits();
    // The profile's temperature in tenths, the page's default when it holds none.
    int StoredTenths() const;

    Profile* profile_;
    std::array<CUpDownCtrl*, 3> fine_{};  // ms, metres, feet
    CUpDownCtrl* celsiusUpDown_ = nullptr;
    CUpDownCtrl* fahrenheitUpDown_ = nullptr;
    QSlider* slider_ = nullptr;
    QCheckBox* on_ = nullptr;
    std::array<CNumEdit*, 5> edits_{};  // ms, metres, feet, degC, degF
    QPushButton* apply_ = nullptr;
    QLabel* speedText_ = nullptr;
    QLabel* speedFeetText_ = nullptr;
    std::uint32_t samples_ = 0;
    bool pending_ = false;
    int pendingId_ = 0;
    double speed_ = 0.0;
    double temperature_ = 0.0;
    int storedTenths_ = 0;  // what the profile held when last read or written here
    CNotifyTarget target_;
    bool registered_ = false;
};
