#pragma once

#include <array>

#include "app/kit/TrellFamily.h"
#include "pages_xover/TrellGainLogic.h"
#include "pages_xover/TrellStripForm.h"

class CTrellLimiterStrip;

// The limiter page of the active crossover processor, in the block diagram's "Limiter"
// floater: a strip per output of the model with its limiter, mute, link colour, live level
// relative to the threshold, gain reduction and lamps. The floater narrows to the model's
// outputs. GUI thread only.
class CTrellLimiterForm final : public CTrellStripForm {
  public:
    static constexpr int FIRST = TRELL_SLOTS.inputSlots;  // channel of output 1
    static constexpr int STRIPS = TRELL_SLOTS.outputSlots;

    explicit CTrellLimiterForm(QWidget* parent = nullptr);
    ~CTrellLimiterForm() override;

    // Channel 4-11: outputs 1-8.
    CTrellLimiterStrip* Strip(int channel) const {
        return strips_.at(static_cast<std::size_t>(channel - FIRST));
    }

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    std::optional<Channel> StripChannel(int channel) const override;
    void ResetStrips() override;
    void ShowDevice(CTrellDevice& device) override;
    void ShowLiveData(const MemBlock& reply) override;
    void ShowMute(int channel, bool muted) override;

  private:
    void OnLimiterChanged(int channel, const LimiterRecord* record);

    std::array<CTrellLimiterStrip*, STRIPS> strips_{};
};
