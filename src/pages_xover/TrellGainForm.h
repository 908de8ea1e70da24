#pragma once

#include <array>

#include "app/kit/TrellFamily.h"
#include "pages_xover/TrellStripForm.h"

class CTrellGainStrip;

// The gain page of the active crossover processor, in the block diagram's "Gain" floater: a
// strip per channel of the model (inputs on the left, outputs after them) with gain, polarity,
// mute, link colour and a live meter. The floater narrows to the model's strips. GUI thread
// only.
class CTrellGainForm final : public CTrellStripForm {
  public:
    static constexpr int STRIPS = TRELL_SLOTS.Slots();

    explicit CTrellGainForm(QWidget* parent = nullptr);
    ~CTrellGainForm() override;

    // Channel 0-11: inputs A-D, then outputs 1-8.
    CTrellGainStrip* Strip(int channel) const {
        return strips_.at(static_cast<std::size_t>(channel));
    }
    int InputCount() const { return inputs_; }
    int OutputCount() const { return outputs_; }

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    std::optional<Channel> StripChannel(int channel) const override;
    void ResetStrips() override;
    void ShowDevice(CTrellDevice& device) override;
    void ShowLiveData(const MemBlock& reply) override;
    void ShowMute(int channel, bool muted) override;

  private:
    void ApplyLayout(int inputs, int outputs);
    void OnFaderChanged(int channel, LParam tenths);
    void OnPolarityToggled(int channel);

    std::array<CTrellGainStrip*, STRIPS> strips_{};
    int inputs_ = TRELL_SLOTS.inputSlots;
    int outputs_ = TRELL_SLOTS.outputSlots;
};
