// The owner dialogs of a crossover device: the owner password, its change, and the preset
// rights of the device owner, against the simulated crossover of offline mode.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <atomic>

#include "AppFixture.h"
#include "app/CommandIds.h"
#include "app/DeviceOwnerDialog.h"
#include "app/DeviceRef.h"
#include "app/ModifyPasswordDlg.h"
#include "app/OwnerPasswordDlg.h"
#include "app/PresetRightsList.h"
#include "app/StorePresetDlg.h"
#include "bus/Frame.h"
#include "bus/Opcodes.h"
#include "model/xover/TrellOfflineDevice.h"
#include "pages_xover/TrellShellPorts.h"
#include "platform/qt/Latin1Validator.h"
#include "support/FakeUiServices.h"
#include "support_qt/ModalDialog.h"

namespace {
// Selects the device owner's name and password, whose block the tests read at 0x400700. Index 0
// selects the preset owner instead.
constexpr int DEVICE_OWNER = 1;

// The simulated crossover, counting the preset recalls it is asked for, and refusing memory
// writes while told to (as a processor that stops answering would).
class WatchedSimulator : public CTrellOfflineDevice {
  public:
    using CTrellOfflineDevice::CTrellOfflineDevice;

    // Looks at the request before the real simulator handles it. Unless a write is being refused,
    // the message goes on unchanged to the base class, so the rest of the device behaves as usual.
    void SimulateMessage(CSerialMessage* message) override {
        const MemBlock& request = message->Request();
        // A request shorter than an empty frame has no command word to read. It is passed on
        // uninspected.
        if (request.Size() >= frame::FrameBytes(0)) {
            const std::uint16_t opcode = OpcodeOf(request.Word(frame::WORD_COMMAND));
            if (opcode == OP_RECALL_PRESET) ++recalls;
            // Returning here keeps the write away from the base class, so the simulated memory
            // stays as it was while the sender sees a timeout.
            if (opcode == OP_WRITE_MEMORY && refuseWrites) {
                message->SetResult(CSerialMessage::RESULT_TIMEOUT);
                return;
            }
        }
        CTrellOfflineDevice::SimulateMessage(message);
    }

    // Atomic, so a test can read the count or switch the refusal while a message is being
    // simulated on another thread.
    std::atomic<int> recalls{0};
    std::atomic<bool> refuseWrites{false};
};

// One key press as a keyboard delivers it, with the text it carries.
void TypeCharacter(QWidget* edit, QChar c) {
    // The key code is 0 and the character travels as the event's text. That way characters without
    // a key code of their own, such as the euro sign, take the same path as plain letters.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &release);
    QApplication::processEvents();
}

// Runs the dialogs against a system without a main window, so SetUp does by hand what the
// program's views would do: check the firmware and choose the active device.
class OwnerDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        SystemServices services;
        services.profile = &profile_;
        services.ui = &ui_;
        // Keeps a pointer to the device so that tests can look into it. The pointer is borrowed
        // from the system; the fixture does not delete it.
        services.makeOfflineDevice = [this](CSystem* system) {
            device_ = new WatchedSimulator(system, SERIAL_OFFLINE, DEVICE_TYPE_R40);
            return device_;
        };
        system_ = std::make_unique<CSystem>(services);
        // StartOffline calls the factory above, so device_ is set once it has succeeded. The
        // assertion stops SetUp before the next line would use a null pointer.
        ASSERT_TRUE(system_->StartOffline());
        device_->CheckFirmware();
        // CDeviceOwnerDialog is given just the system and no device, so there has to be an active
        // one.
        system_->SetActiveDevice(0, 0, false);
    }
    void TearDown() override { system_->ClosePort(); }

    MemoryProfile profile_;
    FakeUiServices ui_;
    // Declared after the profile and the user interface it was given pointers to. Members are
    // destroyed in reverse order, so the system goes before them.
    std::unique_ptr<CSystem> system_;
    WatchedSimulator* device_ = nullptr;
    CTrellOwnerLockPort owners_;
};
}  // namespace

