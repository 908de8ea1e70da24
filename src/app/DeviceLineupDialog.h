#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "bus/BusConstants.h"
#include "bus/NotifyTarget.h"
#include "platform/qt/MessageWindow.h"

class CSystem;
class QLabel;
class QProgressBar;
class QPushButton;

// "Device Line-up": the user presses a button on the front of each processor in the order in
// which the overview shall show them; each press arrives as a selection. Once every present
// device is taken the slots are re-seated in that order and the dialog closes; Cancel applies
// nothing and selects again the device that was active before. GUI thread only.
//
// The caller makes the dialog, gives it the system, then runs it modally.
class CDeviceLineupDialog : public MessageWindow<QDialog> {
  public:
    static constexpr const char* INSTRUCTIONS =
        "Press a button on the front of each device in the order you want the devices to "
        "appear in the device overview pannel.";

    explicit CDeviceLineupDialog(QWidget* parent = nullptr);
    ~CDeviceLineupDialog() override;

    void SetSystem(CSystem* system);

    int HandledCount() const { return count_; }
    const std::array<std::uint16_t, MAX_DEVICES>& Order() const { return order_; }
    QProgressBar* Progress() const { return progress_; }
    QLabel* Counter() const { return counter_; }
    QPushButton* CancelButton() const { return cancel_; }

    // Cancel, Escape and the close box: the order is not applied.
    void reject() override;

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    void showEvent(QShowEvent* event) override;

  private:
    void OnInitDialog();
    LResult OnActiveDeviceChanged(WParam index);
    void ShowCount();

    int count_ = 0;
    CSystem* system_ = nullptr;
    QProgressBar* progress_ = nullptr;  // control 1080
    std::array<std::uint16_t, MAX_DEVICES> order_{};
    CNotifyTarget target_;
    int previous_ = -1;          // the device active when the dialog opened, -1 for none
    QLabel* counter_ = nullptr;  // control 1122
    QPushButton* cancel_ = nullptr;
    bool initialised_ = false;
};
