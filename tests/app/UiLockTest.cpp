// The user-interface lock: the stored password, the four password dialogs, the lock screen
// (also at start), the device questions held back while locked, and guest mode.
#include <sodium.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <regex>

#include "AppFixture.h"
#include "ShellDevices.h"
#include "app/ChangePasswordDlg.h"
#include "app/CommandIds.h"
#include "app/DeviceQuestionGate.h"
#include "app/GuestModeDlg.h"
#include "app/GuestViewSwitch.h"
#include "app/LockDlg.h"
#include "app/UiPassword.h"
#include "app/UnlockDlg.h"
#include "platform/CorvanixError.h"
#include "support_qt/ModalDialog.h"

namespace {
// The empty default makes an entry that was never written read the same as one stored empty; tests
// that must tell these apart ask the profile with Has() instead.
std::string StoredPassword(const MemoryProfile& profile) {
    return profile.GetProfileString("Lock", "Password", "");
}
}  // namespace

TEST(UiPassword, IsStoredAsASaltedDigestAndALegacyPlainValueStillMatches) {
    MemoryProfile profile;
    CUiPassword::Store(profile, "s3cret");
    const std::string stored = StoredPassword(profile);
    // Searches the whole stored value, so the clear text may not appear even as a part of it.
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_TRUE(CUiPassword::IsDigest(stored));
    const CUiPassword password = CUiPassword::Read(profile);
    EXPECT_TRUE(password.Matches("s3cret"));
    // Nothing typed, one character short, a trailing space and a different case: matching must not
    // accept a prefix, trim the text or fold its case.
    for (const char* wrong : {"", "s3cre", "s3cret ", "S3cret"}) {
        EXPECT_FALSE(password.Matches(wrong)) << wrong;
    }
    EXPECT_NE(CUiPassword::MakeDigest("s3cret"), stored) << "salted: no two digests alike";

    // Written before digests were kept: the text itself, compared as text.
    const CUiPassword legacy("old pass");
    EXPECT_FALSE(legacy.IsDigest());
    EXPECT_TRUE(legacy.Matches("old pass"));
    EXPECT_FALSE(legacy.Matches("old"));
    // No password set yet is the empty password; an empty password stored is a digest too.
    EXPECT_TRUE(CUiPassword().Matches(""));
    EXPECT_FALSE(CUiPassword().Matches("x"));
    EXPECT_TRUE(CUiPassword(CUiPassword::MakeDigest("")).Matches(""));
    EXPECT_FALSE(CUiPassword(CUiPassword::MakeDigest("")).Matches("x"));
}

// A stolen settings file must stay expensive to guess from: at least 19 MiB and two passes.
TEST(UiPassword, ANewDigestIsArgon2idWithAtLeast19MiBAndTwoPasses) {
    const std::string digest = CUiPassword::MakeDigest("front of house");
    // The match results point into the searched string, so the digest is kept in a named variable
    // that outlives them. Group 1 is the memory cost in KiB and group 2 the number of passes; the
    // parallelism is accepted with any value.
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(digest, m, std::regex(R"(^\$argon2id\$v=19\$m=(\d+),t=(\d+),p=\d+\$)")))
        << digest;
    // The digest gives its memory in KiB, so 19 MiB is 19 * 1024 = 19456 here.
    EXPECT_GE(std::stoul(m[1].str()), 19u * 1024u) << "KiB of memory";
    EXPECT_GE(std::stoul(m[2].str()), 2u) << "passes";
    // MakeDigest and NeedsRehash have to agree on the parameters. If a fresh digest counted as
    // outdated, a correct password would renew it again at each unlock.
    EXPECT_FALSE(CUiPassword(digest).NeedsRehash());
}