TEST_F(OwnerDialogs, ThePasswordDialogEnablesOkOnlyForTheOwnersPassword) {
    {
        // No owner has been set yet, so the stored password is empty and matches the empty edit.
        // The block ends this dialog before the owner changes.
        COwnerPasswordDlg empty(owners_, device_, DEVICE_OWNER);
        EXPECT_TRUE(empty.OkButton()->isEnabled()) << "an empty password opens at once";
    }
    device_->SetOwner(DEVICE_OWNER, "Boss", "pin");
    COwnerPasswordDlg dialog(owners_, device_, DEVICE_OWNER);
    EXPECT_EQ(dialog.GetOwnerName(), "Boss");
    EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.PasswordEdit()->maxLength(), 8);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // The whole text must match, not a beginning of it: "pi" leaves OK off, "pin" turns it on and
    // "pinn" turns it off again. The state is therefore worked out anew after each key.
    QTest::keyClicks(dialog.PasswordEdit(), "pi");
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    QTest::keyClick(dialog.PasswordEdit(), 'n');
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    QTest::keyClick(dialog.PasswordEdit(), 'n');
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // The preset owner's block is another one.
    EXPECT_TRUE(COwnerPasswordDlg(owners_, device_, 0).OkButton()->isEnabled());
}

TEST_F(OwnerDialogs, TheChangeDialogWritesTheBlockOnlyWithTheOldPasswordAndAMatch) {
    device_->SetOwner(DEVICE_OWNER, "Boss", "pin");
    // A copy of the nine words from the start of the owner's block, to prove later that a rejected
    // change did not write there.
    const std::vector<std::uint16_t> before = device_->ImageWords(0x400700, 9);
    struct Case {
        const char *old, *name, *fresh, *confirm, *message;
    };
    // Each case breaks one condition and meets the other: "pix" is a wrong old password with a
    // matching pair, and "wen" fails to confirm "new" after the right old password. The message
    // then shows which test refused.
    for (const Case& c : {Case{"pix", "Eve", "new", "new", CModifyPasswordDlg::INCORRECT_OLD},
                          Case{"pin", "Eve", "new", "wen", CModifyPasswordDlg::NOT_IDENTICAL}}) {
        CModifyPasswordDlg dialog(owners_, device_, DEVICE_OWNER);
        dialog.show();
        EXPECT_EQ(dialog.NewNameEdit()->text(), "Boss") << "the new name starts as the old";
        QTest::keyClicks(dialog.OldPasswordEdit(), c.old);
        // setText replaces the "Boss" already in the edit; typed keys would have been added to it.
        dialog.NewNameEdit()->setText(c.name);
        QTest::keyClicks(dialog.NewPasswordEdit(), c.fresh);
        QTest::keyClicks(dialog.ConfirmEdit(), c.confirm);
        dialog.OnOK();
        // An accepted dialog would have closed. This check means something because show() was
        // called above.
        EXPECT_TRUE(dialog.isVisible()) << c.message;
        ASSERT_FALSE(ui_.Messages().empty());
        EXPECT_EQ(ui_.Messages().back().text, c.message);
        EXPECT_EQ(device_->ImageWords(0x400700, 9), before) << "nothing written";
        EXPECT_TRUE(device_->IsOwnerPassword(DEVICE_OWNER, "pin"));
    }

    CModifyPasswordDlg dialog(owners_, device_, DEVICE_OWNER);
    for (QLineEdit* edit :
         {dialog.OldPasswordEdit(), dialog.NewPasswordEdit(), dialog.ConfirmEdit()}) {
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit->maxLength(), 8);
    }
    QTest::keyClicks(dialog.OldPasswordEdit(), "pin");
    dialog.NewNameEdit()->setText("Eve");
    // Eight characters fill the edit's limit exactly, so this also shows that the longest password
    // is stored and compared in full.
    QTest::keyClicks(dialog.NewPasswordEdit(), "12345678");
    QTest::keyClicks(dialog.ConfirmEdit(), "12345678");
    dialog.OnOK();
    // This dialog was not shown, so its result is checked instead of its visibility.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(device_->GetOwnerName(DEVICE_OWNER), "Eve");
    EXPECT_TRUE(device_->IsOwnerPassword(DEVICE_OWNER, "12345678"));
    const std::vector<std::uint16_t> written = device_->ImageWords(0x400700, 9);
    // Two characters share a word, the first in the low byte: 'E' is 0x45 and 'v' is 0x76, which
    // gives 0x7645. The shift binds tighter than the OR, so no brackets are needed.
    EXPECT_EQ(written[0], 'E' | 'v' << 8) << "the block reached the device";
}

