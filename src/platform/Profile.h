/*
 * Declares an interface for reading and writing settings as integers or text, and an
 * implementation that keeps them in a map. Readers pass the default they want back when nothing is
 * stored, so a lookup needs no separate check first. The in-memory version lives only as long as
 * its object.
 */
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

// Per-user settings under the application's key, by section and entry.
class Profile {
  public:
    virtual ~Profile() = default;
    virtual int GetProfileInt(const std::string& section, const std::string& entry,
                              int defaultValue) const = 0;
    virtual std::string GetProfileString(const std::string& section, const std::string& entry,
                                         const std::string& defaultValue) const = 0;
    virtual bool WriteProfileInt(const std::string& section, const std::string& entry,
                                 int value) = 0;
    virtual bool WriteProfileString(const std::string& section, const std::string& entry,
                                    const std::string& value) = 0;
};

// Settings held in memory: the tests' profile, and the fallback when nothing persists.
class MemoryProfile : public Profile {
  public:
    int GetProfileInt(const std::string& section, const std::string& entry,
                      int defaultValue) const override;
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue) const override;
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value) override;
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value) override;
    // Tells a missing entry from one whose stored value happens to equal the default, which the
    // getters cannot show.
    bool Has(const std::string& section, const std::string& entry) const;

  private:
    // Mutable, so that the const getters can lock it too.
    mutable std::mutex mutex_;
    // The key is the pair, so the same entry name in two sections is two settings.
    std::map<std::pair<std::string, std::string>, std::string> values_;
};