namespace {
// A digest as an older version made it: two passes over 2 MiB.
std::string WeakDigest(const std::string& password) {
    // sodium_init returns 0 the first time, 1 when the library is already initialised and a
    // negative value on failure, so only a negative result counts as an error.
    EXPECT_EQ(sodium_init() < 0, false);
    std::array<char, crypto_pwhash_STRBYTES> out{};
    // The memory limit is given in bytes: 2u << 20 is 2097152, or 2048 KiB, far below the 19456
    // KiB a new digest must reach. The two passes alone would meet the minimum, so it is the
    // memory that makes this digest weak.
    EXPECT_EQ(crypto_pwhash_str_alg(out.data(), password.data(), password.size(), 2, 2u << 20,
                                    crypto_pwhash_ALG_ARGON2ID13),
              0);
    // The buffer has room for the terminating zero that libsodium writes, so building the string
    // from the pointer takes just the digest and not the unused rest of the array.
    return std::string(out.data());
}

// A profile whose writes do not reach the store.
class ReadOnlyProfile : public MemoryProfile {
  public:
    // Reports failure and stores nothing. The base version can still be called by its qualified
    // name, which is how a test puts a first value in.
    bool WriteProfileString(const std::string&, const std::string&, const std::string&) override {
        return false;
    }
};
}  // namespace

// Given at the unlock screen, the password renews what is kept with weaker parameters, or as
// plain text; a wrong text, a current digest or a store that fails leave the value as it was.
TEST(UiPassword, AWeakerStoredValueIsRenewedOnlyByTheRightPassword) {
    struct Case {
        const char* what;
        std::string stored;
        std::string typed;
        // Expected both as the return value of RehashIfNeeded and as a change in the stored text.
        bool renewed;
    };
    // Made once and kept, because salting would give a second digest of the same password a
    // different text and the comparison with c.stored below would no longer recognise this case.
    const std::string current = CUiPassword::MakeDigest("pw");
    for (const Case& c : {Case{"weak digest, right password", WeakDigest("pw"), "pw", true},
                          Case{"weak digest, wrong password", WeakDigest("pw"), "px", false},
                          Case{"plain text, right password", "pw", "pw", true},
                          Case{"current digest", current, "pw", false}}) {
        MemoryProfile profile;
        profile.WriteProfileString("Lock", "Password", c.stored);
        EXPECT_EQ(CUiPassword::RehashIfNeeded(profile, c.typed), c.renewed) << c.what;
        const std::string now = StoredPassword(profile);
        EXPECT_EQ(now != c.stored, c.renewed) << c.what;
        // Checked against "pw" and not against the typed text: after a wrong entry such as "px"
        // the real password must still open the lock.
        EXPECT_TRUE(CUiPassword(now).Matches("pw")) << c.what;
        // Only the weak digest with the wrong password is still outdated afterwards: it was not
        // renewed and is not the current one. The two renewed cases give false through !c.renewed,
        // and the current digest gives false because c.stored equals current.
        EXPECT_EQ(CUiPassword(now).NeedsRehash(), !c.renewed && c.stored != current) << c.what;
    }
    ReadOnlyProfile readOnly;
    // The qualified call goes past the failing override, so the profile starts with a weak digest
    // that later writes cannot replace.
    readOnly.MemoryProfile::WriteProfileString("Lock", "Password", WeakDigest("pw"));
    const std::string weak = StoredPassword(readOnly);
    EXPECT_FALSE(CUiPassword::RehashIfNeeded(readOnly, "pw"));
    EXPECT_EQ(StoredPassword(readOnly), weak);
    // Renewal reports a failed write by returning false and keeps the old value usable, whereas
    // storing a new password has to throw.
    EXPECT_THROW(CUiPassword::Store(readOnly, "new"), CorvanixError) << "not called a success";
}