TEST_F(OwnerDialogs, ModifyFromThePasswordDialogShowsTheNewName) {
    COwnerPasswordDlg dialog(owners_, device_, DEVICE_OWNER);
    dialog.show();
    bool ran = false;
    // Must be set up before the click, because the click does not return until the modal dialog
    // has closed. The old password is left blank, which matches since no owner has been set.
    WhenModal<CModifyPasswordDlg>([&](CModifyPasswordDlg& modify) {
        ran = true;
        modify.NewNameEdit()->setText("Ann");
        QTest::keyClicks(modify.NewPasswordEdit(), "x");
        QTest::keyClicks(modify.ConfirmEdit(), "x");
        modify.OnOK();
    });
    QTest::mouseClick(dialog.ModifyButton(), Qt::LeftButton);
    // Without this flag a dialog that did not open would show up just as a wrong name further
    // down.
    EXPECT_TRUE(ran);
    EXPECT_EQ(dialog.GetOwnerName(), "Ann");
    EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "the password is now x";
    QTest::keyClicks(dialog.PasswordEdit(), "x");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
}

TEST_F(OwnerDialogs, RightsCellsAndColumnsToggleTheirBits) {
    CDeviceOwnerDialog dialog(system_.get());
    CPresetRightsList& list = *dialog.List();
    ASSERT_EQ(list.topLevelItemCount(), 50);
    EXPECT_EQ(list.topLevelItem(0)->text(0), "P01");
    EXPECT_EQ(list.topLevelItem(49)->text(0), "P50");
    // Fetches the word from the dialog on every call, so a comparison made after a click sees the
    // current value.
    const auto word = [&](int row) {
        return dialog.PermissionWords()[static_cast<std::size_t>(row)];
    };
    const std::uint16_t first = word(0);

    list.OnCellClick(0, CPresetRightsList::COLUMN_LOAD);
    EXPECT_EQ(word(0), first) << "preset 1 keeps every right but recall";
    list.OnCellClick(0, CPresetRightsList::COLUMN_NAME);
    EXPECT_EQ(word(0), first);
    list.OnCellClick(0, CPresetRightsList::COLUMN_RECALL);
    // The exclusive OR flips the recall bit and leaves the others alone. A set bit means denied,
    // so if it was set before, the cell must now show the allowed image, and the other way round.
    EXPECT_EQ(word(0), first ^ PRESET_LOCK_RECALL);
    EXPECT_EQ(list.CellImage(0, CPresetRightsList::COLUMN_RECALL),
              (first & PRESET_LOCK_RECALL) ? CPresetRightsList::IMAGE_ALLOWED
                                           : CPresetRightsList::IMAGE_DENIED);

    // A real click on the "Clear" cell of preset 4.
    dialog.show();
    // The cell positions used below depend on the list having been laid out on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const std::uint16_t fourth = word(3);
    QTreeWidgetItem* row = list.topLevelItem(3);
    const QRect cell = list.visualItemRect(row).adjusted(0, 0, 0, 0);
    // The click point is in viewport coordinates: the left edge of column 4 plus ten pixels to be
    // inside it, and the middle of the row for the height.
    const int x = list.header()->sectionViewportPosition(4) + 10;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
    EXPECT_EQ(word(3), fourth ^ PRESET_LOCK_CLEAR);

    // A column click sets every row from the second to the opposite of the second row.
    list.OnCellClick(1, 3);  // make row 2 differ from the others first
    // Read after the cell click above, because the column click takes its direction from the
    // second row as it stands then.
    const bool secondDenied = (word(1) & PRESET_LOCK_STORE) != 0;
    const std::uint16_t firstNow = word(0);
    list.OnColumnClick(3);
    // Rows are set to one common value rather than flipped one by one. If row 2 was denied, all
    // rows from the second on become allowed, including those that already were.
    for (int r = 1; r < 50; ++r) {
        EXPECT_EQ((word(r) & PRESET_LOCK_STORE) != 0, !secondDenied) << r;
    }
    EXPECT_EQ(word(0), firstNow) << "the first row is not changed";
    // The second click reverses the direction, since row 2 now holds the opposite value. The rows
    // end up alike, not with the mixture they had before the first click.
    list.OnColumnClick(3);
    for (int r = 1; r < 50; ++r) EXPECT_EQ((word(r) & PRESET_LOCK_STORE) != 0, secondDenied);
    list.OnColumnClick(1);
    EXPECT_EQ(word(0), firstNow);
}

