// The crossover device's owner blocks and channel links as they reach the device.
#include "model/DSPFunction.h"
#include "model/xover/TrellDevice.h"

namespace {
constexpr int ID_BASS = 13;
constexpr int ID_TREBLE = 14;
constexpr int ID_GAIN = 17;
constexpr int ID_DELAY = 21;
constexpr int ID_OUTPUT_BASS = 23;
constexpr int ID_OUTPUT_TREBLE = 24;
constexpr int ID_ALIGN = 26;
constexpr int ID_CHANNEL = 28;

// Groups of these functions keep each member's own value.
bool KeepsValues(int id) {
    // For these ids LinkPair looks up no source function, so linking joins the masks and copies no
    // settings.
    return id == ID_GAIN || id == ID_DELAY || id == ID_ALIGN || id == ID_CHANNEL;
}
}  // namespace

int CTrellDevice::SetOwner(int block, const std::string& name, const std::string& password) {
    // The texts are kept only once the device holds them: the password dialogs compare with
    // what is in memory.
    CTrellOwnerLocks changed = owners_;
    changed.SetOwnerTexts(block, name, password);
    int result = 0;
    // PRESET_OWNER lives in block A; any other value of block is written with block B. Only the
    // block that holds the changed texts goes to the device.
    if (block == CTrellOwnerLocks::PRESET_OWNER) {
        const auto words = changed.BlockAWords();
        result = WriteMemory(OWNER_A_ADDRESS, static_cast<int>(words.size()), words.data());
    } else {
        const auto words = changed.BlockBWords();
        result = WriteMemory(OWNER_B_ADDRESS, static_cast<int>(words.size()), words.data());
    }
    if (result != 0) return result;
    owners_ = changed;
    AnnounceActiveDevice();
    return 0;
}

// Sends the whole table in one write, so callers change all their masks first. After a failed
// write the masks in memory stay changed and nothing is announced.
int CTrellDevice::WriteLinks() {
    const auto words = links_.Words();
    const int result =
        WriteMemory(LINK_TABLE_ADDRESS, static_cast<int>(words.size()), words.data());
    if (result == 0) AnnounceState();
    return result;
}

// Joins the groups of a and s and copies the settings of s to the other members. Only masks in
// memory change here; the caller must follow with WriteLinks.
void CTrellDevice::LinkPair(int id, int a, int s) {
    if (!CTrellLinkTable::IsChannel(a) || !CTrellLinkTable::IsChannel(s) ||
        !CTrellLinkTable::SameSide(a, s)) {
        return;
    }
    // The output ids have masks of their own but no objects of their own: 23 copies function 13
    // and 24 copies function 14, while the masks stay under id.
    const int objectId = id == ID_OUTPUT_BASS ? ID_BASS : id == ID_OUTPUT_TREBLE ? ID_TREBLE : id;
    // Joining keeps earlier links: masks 0x06 and 0x01 give 0x07, and each member then stores
    // 0x07, so the whole group agrees.
    const auto group = static_cast<std::uint8_t>(GetLinkMask(s, id) | GetLinkMask(a, id));
    CDSPFunction* source = KeepsValues(id) ? nullptr
                                           : GetFunction(static_cast<std::uint16_t>(s),
                                                         static_cast<std::uint16_t>(objectId));
    for (int member : CTrellLinkTable::Members(a, group)) {
        SetLinkMask(member, id, group);
        if (member == s || source == nullptr) continue;
        if (CDSPFunction* follower = GetFunction(static_cast<std::uint16_t>(member),
                                                 static_cast<std::uint16_t>(objectId))) {
            follower->ApplyFrom(*source);
        }
    }
}

// Widens one id to all the ids that must be linked with it, then writes the table. An unknown id
// returns before the write.
void CTrellDevice::LinkFunction(int id, int a, int s) {
    // Groups never reach across sides or outside the channels.
    if (!CTrellLinkTable::IsChannel(a) || !CTrellLinkTable::IsChannel(s) ||
        !CTrellLinkTable::SameSide(a, s)) {
        return;
    }
    switch (id) {
        case 0:
        case 11:
        case 12:
        case 16:
        case ID_GAIN:
        case ID_DELAY:
        case ID_ALIGN:
        case 27:
            LinkPair(id, a, s);
            break;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            // The eight bands are linked as a set, whichever of them was asked for.
            for (int band = 1; band <= 8; ++band) LinkPair(band, a, s);
            break;
        case ID_BASS:
        case ID_TREBLE:
            LinkPair(ID_BASS, a, s);
            LinkPair(ID_TREBLE, a, s);
            break;
        case ID_OUTPUT_BASS:
        case ID_OUTPUT_TREBLE:
            LinkPair(ID_OUTPUT_BASS, a, s);
            LinkPair(ID_OUTPUT_TREBLE, a, s);
            break;
        case ID_CHANNEL:
            for (int part : CTrellLinkTable::ChannelFunctions(a)) {
                // ID_CHANNEL goes straight to LinkPair, because LinkFunction would enter this case
                // again without end. The nested calls write the table themselves; the write after
                // the switch covers this mask.
                if (part == ID_CHANNEL) {
                    LinkPair(part, a, s);
                } else {
                    LinkFunction(part, a, s);
                }
            }
            break;
        default:
            return;
    }
    WriteLinks();
}

void CTrellDevice::UnlinkFunction(int id, int channel) {
    if (!CTrellLinkTable::IsChannel(channel)) return;
    const std::uint8_t own = CTrellLinkTable::OwnBit(channel);
    const auto unlink = [&](int function) {
        // For an own bit of 0x02 in a group 0x07, the rest is 0x05: those members stay linked to
        // each other and the channel keeps 0x02 alone. No settings change.
        const auto rest = static_cast<std::uint8_t>(GetLinkMask(channel, function) & ~own);
        for (int member : CTrellLinkTable::Members(channel, rest)) {
            SetLinkMask(member, function, rest);
        }
        SetLinkMask(channel, function, own);
    };
    if (id == ID_CHANNEL) {
        for (int function : CTrellLinkTable::ChannelFunctions(channel)) unlink(function);
    } else {
        unlink(id);
    }
    WriteLinks();
}
