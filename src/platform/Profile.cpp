/*
 * Keeps settings in a map from section and entry to text, with one mutex around each access.
 * Integers are stored as decimal text and parsed again when read, so both kinds of value share the
 * map and a later write of either kind replaces the earlier one.
 */
#include "platform/Profile.h"

#include <charconv>

int MemoryProfile::GetProfileInt(const std::string& section, const std::string& entry,
                                 int defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find({section, entry});
    if (it == values_.end()) return defaultValue;
    int value = defaultValue;
    const std::string& text = it->second;
    // The whole text must be a number in int range: "12" gives 12, while "12x", "+12" and an empty
    // text give the default.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return defaultValue;
    return value;
}

std::string MemoryProfile::GetProfileString(const std::string& section, const std::string& entry,
                                            const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find({section, entry});
    return it == values_.end() ? defaultValue : it->second;
}

bool MemoryProfile::WriteProfileInt(const std::string& section, const std::string& entry,
                                    int value) {
    // Takes no lock here, because WriteProfileString locks the same non-recursive mutex.
    return WriteProfileString(section, entry, std::to_string(value));
}

bool MemoryProfile::WriteProfileString(const std::string& section, const std::string& entry,
                                       const std::string& value) {
    std::lock_guard lock(mutex_);
    values_[{section, entry}] = value;
    return true;
}

bool MemoryProfile::Has(const std::string& section, const std::string& entry) const {
    std::lock_guard lock(mutex_);
    return values_.count({section, entry}) != 0;
}