TEST_F(OwnerDialogs, OnlyApplyOrBackupHandTheWordsToThePresets) {
    // Taken from the device, not from a dialog. The dialogs work on their own copy of the words,
    // and this test watches when that copy reaches the presets.
    const std::uint16_t before = device_->GetPresetEntry(2)->GetFlags();
    {
        CDeviceOwnerDialog dialog(system_.get());
        dialog.List()->OnCellClick(2, CPresetRightsList::COLUMN_RECALL);
        // The toggled bit is dropped together with the dialog's copy.
        dialog.reject();
    }
    EXPECT_EQ(device_->GetPresetEntry(2)->GetFlags(), before) << "cancelled";
    {
        // A new dialog starts from the device's flags, which the cancelled one left alone, so one
        // click again gives the original value with the recall bit flipped.
        CDeviceOwnerDialog dialog(system_.get());
        dialog.List()->OnCellClick(2, CPresetRightsList::COLUMN_RECALL);
        dialog.OnBackup();  // the file dialog is cancelled; the rights are stored first
        EXPECT_EQ(device_->GetPresetEntry(2)->GetFlags(), before ^ PRESET_LOCK_RECALL);
        EXPECT_EQ(ui_.FileRequests().size(), 1u);
        // The second click flips the same bit back, so applying it must restore the original
        // flags.
        dialog.List()->OnCellClick(2, CPresetRightsList::COLUMN_RECALL);
        dialog.ApplyToDevice();
    }
    EXPECT_EQ(device_->GetPresetEntry(2)->GetFlags(), before);
}

// A restore recalls preset 1 muted once it has written everything, and only then: "No", a
// cancelled file dialog or a file that is no backup leave every output as it was.
TEST_F(OwnerDialogs, RestoreRecallsOnceAndOnlyAfterARestoreThatSucceeded) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string backup = folder.filePath("stage.r40ap").toStdString();
    const std::string notBackup = folder.filePath("notes.r40ap").toStdString();
    {
        // The inner block closes the file, so its text is on disk before a restore tries to read
        // it.
        QFile file(QString::fromStdString(notBackup));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a backup");
    }
    // The answer has to be queued before StoreAllToDisk asks for a file name. The backup made here
    // is what the last case restores.
    ui_.QueueFileAnswer(backup);
    device_->StoreAllToDisk();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(backup)));

    struct Case {
        const char* what;
        MessageResult answer;
        std::string file;  // empty: the file dialog is cancelled
        int recalls;
    };
    // The cases go one step further each time: refused at the question, at the file dialog, at the
    // file's contents, and finally a restore that succeeds and recalls once.
    for (const Case& c : {Case{"No", MessageResult::No, "", 0},
                          Case{"Yes, file dialog cancelled", MessageResult::Yes, "", 0},
                          Case{"Yes, not a backup", MessageResult::Yes, notBackup, 0},
                          Case{"Yes, a backup", MessageResult::Yes, backup, 1}}) {
        CDeviceOwnerDialog dialog(system_.get());
        dialog.show();
        // With no answer queued, the file dialog behaves as if cancelled.
        if (!c.file.empty()) ui_.QueueFileAnswer(c.file);
        // Requests and recalls add up over the whole test, and the backup above has already made
        // one request. The cases therefore compare differences, not totals.
        const std::size_t asked = ui_.FileRequests().size();
        const int before = device_->recalls;
        ui_.SetAnswer(c.answer);
        dialog.OnRestore();
        EXPECT_FALSE(dialog.isVisible()) << c.what << ": closes whatever the answer";
        EXPECT_EQ(device_->recalls - before, c.recalls) << c.what;
        // After "No" the file dialog must not open at all.
        EXPECT_EQ(ui_.FileRequests().size() - asked, c.answer == MessageResult::Yes ? 1u : 0u)
            << c.what;
    }
}

