// One instance at a time: in this process, and as two starts of the program itself.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>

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
    first.SetRaiseHandler([&window] {
        window.showNormal();
        return true;
    });

    {
        CSingleInstance second(folder.path());
        EXPECT_FALSE(second.Create("Corvanix", ui)) << "answered by the first";
    }
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(ui.Messages().empty()) << "a second start says nothing";
    EXPECT_TRUE(QDir(first.RequestFolder()).isEmpty()) << "the request was taken";
}

// The first instance is ending: it does not raise its window, and the second start waits
// for it to go and then runs as the first.
TEST(SingleInstance, AStartWhileTheFirstIsEndingWaitsForItAndRuns) {
    QTemporaryDir folder;
    FakeUiServices ui;
    auto first = std::make_unique<CSingleInstance>(folder.path());
    ASSERT_TRUE(first->Create("Corvanix", ui));
    int asked = 0;
    first->SetRaiseHandler([&] {
        ++asked;
        // Ends only once it has been asked, as a program does that is closing when a start
        // comes in.
        QTimer::singleShot(0, [&first] { first.reset(); });
        return false;
    });

    CSingleInstance second(folder.path());
    EXPECT_TRUE(second.Create("Corvanix", ui)) << "runs once the first has gone";
    EXPECT_GE(asked, 1);
    EXPECT_EQ(first, nullptr);
    EXPECT_TRUE(QDir(second.RequestFolder()).isEmpty()) << "its own request is gone";
    EXPECT_TRUE(ui.Messages().empty());

    // ... and it is the first now: the next start is answered by it.
    int raised = 0;
    second.SetRaiseHandler([&raised] {
        ++raised;
        return true;
    });
    CSingleInstance third(folder.path());
    EXPECT_FALSE(third.Create("Corvanix", ui));
    EXPECT_EQ(raised, 1);
}

// A request that comes while the first instance has no window yet is answered once it has.
TEST(SingleInstance, ARequestBeforeTheWindowExistsIsAnsweredWhenItDoes) {
    QTemporaryDir folder;
    FakeUiServices ui;
    CSingleInstance first(folder.path());
    ASSERT_TRUE(first.Create("Corvanix", ui));
    CSingleInstance early(folder.path(), std::chrono::milliseconds(0));
    EXPECT_FALSE(early.Create("Corvanix", ui)) << "nobody answered in time";
    EXPECT_TRUE(QDir(first.RequestFolder()).isEmpty()) << "a start that gave up takes it back";

    // One that is still waiting when the window comes.
    QFile pending(first.RequestFolder() + "/waiting.raise");
    ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
    pending.close();
    int raised = 0;
    first.SetRaiseHandler([&raised] {
        ++raised;
        return true;
    });
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(pending.exists());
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
