#pragma once

#include <cstdint>
#include <vector>

#include "model/xover/TrellFileWork.h"

class CByteStream;

// The reading and checking of the crossover's backup and single-preset files, apart from any
// device: what a file holds is judged before anything of it is written to the device.
namespace trell_files {

struct BackupImage {
    std::vector<std::uint8_t> directory;
    std::vector<std::uint8_t> owner;  // unscrambled
    std::vector<std::uint8_t> presets;
};

// Reads and checks a whole backup for a device of `type`; old presets come out converted. A
// directory or owner block that the device would not take as it stands (a wrong check word or
// sum, a scramble `start` that does not match) makes the file invalid.
Outcome ReadBackup(CByteStream& stream, std::uint16_t type, std::uint8_t start, BackupImage& image);

struct PresetImage {
    std::vector<std::uint8_t> record;
    std::vector<std::uint8_t> block;
};

// Reads a single-preset file for a device of `type`; an old preset comes out converted.
Outcome ReadPresetFile(CByteStream& stream, std::uint16_t type, PresetImage& image);

}  // namespace trell_files