// The device is written first: a block it did not take leaves the old name and password in
// force, says so, and keeps the dialog open; once the device has gone that is said too.
TEST_F(OwnerDialogs, AFailedOwnerWriteIsReportedAndKeepsTheOldTexts) {
    ASSERT_EQ(device_->SetOwner(DEVICE_OWNER, "Boss", "pin"), 0);
    CModifyPasswordDlg dialog(owners_, device_, DEVICE_OWNER);
    dialog.show();
    QTest::keyClicks(dialog.OldPasswordEdit(), "pin");
    dialog.NewNameEdit()->setText("Eve");
    QTest::keyClicks(dialog.NewPasswordEdit(), "new");
    QTest::keyClicks(dialog.ConfirmEdit(), "new");
    // Switched on after the owner was set, because setting the owner is itself a write that has to
    // get through.
    device_->refuseWrites = true;
    dialog.OnOK();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_FALSE(ui_.Messages().empty());
    EXPECT_EQ(ui_.Messages().back().text, CModifyPasswordDlg::NOT_WRITTEN);
    // Both texts are still the old ones, so the program and the device agree even though the write
    // failed.
    EXPECT_EQ(device_->GetOwnerName(DEVICE_OWNER), "Boss");
    EXPECT_TRUE(device_->IsOwnerPassword(DEVICE_OWNER, "pin"));
    EXPECT_FALSE(device_->IsOwnerPassword(DEVICE_OWNER, "new"));

    // The failed exchange dropped the device from the bus.
    dialog.OnOK();
    // Writes are still refused, but the message is now a different one: the device is looked up
    // first, and that fails before a write is tried.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ui_.Messages().back().text, CDeviceRef::GONE);
    EXPECT_TRUE(device_->IsOwnerPassword(DEVICE_OWNER, "pin"));
}

// The password dialog looks the device up on every use: once the device has left the bus no
// password opens it (the owner flows then end without their next dialog).
TEST_F(OwnerDialogs, NoPasswordOpensADeviceThatHasLeftTheBus) {
    ASSERT_EQ(device_->SetOwner(DEVICE_OWNER, "Boss", "pin"), 0);
    COwnerPasswordDlg dialog(owners_, device_, DEVICE_OWNER);
    dialog.show();
    // Events are processed after each key so that OK has followed the text before the button is
    // checked.
    for (const char c : std::string("pin")) {
        QTest::keyClick(dialog.PasswordEdit(), c);
        QApplication::processEvents();
    }
    ASSERT_TRUE(dialog.OkButton()->isEnabled());
    system_->ClosePort();  // the device is detached; its object stays in the slot
    // OK is still enabled from the last key, because closing the port did not touch the dialog.
    // The click itself must find the device gone, refuse, and turn the button off.
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // Removing the "n" and typing it again makes the edit report a change with the right password
    // in it, so the match is worked out once more.
    QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Backspace);
    QTest::keyClick(dialog.PasswordEdit(), 'n');
    EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "typing it again does not help";
}

// Owner texts and preset names are kept as Latin-1 on the device: a character it cannot hold
// is refused where it is typed, with the reason beside the edit, and nothing else is lost.
TEST_F(OwnerDialogs, EveryOwnerAndPresetEditRefusesTextLatin1CannotHold) {
    COwnerPasswordDlg password(owners_, device_, DEVICE_OWNER);
    CModifyPasswordDlg modify(owners_, device_, DEVICE_OWNER);
    CStorePresetDlg store(*device_, 6);
    struct Case {
        const char* what;
        QWidget* dialog;
        QLineEdit* edit;
    };
    const Case cases[] = {
        {"owner password", &password, password.PasswordEdit()},
        {"old password", &modify, modify.OldPasswordEdit()},
        {"new name", &modify, modify.NewNameEdit()},
        {"new password", &modify, modify.NewPasswordEdit()},
        {"confirmation", &modify, modify.ConfirmEdit()},
        {"preset name", &store, store.findChild<QLineEdit*>()},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.edit, nullptr) << c.what;
        c.dialog->show();
        // The edits don't all start empty: the new name begins as the stored owner name.
        c.edit->clear();
        c.edit->setFocus();
        QToolTip::hideText();  // it goes after a short delay
        // The tip is shared by the whole application. Without this wait the one from the previous
        // case could still be up and pass for this one.
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000));
        // The bytes are UTF-8 for two characters: C3 A4 is an a with two dots, which Latin-1 holds
        // as E4, and E2 82 AC is the euro sign, which it lacks. The refused one comes last, so the
        // tip checked below belongs to it.
        for (const QChar ch : QString::fromUtf8("\xC3\xA4\xE2\x82\xAC")) TypeCharacter(c.edit, ch);
        EXPECT_EQ(c.edit->text(), QString::fromUtf8("\xC3\xA4"))
            << c.what << ": the euro sign is refused";
        EXPECT_EQ(QToolTip::text(), Latin1Validator::REFUSED) << c.what;
        // Shows that the refusal did not block the edit or clear what was already there.
        TypeCharacter(c.edit, 'x');
        EXPECT_EQ(c.edit->text(), QString::fromUtf8("\xC3\xA4x")) << c.what << ": typing goes on";
        c.dialog->hide();
    }
}

