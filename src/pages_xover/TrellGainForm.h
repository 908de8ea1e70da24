#pragma once

#include <QFont>
#include <array>

#include "app/TrellFamily.h"
#include "bus/NotifyTarget.h"
#include "pages_xover/TrellClientForm.h"
#include "pages_xover/TrellDeviceWatch.h"

class CTrellGainStrip;
class MemBlock;

// The gain page of the active crossover processor, in the block diagram's "Gain" floater: a
// strip per channel of the model (inputs on the left, outputs after them) with gain, polarity,
// mute, link colour and a live meter. The floater narrows to the model's strips. GUI thread
// only.
class CTrellGainForm : public CTrellClientForm {
  public:
    static constexpr int STRIPS = TRELL_SLOTS.Slots();

    explicit CTrellGainForm(QWidget* parent = nullptr);
    ~CTrellGainForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;
    void OnDeviceStateChanged(WParam wParam, LParam lParam) override;

    // Channel 0-11: inputs A-D, then outputs 1-8.
    CTrellGainStrip* Strip(int channel) const {
        return strips_.at(static_cast<std::size_t>(channel));
    }
    int InputCount() const { return inputs_; }
    int OutputCount() const { return outputs_; }
    std::uint16_t WatchedDevice() const { return watch_.Slot(); }

  protected:
    LResult OnMessage(const PostedMessage& message) override;

  private:
    void ApplyLayout(int inputs, int outputs);
    void ResetStrips();
    void OnLiveData(const MemBlock* reply);
    void OnFaderChanged(int channel, LParam tenths);
    void OnPolarityToggled(int channel);
    void OnMuteToggled(int channel, bool muted);
    void OnDeviceStatusChanged();

    CNotifyTarget target_;
    bool registered_ = false;
    TrellDeviceWatch watch_;
    QFont font_;
    std::array<CTrellGainStrip*, STRIPS> strips_{};
    int inputs_ = TRELL_SLOTS.inputSlots;
    int outputs_ = TRELL_SLOTS.outputSlots;
};
