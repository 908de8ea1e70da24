// One instance at a time: in this process, and as two starts of the program itself.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "app/SingleInstance.h"
#include "support/FakeUiServices.h"
#include "support/TestDeadline.h"

TEST(SingleInstance, ASecondStartRaisesTheFirstAndDoesNotRun) {
    QTemporaryDir folder;
    FakeUiServices ui;
    QWidget window;
    window.showMinimized();
    CSingleInstance first(folder.path());
    ASSERT_TRUE(first.Create("Corvanix", ui));
    EXPECT_EQ(first.GetClassName(), "Corvanix Class");
    first.SetRaiseHandler([&window] { window.showNormal(); });

    {
        CSingleInstance second(folder.path());
        EXPECT_FALSE(second.Create("Corvanix", ui));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isMinimized(); }, TEST_DEADLINE_MS));
    EXPECT_TRUE(ui.Messages().empty()) << "a second start says nothing";
}

TEST(SingleInstance, TheGuardIsFreeAgainOnceTheFirstHasGone) {
    QTemporaryDir folder;
    FakeUiServices ui;
    {
        CSingleInstance first(folder.path());
        ASSERT_TRUE(first.Create("Corvanix\nsecond line", ui));
        EXPECT_EQ(first.GetClassName(), "Corvanix Class") << "the first line names it";
    }
    CSingleInstance next(folder.path());
    EXPECT_TRUE(next.Create("Corvanix", ui));
}

TEST(SingleInstance, AFolderThatCannotBeMadeIsReported) {
    QTemporaryDir folder;
    QFile blocker(folder.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FakeUiServices ui;
    CSingleInstance guard(folder.filePath("file/below"));
    EXPECT_FALSE(guard.Create("Corvanix", ui));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "Failed to register window class!");
    EXPECT_EQ(ui.Messages()[0].icon, MessageIcon::Stop);
}

// The program is started twice in a row; the second start ends at once and the first keeps
// running with its window.
TEST(SingleInstance, TwoStartsOfTheProgramLeaveOneRunning) {
    const QString program = QCoreApplication::applicationDirPath() + "/../src/corvanix";
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString() << " is built with the tests";

    QTemporaryDir runtime, config;
    // Offline: no serial port and no message box in the way.
    QSettings settings(config.filePath("ZELCOMATICS/Corvanix.conf"), QSettings::IniFormat);
    settings.setValue("COM/port", "Offline");
    settings.sync();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("XDG_CONFIG_HOME", config.path());
    QProcess first, second;
    for (QProcess* process : {&first, &second}) {
        process->setProcessEnvironment(environment);
        process->setProgram(program);
    }

    first.start();
    ASSERT_TRUE(first.waitForStarted(TEST_DEADLINE_MS));
    const QString lock = runtime.filePath("Corvanix Class.lock");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(lock); }, TEST_DEADLINE_MS));

    second.start();
    ASSERT_TRUE(second.waitForFinished(TEST_DEADLINE_MS)) << "the second start ends by itself";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    EXPECT_TRUE(first.waitForFinished(TEST_DEADLINE_MS));
}
