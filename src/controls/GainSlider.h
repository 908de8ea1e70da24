#pragma once

#include <memory>

#include "controls/FaderBase.h"
#include "controls/GainLink.h"
#include "platform/CoalescingWorker.h"

// The equaliser block diagram's level control: -80 to +10 dB on a linear scale (1.6 pixels
// per dB). It writes the gain itself through a sender thread, which merges changes made
// faster than a send, keeps an undo record per press, and follows the device when the page
// hands it the device's gain changes (OnGainChanged). No message goes to the parent.
//
// Threads: the widget lives on the GUI thread; the sender thread only takes the latest
// (edit, value) pair and sends it. The destructor joins the thread before
// anything it can reach is freed.
class CGainSlider : public CFaderBase {
    Q_OBJECT

  public:
    explicit CGainSlider(QWidget* parent = nullptr);
    ~CGainSlider() override;

    // Keeps the link, takes the device's gain as the value (0 dB without one) and starts the
    // sender thread. Called once.
    void Initialize(std::shared_ptr<GainLink> link);
    // Rounds to 0.1 dB, stores and repaints.
    void SetValue(double v);
    int ValueToY(double v) const { return GainSliderValueToY(v, Maximum()); }
    // The page calls it on UWM_GAIN_CHANGED and UWM_ACTIVE_DEVICE_CHANGED: shows the device's
    // gain unless a change of the user's is still to be sent or being sent. Returns 0.
    long OnGainChanged();
    // Whether a change of the user's is waiting for the sender or being sent.
    bool IsBusy() const;

  protected:
    int ValueToRow(double v) const override { return ValueToY(v); }
    double DragValue(QPoint press, QPoint now) const override;
    void StoreUserValue(double v) override { SetValue(v); }
    void Report() override;
    void OnPartPressed() override;
    void OnPartReleased() override;
    void DrawReadout(QPainter& painter, const FaderReadout& readout) override;

  private:
    std::shared_ptr<GainLink> link_;
    // The edit of the current press; kept until the next press so that a double-click snap
    // goes to the same device.
    std::shared_ptr<GainEdit> edit_;
    bool undoPending_ = false;
    double dragStartValue_ = 0.0;

    CoalescingWorker sender_;
};
