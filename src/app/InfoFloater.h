#pragma once

#include <QString>

#include "app/kit/FormPage.h"
#include "bus/NotifyTarget.h"

class CSystem;
class QLabel;

// The page of the "No Devices Found" floater: why no device is shown. It shows its floater
// while the device manager holds no device and the port is not lent to the controller
// download, and hides it otherwise.
class CInfoFloater : public FormPage {
  public:
    static constexpr const char* PORT_FAILED_TEXT =
        " failed to open,\nselect another serial port under the Corvanix menu.";
    static constexpr const char* NO_DEVICE_TEXT =
        "No device found!\nSerial port is ok, check the following :\n\n"
        "1) is your device powered on? check the power-led on the front of your device\n"
        "2) if the com-led is not lit, check the following :\n"
        "  a) do you have a serial cable connected ?\n"
        "  b) is your device operating in 'serial' or in 'midi' mode? \n"
        "     you can check the operating mode using the 'info' button\n"
        "     on the front of your device. To switch between 'serial' or 'midi' mode,\n"
        "     perform the following steps :\n"
        "        - turn off the device\n"
        "        - press & hold the 'info' button on the front of your device\n"
        "        - turn on the device while still holding the 'info' button, \n"
        "          until you see the message appear : \n"
        "          'switched to serial mode' \n"
        "       or 'switched to midi mode'\n"
        "  c) did you select the correct 'COM-port'?\n"
        "     you can select a different 'COM-port' in the 'Corvanix' menu.\n"
        "  d) do you have the correct serial cable? \n"
        "    (refer to the user manual for a description of the cable connections)";

    static constexpr int TEXT_HEIGHT = 11;

    explicit CInfoFloater(QWidget* parent = nullptr);
    ~CInfoFloater() override;

    void OnInitialUpdate() override;
    QString Text() const { return text_; }
    // Recomputes the text and shows the floater while there is no device and the window it
    // belongs to is on screen, hides it otherwise.
    // A port that opens or fails has no message of its own: whoever changes it calls this.
    void Refresh();

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    // The text follows the port on every repaint.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void UpdateText();

    QString text_;
    CSystem* system_ = nullptr;
    CNotifyTarget target_;
    QLabel* label_;  // control 1168
};
