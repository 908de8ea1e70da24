/*
 * Decodes an AES/EBU receiver's bits from the device status word and picks the lamps to light for
 * them.
 */
#include "pages_xover/TrellInfoPagesLogic.h"

namespace {
// ColorRef holds red in the lowest byte, so 0x0000FF is red.
constexpr ColorRef GREEN = 0x00FF00;
constexpr ColorRef RED = 0x0000FF;
constexpr ColorRef ORANGE = 0x0080FF;
}  // namespace

AesReceiverStatus DecodeAesReceiver(std::uint32_t st, int receiver) {
    if (receiver == 0) {
        return {static_cast<int>((st >> 7) & 7), (st & (1u << 5)) != 0, (st & (1u << 6)) != 0};
    }
    return {static_cast<int>((st >> 2) & 7), (st & 1u) != 0, (st & 2u) != 0};
}

AesLamps AesReceiverLamps(const AesReceiverStatus& r) {
    AesLamps lamps{};
    for (std::size_t i = 0; i < AES_RATE_LAMPS; ++i) {
        // Rate 7 matches none of the seven lamps, so all stay unlit.
        if (r.locked && r.rate == static_cast<int>(i)) lamps[i] = GREEN;
    }
    if (!r.locked) lamps[AES_RATE_LAMPS] = RED;
    if (r.locked && !r.audio) lamps[AES_RATE_LAMPS + 1] = ORANGE;
    if (r.locked && r.audio) lamps[AES_RATE_LAMPS + 2] = GREEN;
    return lamps;
}