TEST(PasswordDialogs, OkFollowsTheTypedTextAndEveryEditEchoesAsAPassword) {
    const CUiPassword password(CUiPassword::MakeDigest("ab"));
    CLockDlg lock(password, "Lock");
    CUnlockDlg unlock(password);
    CGuestModeDlg guest(password);
    EXPECT_EQ(lock.OkButton()->text(), "Lock");
    EXPECT_EQ(unlock.OkButton()->text(), "Unlock");
    EXPECT_EQ(guest.OkButton()->text(), "Guest Mode");
    // The text grows from nothing to "a", "ab" and "abc", and the password is "ab", so OK may be
    // enabled at the third of these four states only.
    for (CPasswordEntryDlg* dialog :
         std::initializer_list<CPasswordEntryDlg*>{&lock, &unlock, &guest}) {
        EXPECT_EQ(dialog->PasswordEdit()->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(dialog->OkButton()->isEnabled());
        QTest::keyClick(dialog->PasswordEdit(), 'a');
        EXPECT_FALSE(dialog->OkButton()->isEnabled());
        QTest::keyClick(dialog->PasswordEdit(), 'b');
        EXPECT_TRUE(dialog->OkButton()->isEnabled()) << "on the last matching keystroke";
        QTest::keyClick(dialog->PasswordEdit(), 'c');
        EXPECT_FALSE(dialog->OkButton()->isEnabled()) << "and off again on the next one";
    }

    // With the empty password the lock and unlock screens confirm at once; the guest dialog
    // waits for the first edit.
    EXPECT_TRUE(CLockDlg(CUiPassword(), "Exit").OkButton()->isEnabled());
    EXPECT_TRUE(CUnlockDlg(CUiPassword()).OkButton()->isEnabled());
    // The braces matter: with round brackets this line would declare a function taking a function,
    // not create a dialog.
    CGuestModeDlg emptyGuest{CUiPassword()};
    EXPECT_FALSE(emptyGuest.OkButton()->isEnabled());
    // Typing a character and deleting it brings back the empty text, but now through an edit. The
    // dialog therefore tells a field that was never touched from one that was emptied.
    QTest::keyClick(emptyGuest.PasswordEdit(), 'x');
    QTest::keyClick(emptyGuest.PasswordEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(emptyGuest.OkButton()->isEnabled());

    FakeUiServices ui;
    CChangePasswordDlg change(password, ui);
    for (QLineEdit* edit : {change.OldEdit(), change.NewEdit(), change.ConfirmEdit()})
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
}

TEST(UnlockDlg, EscapeAndTheCloseRequestLeaveTheScreenLocked) {
    CUnlockDlg dialog(CUiPassword("pw"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Escape would reject an ordinary QDialog and hide it; here the dialog has to stay up.
    QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // close() returns false when the dialog refuses the close event.
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // Enter with a wrong text does nothing either.
    QTest::keyClicks(dialog.PasswordEdit(), "px");
    QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // The field holds "px": Backspace leaves "p" and the next key makes it "pw", so the refused
    // attempts above have not stopped the dialog from accepting the right password.
    QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Backspace);
    QTest::keyClick(dialog.PasswordEdit(), 'w');
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ChangePasswordDlg, StaysOpenWithItsMessageUntilTheTextsAgree) {
    struct Case {
        // A null message marks the case in which the dialog is expected to accept.
        const char *old, *fresh, *confirm, *message;
    };
    // Each failing case has a single cause. In the first the two new texts agree and only the old
    // password is wrong; in the second the old password is right and only the confirmation
    // differs.
    for (const Case& c : {Case{"wrong", "n", "n", CChangePasswordDlg::INCORRECT_OLD},
                          Case{"pw", "new", "nwe", CChangePasswordDlg::NOT_IDENTICAL},
                          Case{"pw", "new", "new", nullptr}}) {
        FakeUiServices ui;
        CChangePasswordDlg dialog(CUiPassword("pw"), ui);
        dialog.show();
        QTest::keyClicks(dialog.OldEdit(), c.old);
        QTest::keyClicks(dialog.NewEdit(), c.fresh);
        QTest::keyClicks(dialog.ConfirmEdit(), c.confirm);
        // show() does not block as exec() would, so the test can press OK by calling the handler
        // and then look at the dialog.
        dialog.OnOK();
        if (c.message != nullptr) {
            ASSERT_EQ(ui.Messages().size(), 1u) << c.message;
            EXPECT_EQ(ui.Messages()[0].text, c.message);
            EXPECT_TRUE(dialog.isVisible());
        } else {
            EXPECT_TRUE(ui.Messages().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.GetNewPassword(), "new");
        }
    }
}

// Each piece of work appends its own number, so the list shows both what has run and in which
// order.
TEST(DeviceQuestionGate, WorkWaitsWhileLockedAndRunsInOrderOnceUnlocked) {
    CDeviceQuestionGate gate;
    std::vector<int> ran;
    gate.Run([&] { ran.push_back(0); });
    EXPECT_EQ(ran, std::vector<int>{0}) << "unlocked: at once";
    gate.SetLocked(true);
    gate.Run([&] { ran.push_back(1); });
    // Work that locks the screen again (as the lock command would) leaves the rest waiting.
    gate.Run([&] {
        ran.push_back(2);
        gate.SetLocked(true);
    });
    gate.Run([&] { ran.push_back(3); });
    EXPECT_EQ(ran, std::vector<int>{0});
    // Unlocking takes the waiting work from the front: 1 runs, then 2 runs and locks again, so 3
    // has to stay. The gate must look at the lock before each piece and not empty the queue in one
    // go.
    gate.SetLocked(false);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    // The lock set from inside the work outlasts the SetLocked(false) call that was running it.
    EXPECT_TRUE(gate.IsLocked());
    gate.SetLocked(false);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

using UiLock = AppFixture;

// Both commands are asked for their state with guest mode off and on; it is set directly on the
// system, without the dialog or its password.
TEST_F(UiLock, TheCommandsAreAlwaysEnabled) {
    Start();
    for (const int id : {ID_LOCK_SCREEN, ID_CHANGE_PASSWORD}) {
        EXPECT_TRUE(*Ui(id).Enabled()) << id;
        System().SetGuest(true);
        EXPECT_TRUE(*Ui(id).Enabled()) << id << " in guest mode";
        System().SetGuest(false);
    }
}

TEST_F(UiLock, ALegacyPlainPasswordUnlocksAndIsReplacedByADigestWhenChanged) {
    profile_.WriteProfileString("Lock", "Password", "legacy");
    Start();
    bool locked = false;
    // Handlers for both dialogs are set up before the command runs, because one Execute call opens
    // the lock dialog and then the unlock screen and returns only when both are done.
    WhenModal<CLockDlg>([](CLockDlg& dialog) {
        QTest::keyClicks(dialog.PasswordEdit(), "legacy");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    WhenModal<CUnlockDlg>([&](CUnlockDlg& dialog) {
        // Read while the unlock screen is up, the only moment at which the state can be seen as 1;
        // by the time Execute returns it is 0 again.
        locked = profile_.GetProfileInt("Lock", "State", 0) == 1;
        QTest::keyClicks(dialog.PasswordEdit(), "legacy");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(Router().Execute(ID_LOCK_SCREEN));
    EXPECT_TRUE(locked);
    // The default of -1 tells a state written back as 0 from an entry that is missing.
    EXPECT_EQ(profile_.GetProfileInt("Lock", "State", -1), 0);

    WhenModal<CChangePasswordDlg>([](CChangePasswordDlg& dialog) {
        QTest::keyClicks(dialog.OldEdit(), "legacy");
        QTest::keyClicks(dialog.NewEdit(), "fresh");
        QTest::keyClicks(dialog.ConfirmEdit(), "fresh");
        dialog.OnOK();
    });
    ASSERT_TRUE(Router().Execute(ID_CHANGE_PASSWORD));
    const std::string stored = StoredPassword(profile_);
    EXPECT_TRUE(CUiPassword::IsDigest(stored));
    EXPECT_EQ(stored.find("fresh"), std::string::npos);
    EXPECT_TRUE(CUiPassword(stored).Matches("fresh"));
    EXPECT_FALSE(CUiPassword(stored).Matches("legacy"));
}

TEST_F(UiLock, UnlockingRenewsADigestKeptWithWeakerParameters) {
    profile_.WriteProfileString("Lock", "Password", WeakDigest("pw"));
    const std::string weak = StoredPassword(profile_);
    Start();
    WhenModal<CLockDlg>([](CLockDlg& dialog) {
        QTest::keyClicks(dialog.PasswordEdit(), "pw");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    std::string whileLocked;
    WhenModal<CUnlockDlg>([&](CUnlockDlg& dialog) {
        // The right password has already been typed in the lock dialog by now. Taking the stored
        // value here shows that locking leaves the weak digest alone and that only unlocking
        // renews it.
        whileLocked = StoredPassword(profile_);
        for (const char c : std::string("pw")) QTest::keyClick(dialog.PasswordEdit(), c);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(Router().Execute(ID_LOCK_SCREEN));
    EXPECT_EQ(whileLocked, weak);
    const CUiPassword renewed = CUiPassword::Read(profile_);
    EXPECT_NE(StoredPassword(profile_), weak);
    EXPECT_FALSE(renewed.NeedsRehash());
    EXPECT_TRUE(renewed.Matches("pw"));
}

TEST_F(UiLock, ACancelledLockOrChangeLeavesEverythingAsItWas) {
    Start();
    WhenModal<CLockDlg>([](CLockDlg& dialog) { dialog.reject(); });
    // Execute still returns true: a cancelled dialog counts as a command that was carried out.
    ASSERT_TRUE(Router().Execute(ID_LOCK_SCREEN));
    // Asks whether the entry exists, since a cancelled lock must not write even a 0.
    EXPECT_FALSE(profile_.Has("Lock", "State"));
    WhenModal<CChangePasswordDlg>([](CChangePasswordDlg& dialog) {
        // Something is typed first, so that there is a new password which cancelling could wrongly
        // have stored.
        QTest::keyClicks(dialog.NewEdit(), "x");
        dialog.reject();
    });
    ASSERT_TRUE(Router().Execute(ID_CHANGE_PASSWORD));
    EXPECT_FALSE(profile_.Has("Lock", "Password"));
}

// Left locked: the unlock screen comes right after the main window, and the devices found
// meanwhile ask their firmware questions only once it is gone.
TEST_F(UiLock, AProgramLeftLockedStartsLockedAndHoldsTheDeviceQuestionsBack) {
    // The lock state, the password and the processor have to be in place before Start, which shows
    // the unlock screen and returns only after it has been dismissed.
    profile_.WriteProfileInt("Lock", "State", 1);
    profile_.WriteProfileString("Lock", "Password", CUiPassword::MakeDigest("pw"));
    AddProcessor(101, DEVICE_TYPE_M20, 0);
    bool frameShown = false, stillLocked = false;
    // Stays at -1 if the handler never runs or finds no device, so a 0 really means a device was
    // there and had not been asked.
    int checksWhileLocked = -1;
    WhenModal<CUnlockDlg>([&](CUnlockDlg& dialog) {
        frameShown = Frame().isVisible();
        // Discovery goes on while the dialog is open. Waiting for the device here keeps the count
        // of 0 from merely meaning that nothing had been found yet.
        EXPECT_TRUE(WaitUntil([&] { return System().GetDeviceCount() == 1; }));
        // Lets events that are already queued run, so a firmware check posted when the device was
        // added would show up in the count.
        QTest::qWait(0);
        auto* device = dynamic_cast<ShellDevice*>(System().GetSlot(0));
        checksWhileLocked = device ? device->firmwareChecks : -1;
        stillLocked = profile_.GetProfileInt("Lock", "State", 0) == 1;
        QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClicks(dialog.PasswordEdit(), "pw");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    Start();
    EXPECT_TRUE(frameShown);
    EXPECT_TRUE(stillLocked);
    EXPECT_EQ(checksWhileLocked, 0);
    EXPECT_EQ(profile_.GetProfileInt("Lock", "State", -1), 0);
    auto* device = dynamic_cast<ShellDevice*>(System().GetSlot(0));
    ASSERT_NE(device, nullptr);
    EXPECT_GT(device->firmwareChecks, 0) << "asked once unlocked";
    EXPECT_TRUE(WaitForActive(0)) << "taken in once unlocked";
}

namespace {
// Writes each call as a word into one list, so a comparison covers the order of the calls and
// shows any extra one, not just that they happened.
struct RecordingSwitch : CGuestViewSwitch {
    void SetCompressorAccess(bool allowed) override {
        calls.push_back(allowed ? "access" : "none");
    }
    void LoadGuestView() override { calls.push_back("load"); }
    void ShowGuestView(bool guest) override { calls.push_back(guest ? "guest" : "graph"); }
    std::vector<std::string> calls;
};
}  // namespace

TEST_F(UiLock, GuestModeNeedsThePasswordToEnterAndToLeave) {
    profile_.WriteProfileString("Lock", "Password", CUiPassword::MakeDigest("pw"));
    StartWithEqAndCrossover();
    RecordingSwitch views;
    View().SetGuestViewSwitch(&views);
    // Setting the switch tells it the current view at once; outside guest mode that is "graph".
    EXPECT_EQ(views.calls, std::vector<std::string>{"graph"});
    views.calls.clear();
    EXPECT_TRUE(*Ui(ID_GUEST_MIXER).Enabled());

    // Cancelling the dialog must leave the mode unchanged and make no call on the switch.
    WhenModal<CGuestModeDlg>([](CGuestModeDlg& dialog) { dialog.reject(); });
    ASSERT_TRUE(Router().Execute(ID_GUEST_MIXER));
    EXPECT_FALSE(System().IsGuest());
    EXPECT_TRUE(views.calls.empty());

    WhenModal<CGuestModeDlg>([](CGuestModeDlg& dialog) {
        // The ticked box reaches the switch as SetCompressorAccess(true), recorded below as
        // "access" ahead of "guest".
        dialog.CompressorAccessBox()->setChecked(true);
        QTest::keyClicks(dialog.PasswordEdit(), "pw");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(Router().Execute(ID_GUEST_MIXER));
    EXPECT_TRUE(System().IsGuest());
    EXPECT_EQ(profile_.GetProfileInt("Guest", "State", 0), 1);
    // The guest's reference is read once the guest-mode frames are out, not before.
    EXPECT_EQ(views.calls, (std::vector<std::string>{"access", "guest"}));
    // Lets the bus finish its outstanding traffic; "load" may join the list only after that.
    SettleBus();
    EXPECT_EQ(views.calls, (std::vector<std::string>{"access", "guest", "load"}));
    EXPECT_FALSE(*Ui(ID_SHOW_RTA).Enabled()) << "guest mode greys the shell's commands";

    views.calls.clear();
    // The same command leaves guest mode, but now through the lock dialog with "Exit" on its
    // button.
    WhenModal<CLockDlg>([](CLockDlg& dialog) {
        EXPECT_EQ(dialog.OkButton()->text(), "Exit");
        QTest::keyClicks(dialog.PasswordEdit(), "pw");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(Router().Execute(ID_GUEST_MIXER));
    EXPECT_FALSE(System().IsGuest());
    // Leaving only brings the graph back: compressor access is not set again and no guest view is
    // loaded.
    EXPECT_EQ(views.calls, std::vector<std::string>{"graph"});

    // Only for an equaliser device.
    ChooseActive(1);
    EXPECT_FALSE(*Ui(ID_GUEST_MIXER).Enabled());
}
