#pragma once

#include <cstddef>
#include <cstdint>

#include "graph/GraphicEQLink.h"

class CSystem;

// The graphic-equaliser view's link to the model: function 0 of a channel (-1: the device's
// selected channel) on the active device whose class is the view's class mask. A stored
// preset's image of a channel holds `presetImageWords` words (the family's DSP image); with 0
// no preset is read.
class SystemGraphicEQLink : public GraphicEQLink {
  public:
    SystemGraphicEQLink(CSystem* system, int channel, std::uint16_t classMask,
                        std::size_t presetImageWords = 0)
        : system_(system),
          channel_(channel),
          classMask_(classMask),
          presetImageWords_(presetImageWords) {}

    std::optional<Reading> Read() override;
    bool IsOfViewClass(unsigned deviceIndex) override;
    bool HasActiveDevice() override;
    std::shared_ptr<GraphicEQEdit> BeginEdit() override;
    std::optional<std::string> ActiveDeviceName() override;
    std::optional<EQViewGains> ReadPresetGains(int preset) override;

  private:
    class Edit;

    CSystem* system_;
    int channel_;
    std::uint16_t classMask_;
    std::size_t presetImageWords_;
};
