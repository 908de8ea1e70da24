#pragma once

#include <QFont>
#include <array>

#include "app/TrellFamily.h"
#include "bus/NotifyTarget.h"
#include "pages_xover/TrellClientForm.h"
#include "pages_xover/TrellDeviceWatch.h"
#include "pages_xover/TrellGainLogic.h"

class CTrellLimiterStrip;
class MemBlock;

// The limiter page of the active crossover processor, in the block diagram's "Limiter"
// floater: a strip per output of the model with its limiter, mute, link colour, live level
// relative to the threshold, gain reduction and lamps. The floater narrows to the model's
// outputs. GUI thread only.
class CTrellLimiterForm : public CTrellClientForm {
  public:
    static constexpr int FIRST = TRELL_SLOTS.inputSlots;  // channel of output 1
    static constexpr int STRIPS = TRELL_SLOTS.outputSlots;

    explicit CTrellLimiterForm(QWidget* parent = nullptr);
    ~CTrellLimiterForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;
    void OnDeviceStateChanged(WParam wParam, LParam lParam) override;

    // Channel 4-11: outputs 1-8.
    CTrellLimiterStrip* Strip(int channel) const {
        return strips_.at(static_cast<std::size_t>(channel - FIRST));
    }
    std::uint16_t WatchedDevice() const { return watch_.Slot(); }

  protected:
    LResult OnMessage(const PostedMessage& message) override;

  private:
    void ResetStrips();
    void OnLiveData(const MemBlock* reply);
    void OnLimiterChanged(int channel, const LimiterRecord* record);
    void OnMuteToggled(int channel, bool muted);
    void OnDeviceStatusChanged();

    CNotifyTarget target_;
    bool registered_ = false;
    TrellDeviceWatch watch_;
    QFont font_;
    std::array<CTrellLimiterStrip*, STRIPS> strips_{};
};
