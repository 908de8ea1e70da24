#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/DSP.h"

// One of the two DSP channels of the equaliser processor: its 20 function objects (array
// index = function id), the section map that says where each function's values lie in the
// channel's configuration image, section writes and bypass switches. Channel 0 takes number 2
// while the two channels are linked, so that its frames reach both DSPs.
class CEQDSP : public CDSP {
  public:
    static constexpr std::size_t FUNCTIONS = 20;
    static constexpr std::size_t IMAGE_VALUES = 512;
    static constexpr std::size_t IMAGE_WORDS = 2 * IMAGE_VALUES;
    static constexpr std::size_t BYPASS_MASK_INDEX = IMAGE_VALUES - 1;
    static constexpr std::size_t SECTION_MAP_WORDS = 128;
    static constexpr std::uint32_t CHANNEL0_IMAGE = 0x40C000;
    static constexpr std::uint32_t CHANNEL1_IMAGE = 0x40C800;

    CEQDSP(CSystem* system, CDevice* device, std::uint16_t channel);

    void SetupConfiguration(const ConfigImage& image) override;
    void GetConfiguration() override;
    // Reads the channel's image and gives it to the functions. False when the read failed:
    // nothing is parsed then and the functions keep what they hold.
    bool ReadConfigurationImage();
    int UpdateSection(std::uint16_t id, std::span<const std::uint32_t> values,
                      bool bypassed) override;
    int BypassSection(std::uint16_t id, bool bypassed) override;
    void InitSectionMap() override;

    // The channels' section map as the DSP download writes it.
    static const std::array<std::uint16_t, SECTION_MAP_WORDS>& SectionMapWords();
    // The sections of function `id` from the map; empty for an id without a record.
    std::vector<ConfigSection> SectionsOf(std::uint16_t id) const;
};
