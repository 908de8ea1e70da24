// Writes the stand-in firmware images into the folder given, under the names the build
// compiles into the program's resources.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/StandInImages.h"

namespace {
// A failed open needs no test of its own: it sets the stream's failbit, the write then does
// nothing, and the check after closing reports it.
bool Write(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so an error that shows only then, such as a full disk, still
    // reaches the stream state tested below.
    out.close();
    if (!out) std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        bool ok = true;
        for (std::uint16_t id : {standin::INPUT_PROGRAM_ID, standin::OUTPUT_PROGRAM_ID,
                                 standin::EQ_PROGRAM0_ID, standin::EQ_PROGRAM1_ID}) {
            const std::vector<std::uint8_t> image = standin::DspProgram(id);
            // Unlike &&, &= evaluates its right side even when ok is already false, so after one
            // failed write the remaining images are still attempted.
            ok &= Write(folder / ("ldr" + std::to_string(id) + "-standin.bin"), image.data(),
                        image.size());
        }
        const std::string firmware = standin::FrontFirmware();
        ok &= Write(folder / "firmware296-standin.srec", firmware.data(), firmware.size());
        for (std::uint16_t id : standin::CONTROLLER_IDS) {
            const std::string image = standin::ControllerFirmware(id);
            ok &= Write(folder / ("firmware" + std::to_string(id) + "-standin.srec"), image.data(),
                        image.size());
        }
        // Exit code 1 covers failed writes and exceptions, such as from create_directories; 2
        // means a wrong argument count.
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
