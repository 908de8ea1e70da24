/*
 * Checks the Qt side of file choosing and progress display: filter strings turned into Qt name
 * filters, open and save dialogs driven as a user would, and a progress window controlled through
 * its sink. The dialog calls block until the dialog closes, so each test first schedules an answer
 * on a timer, which then runs inside the dialog's own event loop. Answers copy what they see into
 * locals of the test, and the test compares them once the call has returned. One test makes the
 * call from a worker thread while the GUI thread keeps handling events.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "platform/qt/FileDialogFilter.h"
#include "platform/qt/ProgressWindow.h"
#include "platform/qt/QtUiServices.h"
#include "support/TestDeadline.h"

namespace {

TEST(FileDialogFilter, PairsBecomeQtNameFilters) {
    struct Case {
        std::string filter;
        QStringList expected;
    };
    // Each filter is a list of description and pattern pairs split by bars. Patterns move into the
    // parentheses, separated by spaces instead of semicolons, so "*.png;*.bmp" becomes "(*.png
    // *.bmp)". The pattern *.* becomes *, since in Qt *.* would miss names without a dot. A
    // description without parentheses gains them, and an empty string gives an empty list.
    for (const Case& c : {
             Case{"Corvane-R40 device backup (*.r40ap)|*.r40ap|All Files (*.*)|*.*||",
                  {"Corvane-R40 device backup (*.r40ap)", "All Files (*)"}},
             Case{"Pictures (*.png;*.bmp)|*.png;*.bmp||", {"Pictures (*.png *.bmp)"}},
             Case{"Text|*.txt||", {"Text (*.txt)"}},
             Case{"", {}},
         }) {
        EXPECT_EQ(ToNameFilters(c.filter), c.expected) << c.filter;
    }
}

class FileDialogs : public ::testing::Test {
  protected:
    // Runs `answer` on the file dialog once it is up.
    void WhenDialogShows(std::function<void(QFileDialog&)> answer) {
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // The dialog is not up yet; the timer tries again in 10 ms.
            if (dialog == nullptr) return;
            timer->deleteLater();
            // Stopped before the answer runs, because typing a name processes events and the timer
            // would fire again on the same dialog. Deletion is deferred since this lambda belongs
            // to the timer's connection and is still running.
            timer->stop();
            answer(*dialog);
        });
        timer->start(10);
    }

    // Types `name` into the file-name box of `dialog`, showing `folder`, one key at a time.
    // selectFile() would not do: it leaves the box alone once the box has the focus.
    static void TypeFileName(QFileDialog& dialog, const QString& folder, const QString& name) {
        dialog.setDirectory(folder);
        // This is the object name inside Qt's own dialog; a native dialog has no such child, and
        // the check below would fail.
        auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->clear();
        for (const QChar key : name) {
            // Keys are sent as Latin-1 characters, so names passed in must stay within that set.
            QTest::keyClick(edit, key.toLatin1());
            QCoreApplication::processEvents();
        }
        // Catches a completer or a lost key changing the text before the dialog is accepted.
        ASSERT_EQ(edit->text(), name);
    }

    QTemporaryDir dir_;
    QtUiServices ui_;
};

TEST_F(FileDialogs, SavingProposesTheNameAndAddsTheExtension) {
    ASSERT_TRUE(dir_.isValid());
    const QString typed = dir_.filePath("Stage all presets");
    const QString folder = dir_.path();
    QStringList filters;
    QString suffix;
    QString proposed;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    WhenDialogShows([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        suffix = dialog.defaultSuffix();
        mode = dialog.acceptMode();
        // Read before typing, which replaces the proposal. value(0) gives an empty string if
        // nothing is selected.
        proposed = dialog.selectedFiles().value(0);
        TypeFileName(dialog, folder, "Stage all presets");
        // The cast is needed because accept is protected in QFileDialog but public in QDialog; the
        // call is virtual and still reaches the override.
        static_cast<QDialog&>(dialog).accept();  // QFileDialog's own, which checks the name
    });
    const std::string path = ui_.ChooseFileToSave(
        {}, "Corvane-R40 device backup (*.r40ap)|*.r40ap|All Files (*.*)|*.*||", "r40ap",
        "Stage Left all presets 01_02_2024 10h00");
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    EXPECT_EQ(filters, (QStringList{"Corvane-R40 device backup (*.r40ap)", "All Files (*)"}));
    EXPECT_EQ(suffix, "r40ap");
    EXPECT_EQ(QFileInfo(proposed).fileName(), "Stage Left all presets 01_02_2024 10h00.r40ap");
    // The name was typed without an extension, so the .r40ap comes from the default suffix.
    EXPECT_EQ(QString::fromStdString(path), typed + ".r40ap");
}

TEST_F(FileDialogs, TheProposedNameIsLatin1AndThePathIsTheFileSystems) {
    QString proposed;
    WhenDialogShows([&](QFileDialog& dialog) {
        proposed = dialog.selectedFiles().value(0);
        static_cast<QDialog&>(dialog).accept();  // the proposal as it stands
    });
    const std::string path =
        ui_.ChooseFileToSave({}, "Corvane-M20 all presets (*.m20ap)|*.m20ap|All Files (*.*)|*.*||",
                             "m20ap", "Caf\xE9 all presets 01_02_2024 10h00");
    // The byte 0xE9 in the proposal is the Latin-1 code of U+00E9. Read as UTF-8 it would be
    // invalid and the name would not match.
    const QString expected = QString::fromUtf8("Caf\u00E9 all presets 01_02_2024 10h00.m20ap");
    EXPECT_EQ(QFileInfo(proposed).fileName(), expected);
    // What the file functions are given names the same file.
    EXPECT_EQ(QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName(), expected);
}

TEST_F(FileDialogs, ACancelledDialogGivesAnEmptyPath) {
    WhenDialogShows([](QFileDialog& dialog) { dialog.reject(); });
    // Cancelling is reported by an empty string, not by an exception.
    EXPECT_EQ(ui_.ChooseFileToOpen("Restore", "Dumps (*.r40d)|*.r40d||", "r40d"), "");
}

TEST_F(FileDialogs, OpeningFromAWorkerIsAskedOnTheGuiThread) {
    ASSERT_TRUE(dir_.isValid());
    const QString existing = dir_.filePath("club.r40sp");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    std::thread::id asked;
    QString title;
    WhenDialogShows([&](QFileDialog& dialog) {
        asked = std::this_thread::get_id();
        title = dialog.windowTitle();
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        TypeFileName(dialog, QFileInfo(existing).path(), "club.r40sp");
        static_cast<QDialog&>(dialog).accept();  // QFileDialog's own, which checks the name
    });
    // Runs on another thread, while the dialog has to appear on this one.
    auto chosen = std::async(std::launch::async, [this] {
        return ui_.ChooseFileToOpen("Recall preset",
                                    "Corvane-R40 single preset (*.r40sp)|*.r40sp||", "r40sp");
    });
    // Waits by processing events. A plain get() here would block the GUI thread, the dialog could
    // never open, and both threads would wait forever.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return chosen.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        TEST_DEADLINE_MS));
    EXPECT_EQ(QString::fromStdString(chosen.get()), existing);
    // The test itself runs on the GUI thread, so equal ids prove that the dialog did too.
    EXPECT_EQ(asked, std::this_thread::get_id());
    EXPECT_EQ(title, "Recall preset");
}

TEST(ProgressWindowTest, ShowsItsTextAndBarUntilTheSinkGoes) {
    QtUiServices ui;
    std::unique_ptr<ProgressSink> sink =
        ui.OpenProgressWindow("Copying preset from disk to the device...");
    ProgressWindow* window = nullptr;
    // The call returns only the sink, so the window is looked up among the visible top-level
    // widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<ProgressWindow*>(widget); found && found->isVisible()) {
            window = found;
        }
    }
    ASSERT_NE(window, nullptr);
    // A QPointer turns null when its object is deleted, so it can be checked after the window is
    // gone, when the raw pointer can't be used.
    QPointer<ProgressWindow> alive(window);
    EXPECT_EQ(window->windowTitle(), "Progress");
    EXPECT_EQ(window->TextLabel()->text(), "Copying preset from disk to the device...");

    sink->SetRange(0, 34);
    sink->SetPos(20);
    EXPECT_EQ(window->Bar()->maximum(), 34);
    EXPECT_EQ(window->Bar()->value(), 20);
    sink->SetStep(10);
    sink->StepIt();
    EXPECT_EQ(window->Bar()->value(), 30);
    sink->StepIt();  // past the end: round again from the start
    // 30 + 10 is 40, which is 6 past the maximum of 34. The wrap subtracts 34, not the 35 values
    // from 0 to 34, which would give 5.
    EXPECT_EQ(window->Bar()->value(), 6);

    sink.reset();
    // No events are processed in between, so the window has to be deleted at once when the sink is
    // destroyed, not through deleteLater.
    EXPECT_TRUE(alive.isNull());
}

}  // namespace
