// Reads arbitrary bytes as a crossover backup and as a single-preset file. Every input must end
// in success or a refusal with a result; anything thrown past the readers, or a success whose
// blocks are not the sizes the device takes, is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bus/BusConstants.h"
#include "model/FileByteStream.h"
#include "model/FileScramble.h"
#include "model/xover/TrellFileFormat.h"
#include "model/xover/TrellFileReaders.h"
#include "support/MemoryFile.h"

namespace tf = trell_files;

namespace {
void CheckRefusal(const tf::Outcome& outcome) {
    // A failure the user is told about must say what went wrong.
    if (outcome.result == tf::Result::Failed && outcome.text.empty()) std::abort();
    if (outcome.result == tf::Result::Aborted) std::abort();  // nothing here aborts
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    {
        MemoryFile file(bytes);
        CFileByteStream stream(CByteStream::kLoad, file);
        tf::BackupImage image;
        const tf::Outcome outcome =
            tf::ReadBackup(stream, DEVICE_TYPE_R40, DEFAULT_SCRAMBLE_START, image);
        if (outcome.Succeeded()) {
            if (image.directory.size() != tf::DIRECTORY_BYTES ||
                image.owner.size() != tf::OWNER_B_BYTES ||
                image.presets.size() != tf::BACKUP_PRESETS_BYTES) {
                std::abort();
            }
        } else {
            CheckRefusal(outcome);
        }
    }
    {
        MemoryFile file(bytes);
        CFileByteStream stream(CByteStream::kLoad, file);
        tf::PresetImage image;
        const tf::Outcome outcome = tf::ReadPresetFile(stream, DEVICE_TYPE_R40, image);
        if (outcome.Succeeded()) {
            if (image.record.size() != tf::RECORD_BYTES || image.block.size() != tf::PRESET_BYTES)
                std::abort();
        } else {
            CheckRefusal(outcome);
        }
    }
    return 0;
}