using OwnerCommands = AppFixture;

TEST_F(OwnerCommands, TheSecurityCommandsFollowTheActiveDevicesClass) {
    StartWithEqAndCrossover();
    for (const int id :
         {ID_DEVICE_OWNER_SETTINGS, ID_DEVICE_OWNER_PASSWORD, ID_PRESET_OWNER_PASSWORD}) {
        // The state is dereferenced, so a rule must have answered for the command. A disabled
        // command and one without a rule are different things here.
        EXPECT_FALSE(*Ui(id).Enabled()) << id << " with the equaliser active";
    }
    ChooseActive(1);
    for (const int id :
         {ID_DEVICE_OWNER_SETTINGS, ID_DEVICE_OWNER_PASSWORD, ID_PRESET_OWNER_PASSWORD}) {
        EXPECT_TRUE(*Ui(id).Enabled()) << id << " with the crossover active";
    }
}

TEST_F(OwnerDialogs, ClearAllAsksFirstAndThenShowsTheClearedPresets) {
    // Set before the dialog is built, since the dialog fills its list when it is made. The recall
    // bit gives the denied image checked next.
    device_->GetPresetEntry(2)->SetFlags(PRESET_FLAG_USED | PRESET_LOCK_RECALL);
    CDeviceOwnerDialog dialog(system_.get());
    EXPECT_EQ(dialog.List()->CellImage(2, CPresetRightsList::COLUMN_RECALL),
              CPresetRightsList::IMAGE_DENIED);
    ui_.SetAnswer(MessageResult::No);
    dialog.OnClearAll();
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, CDeviceOwnerDialog::ASK_CLEAR_ALL);
    // The flags are read from the device to show that "No" stopped the clearing itself, not just
    // the redrawing of the list.
    EXPECT_EQ(device_->GetPresetEntry(2)->GetFlags(), PRESET_FLAG_USED | PRESET_LOCK_RECALL);

    ui_.SetAnswer(MessageResult::Yes);
    dialog.OnClearAll();
    // Zero means that the used mark has gone along with the lock, which is why the name cell is
    // expected to be empty below.
    EXPECT_EQ(device_->GetPresetEntry(2)->GetFlags(), 0);
    EXPECT_EQ(dialog.List()->CellImage(2, CPresetRightsList::COLUMN_RECALL),
              CPresetRightsList::IMAGE_ALLOWED)
        << "the list is filled anew";
    EXPECT_EQ(dialog.List()->topLevelItem(2)->text(CPresetRightsList::COLUMN_NAME), "")
        << "an unused preset shows no name";
}

// Owner texts are 8 bytes on the device: an accented password of 8 characters still opens the
// password dialog afterwards (each character is kept as one byte).
TEST_F(OwnerDialogs, AnAccentedPasswordOfEightCharactersStillMatches) {
    // Eight characters, but ten bytes in UTF-8, as the two accented letters take two each. Kept as
    // Latin-1 they fit the eight bytes; in UTF-8 the end would be cut off and the password would
    // no longer match.
    const QString password = QString::fromUtf8("pässwört");
    CModifyPasswordDlg modify(owners_, device_, DEVICE_OWNER);
    modify.NewPasswordEdit()->setText(password);
    modify.ConfirmEdit()->setText(password);
    modify.OnOK();
    ASSERT_EQ(modify.result(), QDialog::Accepted);
    COwnerPasswordDlg dialog(owners_, device_, DEVICE_OWNER);
    // The edit is still empty, so this proves that the new password was stored and that the match
    // below is not one of two empty texts.
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.PasswordEdit()->setText(password);  // as typed: the edit reports every change
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
}
