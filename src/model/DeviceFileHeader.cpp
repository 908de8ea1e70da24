/*
 * Stores and loads the head of a device file; Write and Read must keep the same field order and
 * widths.
 */
#include "model/DeviceFileHeader.h"

#include "model/ByteStream.h"

void DeviceFileHeader::Write(CByteStream& stream) const {
    stream.WriteLong(static_cast<std::int32_t>(kMagic));
    stream.WriteLong(static_cast<std::int32_t>(kind));
    stream.WriteWord(serialNumber);
    stream.WriteWord(deviceType);
}

bool DeviceFileHeader::Read(CByteStream& stream) {
    std::int32_t value = 0;
    stream.ReadLong(value);
    if (static_cast<std::uint32_t>(value) != kMagic) return false;
    std::int32_t kindWord = 0;
    std::uint16_t serial = 0;
    std::uint16_t type = 0;
    stream.ReadLong(kindWord);
    stream.ReadWord(serial);
    stream.ReadWord(type);
    // The locals are committed only after the last read that can throw, so the head is never half
    // updated.
    kind = static_cast<std::uint32_t>(kindWord);
    serialNumber = serial;
    deviceType = type;
    return true;
}
