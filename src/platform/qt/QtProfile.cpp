#include "platform/qt/QtProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr QFileDevice::Permissions OWNER_ONLY = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The settings hold the user-interface password's digest: the file is its owner's alone. It is
// made so before the first value reaches it, and a file left readable by older versions is
// closed up at the next write.
void KeepToOwner(const QString& path) {
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.exists()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (file.open(QIODevice::WriteOnly, OWNER_ONLY)) file.close();
    }
    if (file.exists() && file.permissions() != OWNER_ONLY) file.setPermissions(OWNER_ONLY);
}
}  // namespace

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
    const bool isFile = IsFileFormat();
    if (isFile) KeepToOwner(settings.fileName());
    settings.setValue(Key(section, entry), value);
    // Written through at once: the program may end without a clean exit.
    settings.sync();
    if (isFile) KeepToOwner(settings.fileName());
    return settings.status() == QSettings::NoError && settings.isWritable();
}

bool QtProfile::IsFileFormat() const {
#ifdef Q_OS_WIN
    // The native store there is the registry, which keeps the user's own permissions.
    return format_ != QSettings::NativeFormat;
#else
    return true;
#endif
}
