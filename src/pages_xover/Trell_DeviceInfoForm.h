#pragma once

#include "pages_xover/TrellClientForm.h"
#include "pages_xover/TrellViewRegistration.h"

class QLabel;

// The information page of the active crossover processor, in the main window's "Device Info"
// floater: serial number, firmware versions and battery, and, refreshed every second, the bus
// error count and the status word. GUI thread only.
class CTrell_DeviceInfoForm : public CTrellClientForm {
  public:
    static constexpr int TIMER_MS = 1000;

    explicit CTrell_DeviceInfoForm(QWidget* parent = nullptr);
    ~CTrell_DeviceInfoForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;
    // The one-second refresh of the error count and the status word.
    void OnTimer();

    QLabel* IdentityLabel() const { return identity_; }
    QLabel* ErrorLabel() const { return errors_; }
    QLabel* StatusLabel() const { return status_; }

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    TrellViewRegistration views_;
    int timerId_ = 0;
    QLabel* identity_ = nullptr;
    QLabel* errors_ = nullptr;
    QLabel* status_ = nullptr;
};
