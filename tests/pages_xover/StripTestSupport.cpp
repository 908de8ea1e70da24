/*
 * Writes a menu out as a single line of text and puts owner locks into a device, for tests of the
 * strips. Each of the Store helpers sets its lock record first and the owner after it.
 */
#include "StripTestSupport.h"

#include <sstream>

namespace {
// Calls itself for a popup, whose entries appear in brackets, giving for example `Copy | -- | More
// [Paste (grey)]`. The grey and checked marks are written for plain items only, so a disabled
// popup looks the same as an enabled one.
void DescribeInto(std::ostringstream& out, const MenuEntries& menu) {
    bool first = true;
    for (const MenuEntry& e : menu) {
        if (!first) out << " | ";
        first = false;
        switch (e.kind) {
            case MenuEntry::Kind::Separator:
                out << "--";
                break;
            case MenuEntry::Kind::Popup:
                out << e.text.toStdString() << " [";
                DescribeInto(out, e.entries);
                out << "]";
                break;
            case MenuEntry::Kind::Item:
                out << e.text.toStdString() << (e.enabled ? "" : " (grey)")
                    << (e.checked ? " (checked)" : "");
                break;
        }
    }
}
}  // namespace

std::string Describe(const MenuEntries& menu) {
    std::ostringstream out;
    DescribeInto(out, menu);
    return out.str();
}

void StoreInputLocks(CTrellDevice& device, int input, const CTrellOwnerLocks::InputRecord& record) {
    device.SetInputLocks(input, record);
    device.SetOwner(0, "owner", "secret");
}

void StoreOutputLocks(CTrellDevice& device, int output,
                      const CTrellOwnerLocks::OutputRecord& record) {
    device.SetOutputLocks(output, record);
    device.SetOwner(0, "owner", "secret");
}

void StoreGlobalLocks(CTrellDevice& device, std::uint8_t locks) {
    device.SetGlobalLocks(locks);
    device.SetOwner(0, "owner", "secret");
}
