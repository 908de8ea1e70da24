/*
 * Checks that values written by section and entry come back as written, and how they lie in the
 * INI file below QSettings. The fixture points the user-scope path at a temporary folder before a
 * test makes its first QtProfile, so the user's real settings are not touched. Some tests look
 * past the class, at the file's text, its permissions or the same key through a separate
 * QSettings.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <climits>
#include <string>

#include "platform/qt/QtProfile.h"

namespace {
// Each test keeps its settings in a folder of its own.
class QtProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        // The path is process-wide and applies only to QSettings objects made afterwards. Setting
        // it for each test also replaces the unusable path that the write-failure test leaves
        // behind.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    }

    QString FileText() const {
        QFile file(QDir(folder.path()).filePath("ZELCOMATICS/Corvanix.ini"));
        // A file that cannot be opened gives an empty string, so the caller's text checks fail.
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll());
    }

    QTemporaryDir folder;
};

TEST_F(QtProfileTest, StringsAndNumbersComeBackAsWritten) {
    struct Text {
        const char* section;
        const char* entry;
        std::string value;
    };
    // The values hold characters with a meaning in INI files (= ; and quotes) and UTF-8 beyond
    // ASCII. "0042" would lose its zeros if it were stored as a number.
    const Text texts[] = {
        {"COM", "port", "/dev/ttyUSB0"},
        {"COM", "port2", "Offline"},
        {"Lock", "Password", "a/b=c;d \"e\" \xC3\xBC\xC3\x9F"},
        {"Lock", "Empty", ""},
        {"RTA", "looks like a number", "0042"},
    };
    struct Number {
        const char* section;
        const char* entry;
        int value;
    };
    // "State" stands in two sections with different values, which shows that the section is part
    // of the key. INT_MIN and INT_MAX cover both ends of the range.
    const Number numbers[] = {
        {"Solo", "State", 1},  {"Guest", "State", 0},  {"Solo", "Device", 65534},
        {"T", "Low", INT_MIN}, {"T", "High", INT_MAX}, {"T", "Minus", -1},
    };
    {
        QtProfile profile;
        for (const Text& t : texts)
            EXPECT_TRUE(profile.WriteProfileString(t.section, t.entry, t.value));
        for (const Number& n : numbers)
            EXPECT_TRUE(profile.WriteProfileInt(n.section, n.entry, n.value));
    }
    // A second object does the reading, so no value can come from a member of the writer.
    const QtProfile reread;
    for (const Text& t : texts) {
        EXPECT_EQ(reread.GetProfileString(t.section, t.entry, "default"), t.value) << t.entry;
    }
    for (const Number& n : numbers) {
        // 12345 is none of the written numbers, so a lost entry cannot pass as its own default.
        EXPECT_EQ(reread.GetProfileInt(n.section, n.entry, 12345), n.value) << n.section << n.entry;
    }
}

TEST_F(QtProfileTest, EntriesLiveUnderTheMakerAndProgramAsSectionSlashEntry) {
    QtProfile profile;
    ASSERT_TRUE(profile.WriteProfileString("COM", "port", "/dev/ttyS1"));
    // On disk at once, not only in QSettings' cache.
    const QString text = FileText();
    EXPECT_TRUE(text.contains("[COM]")) << text.toStdString();
    EXPECT_TRUE(text.contains("port=/dev/ttyS1")) << text.toStdString();

    // Reads the entry without QtProfile, which pins the key layout for other readers of the same
    // settings.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, "ZELCOMATICS", "Corvanix");
    EXPECT_EQ(settings.value("COM/port").toString(), "/dev/ttyS1");
}

TEST_F(QtProfileTest, MissingOrUnreadableValuesGiveTheDefault) {
    QtProfile profile;
    // The same missing entry is read with two defaults: the second read gives 7, so the first did
    // not store its 0.
    EXPECT_EQ(profile.GetProfileInt("Lock", "State", 0), 0);
    EXPECT_EQ(profile.GetProfileInt("Lock", "State", 7), 7);
    EXPECT_EQ(profile.GetProfileString("COM", "port", "999"), "999");

    ASSERT_TRUE(profile.WriteProfileString("RTA", "mode", "fast"));
    // Text that is no number gives the default, here 3 for "fast". Text and numbers are otherwise
    // interchangeable: "2" reads as 2, and 215 written as a number reads as "215".
    EXPECT_EQ(profile.GetProfileInt("RTA", "mode", 3), 3);
    ASSERT_TRUE(profile.WriteProfileString("RTA", "mode", "2"));
    EXPECT_EQ(profile.GetProfileInt("RTA", "mode", 3), 2);
    ASSERT_TRUE(profile.WriteProfileInt("Temperature", "value", 215));
    EXPECT_EQ(profile.GetProfileString("Temperature", "value", ""), "215");
}

// The settings keep the user-interface password's digest: nobody but their owner reads them,
// also when a file from an older version was readable by all.
TEST_F(QtProfileTest, TheSettingsFileIsReadableByItsOwnerOnly) {
    const QString path = QDir(folder.path()).filePath("ZELCOMATICS/Corvanix.ini");
    constexpr QFileDevice::Permissions OWNER_ONLY =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QtProfile profile;
    ASSERT_TRUE(profile.WriteProfileString("Lock", "Password", "$argon2id$digest"));
    // Qt reports the rights of the current user beside those of the owner. They are masked out, so
    // that only the owner, group and other bits are compared.
    EXPECT_EQ(QFile::permissions(path) &
                  ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser),
              OWNER_ONLY);

    // Opens the existing file to group and others; the next write, though of a different entry,
    // has to narrow it again.
    ASSERT_TRUE(
        QFile::setPermissions(path, OWNER_ONLY | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(profile.WriteProfileInt("Lock", "State", 1));
    EXPECT_EQ(QFile::permissions(path) &
                  ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser),
              OWNER_ONLY);
    // Narrowing the permissions must not cost the entry written before.
    EXPECT_EQ(QtProfile().GetProfileString("Lock", "Password", ""), "$argon2id$digest");
}

TEST_F(QtProfileTest, AWriteThatCannotReachTheStoreReportsFailure) {
    // No folder can be made below a device file, whoever runs the test.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, "/dev/null/settings");
    QtProfile profile;
    // QSettings::setValue returns nothing and may write later, so a caller could not learn of the
    // failure from that call alone.
    EXPECT_FALSE(profile.WriteProfileString("COM", "port", "/dev/ttyS0"));
    EXPECT_FALSE(profile.WriteProfileInt("Solo", "State", 1));
}
}  // namespace
