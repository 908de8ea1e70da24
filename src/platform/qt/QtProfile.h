#pragma once

#include <QSettings>
#include <QString>

#include "platform/Profile.h"

// The per-user settings in QSettings under the maker's and the program's names; an entry is
// the key "section/entry". Every call opens its own QSettings, so any thread may call.
//
// The store's format is the QSettings default format at construction (native in the
// program; tests switch it to INI files in a temporary folder). A settings file is readable
// and writable by its owner only: it keeps the user-interface password's digest.
class QtProfile : public Profile {
  public:
    static constexpr const char* ORGANIZATION = "ZELCOMATICS";
    static constexpr const char* APPLICATION = "Corvanix";

    QtProfile();

    // A value that is missing or not a whole number gives the default.
    int GetProfileInt(const std::string& section, const std::string& entry,
                      int defaultValue) const override;
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue) const override;
    // True when the value reached the store.
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value) override;
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value) override;

  private:
    static QString Key(const std::string& section, const std::string& entry);
    bool Write(const std::string& section, const std::string& entry, const QVariant& value);
    // Whether the store is a file (whose permissions this class keeps to its owner).
    bool IsFileFormat() const;

    QSettings::Format format_;
};
