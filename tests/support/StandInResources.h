#pragma once

#include "model/StandInImages.h"
#include "support/MemoryResourceStore.h"

// The stand-in images the program is built with, under the names it looks them up by.
inline void AddStandInImages(MemoryResourceStore& store) {
    store.Add("LDR", standin::INPUT_PROGRAM_ID, standin::DspProgram(standin::INPUT_PROGRAM_ID));
    store.Add("LDR", standin::OUTPUT_PROGRAM_ID, standin::DspProgram(standin::OUTPUT_PROGRAM_ID));
    store.Add("LDR", standin::EQ_PROGRAM0_ID, standin::DspProgram(standin::EQ_PROGRAM0_ID));
    store.Add("LDR", standin::EQ_PROGRAM1_ID, standin::DspProgram(standin::EQ_PROGRAM1_ID));
    const std::string firmware = standin::FrontFirmware();
    // Both iterators must come from the one named string; two separate calls would give iterators
    // into different temporaries.
    store.Add("FIRMWARE", standin::FRONT_FIRMWARE_ID,
              std::vector<std::uint8_t>(firmware.begin(), firmware.end()));
    // Each controller image is stored under the same id it was generated from.
    for (std::uint16_t id : standin::CONTROLLER_IDS) {
        const std::string image = standin::ControllerFirmware(id);
        store.Add("FIRMWARE", id, std::vector<std::uint8_t>(image.begin(), image.end()));
    }
}
