// Reads a device-file head and then blocks, words and longs from arbitrary bytes, as the file
// loaders do. Any outcome but a CorvanixError or a clean end is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/DeviceFileHeader.h"
#include "model/FileByteStream.h"
#include "platform/CorvanixError.h"
#include "support/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryFile file(std::vector<std::uint8_t>(data, data + size));
    CFileByteStream in(CByteStream::kLoad, file);
    try {
        DeviceFileHeader header;
        if (!header.Read(in)) return 0;
        // The bits of the kind word choose what follows, so that mixed sequences are tried. Every
        // step consumes bytes, so the loop ends with the data.
        for (std::uint32_t plan = header.kind;; plan = (plan >> 3) | (plan << 29)) {
            std::uint16_t word = 0;
            std::int32_t value = 0;
            switch (plan & 7) {
                case 0:
                case 1:
                case 2:
                    if (in.ReadBlock().Size() > size) std::abort();  // more than the input
                    break;
                case 3:
                case 4:
                    in.ReadWord(word);
                    break;
                case 5:
                    in.ReadLong(value);
                    break;
                case 6:
                    // Gives back the read-ahead: the file must stand inside the input.
                    if (in.GetPosition() > size) std::abort();
                    in.ReadWord(word);
                    break;
                case 7:
                    in.Flush();
                    in.ReadLong(value);
                    break;
            }
        }
    } catch (const CorvanixError&) {
        // A refused file is the expected end of every input.
    }
    return 0;
}
