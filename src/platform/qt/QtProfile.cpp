#include "platform/qt/QtProfile.h"

QtProfile::QtProfile() : format_(QSettings::defaultFormat()) {}

QString QtProfile::Key(const std::string& section, const std::string& entry) {
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(entry);
}

int QtProfile::GetProfileInt(const std::string& section, const std::string& entry,
                             int defaultValue) const {
    const QSettings settings(format_, QSettings::UserScope, ORGANIZATION, APPLICATION);
    const QVariant value = settings.value(Key(section, entry));
    if (!value.isValid()) return defaultValue;
    bool ok = false;
    // INI files keep every value as text; a number read back arrives as a string.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

std::string QtProfile::GetProfileString(const std::string& section, const std::string& entry,
                                        const std::string& defaultValue) const {
    const QSettings settings(format_, QSettings::UserScope, ORGANIZATION, APPLICATION);
    const QVariant value = settings.value(Key(section, entry));
    return value.isValid() ? value.toString().toStdString() : defaultValue;
}

bool QtProfile::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    return Write(section, entry, value);
}

bool QtProfile::WriteProfileString(const std::string& section, const std::string& entry,
                                   const std::string& value) {
    return Write(section, entry, QString::fromStdString(value));
}

bool QtProfile::Write(const std::string& section, const std::string& entry, const QVariant& value) {
    QSettings settings(format_, QSettings::UserScope, ORGANIZATION, APPLICATION);
    settings.setValue(Key(section, entry), value);
    // Written through at once: the program may end without a clean exit.
    settings.sync();
    return settings.status() == QSettings::NoError && settings.isWritable();
}
