// Every page and dialog of both families, as the program lays them out at its own fonts: no
// text a user must read is clipped, no control covers another or a figure of a block diagram.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "EqualiserProgram.h"
#include "LayoutWalk.h"
#include "app/AboutDlg.h"
#include "app/ChangePasswordDlg.h"
#include "app/ControllerDownloadDlg.h"
#include "app/DeviceLineupDialog.h"
#include "app/DeviceOwnerDialog.h"
#include "app/Floater.h"
#include "app/GuestModeDlg.h"
#include "app/LockDlg.h"
#include "app/ModifyPasswordDlg.h"
#include "app/OwnerPasswordDlg.h"
#include "app/StorePresetDlg.h"
#include "app/ThreeButtonDialog.h"
#include "app/UnlockDlg.h"
#include "app/kit/TrellFamily.h"
#include "controls/NumEdit.h"
#include "model/xover/TrellDeviceFactory.h"
#include "pages_eq/DelayForm.h"
#include "pages_eq/EQPages.h"
#include "pages_eq/SynopticForm.h"
#include "pages_xover/PresetOwnerDlg.h"
#include "pages_xover/TrellPages.h"
#include "pages_xover/Trell_SynopticForm.h"

namespace {

// Shows every window below `window` as a user opens them, so that each is laid out at its
// size.
// The floaters of a block diagram not on screen cannot be opened: they stay hidden.
void ShowWindowsBelow(QWidget& window) {
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->isWindow() && qobject_cast<QDialog*>(child) == nullptr &&
            qobject_cast<QMenu*>(child) == nullptr && child->parentWidget() != nullptr &&
            child->parentWidget()->isVisible())
            child->show();
    }
    QApplication::processEvents();
}

// The block toggles and route selectors sit on the lines that join them.
const QStringList JOINED{"CBitmapStatic", "CRouteSelector", "CStateButton", "CTrellRClickButton"};

QString Listed(const QStringList& faults) { return faults.join(QLatin1Char('\n')); }

// The dialogs of the shell that any active device may bring up.
std::vector<std::function<QDialog*(QWidget*)>> ShellDialogs(CSystem& system, UiServices& ui) {
    return {
        [](QWidget* parent) { return new CAboutDlg(parent); },
        [&ui](QWidget* parent) { return new CChangePasswordDlg(CUiPassword(), ui, parent); },
        [&system](QWidget* parent) { return new CControllerDownloadDlg(&system, parent); },
        [](QWidget* parent) { return new CDeviceLineupDialog(parent); },
        [](QWidget* parent) { return new CGuestModeDlg(CUiPassword(), parent); },
        [](QWidget* parent) { return new CLockDlg(CUiPassword(), "Exit", parent); },
        [](QWidget* parent) { return new CUnlockDlg(CUiPassword(), parent); },
        [&system](QWidget* parent) {
            return new CStorePresetDlg(*system.GetSlot(system.GetActiveDevice(nullptr)), 0, parent);
        },
        [](QWidget* parent) {
            return new CThreeButtonDialog(
                "Are you sure you want to overwrite this preset location?", {"Cancel", true},
                {"Recall and Mute", true}, {"Recall", true}, MessageIcon::Question, parent);
        },
    };
}

// With CORVANIX_SCREENSHOT_DIR set, each window walked is saved there to be looked at.
void SaveShot(QWidget& window, const QString& prefix, int number) {
    const QString dir = qEnvironmentVariable("CORVANIX_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    window.grab().save(
        QStringLiteral("%1/%2-%3.png").arg(dir, prefix).arg(number, 2, 10, QLatin1Char('0')));
}

// Walks the main window with all its floaters shown, then each dialog on its own.
QStringList WalkProgram(QWidget& frame,
                        const std::vector<std::function<QDialog*(QWidget*)>>& dialogs,
                        const std::function<void(LayoutWalk&)>& figures, const QString& prefix) {
    ShowWindowsBelow(frame);
    LayoutWalk walk;
    walk.Walk(frame);
    figures(walk);
    int shot = 0;
    SaveShot(frame, prefix, shot++);
    for (QWidget* child : frame.findChildren<QWidget*>()) {
        if (child->isWindow() && child->isVisible()) SaveShot(*child, prefix, shot++);
    }
    for (const auto& make : dialogs) {
        std::unique_ptr<QDialog> dialog(make(&frame));
        dialog->show();
        QApplication::processEvents();
        walk.Walk(*dialog);
        SaveShot(*dialog, prefix, shot++);
        dialog->hide();
    }
    return walk.Faults();
}

class EqualiserLayout : public EqualiserProgram {};

TEST_F(EqualiserLayout, EveryPageAndDialogShowsItsTextsWholeAndUncovered) {
    RegisterEQPages(pages_);
    RegisterTrellPages(pages_);
    StartEqualiser();
    auto* diagram = dynamic_cast<CSynopticForm*>(View().GetBlockDiagram(DEVICE_CLASS_EQ));
    ASSERT_NE(diagram, nullptr);
    // A typed delay puts up the page's Apply button, which must leave the units readable.
    CFloater* delayFloater = diagram->Floater(CSynopticForm::DELAY);
    auto* delay = dynamic_cast<CDelayForm*>(delayFloater->Page());
    ASSERT_NE(delay, nullptr);
    delayFloater->show();
    // The pages take the device once its announcement reaches them.
    ASSERT_TRUE(WaitUntil([&] { return delay->isEnabled(); }));
    delay->MetresEdit()->setFocus();
    QTest::keyClick(delay->MetresEdit(), Qt::Key_1);
    ASSERT_TRUE(WaitUntil([&] { return !delay->ApplyButton()->isHidden(); }));
    // Read while the edit is pending: the button goes again when the edit loses the focus.
    LayoutWalk pending;
    pending.Walk(*delayFloater);
    ASSERT_FALSE(delay->ApplyButton()->isHidden());
    EXPECT_TRUE(pending.Faults().isEmpty()) << Listed(pending.Faults()).toStdString();

    const QStringList faults = WalkProgram(
        Frame(), ShellDialogs(System(), ui_),
        [diagram](LayoutWalk& walk) { walk.CheckFigures(*diagram, diagram->Figures(), JOINED); },
        "eq");
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << Listed(faults).toStdString();
}

class CrossoverLayout : public AppFixture {
  protected:
    CrossoverLayout() {
        makeOffline_ = &MakeOfflineDevice;
        profile_.WriteProfileString("COM", "port", CSystem::OFFLINE_PORT_NAME);
    }
};

TEST_F(CrossoverLayout, EveryPageAndDialogShowsItsTextsWholeAndUncovered) {
    RegisterEQPages(pages_);
    RegisterTrellPages(pages_);
    Start();
    ASSERT_TRUE(WaitForActive(0));
    ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_XO; }));
    auto* diagram = dynamic_cast<CTrell_SynopticForm*>(View().GetBlockDiagram(DEVICE_CLASS_XO));
    ASSERT_NE(diagram, nullptr);
    CTrellDevice* device = TrellAccess(&System()).Active();
    ASSERT_NE(device, nullptr);
    auto dialogs = ShellDialogs(System(), ui_);
    CSystem* system = &System();
    const OwnerLockPort* owners = pages_.Ports().ownerLocks.For(DEVICE_CLASS_XO);
    ASSERT_NE(owners, nullptr);
    dialogs.push_back([system](QWidget* parent) { return new CDeviceOwnerDialog(system, parent); });
    dialogs.push_back([device, owners](QWidget* parent) {
        return new COwnerPasswordDlg(*owners, device, 0, parent);
    });
    dialogs.push_back([device, owners](QWidget* parent) {
        return new CModifyPasswordDlg(*owners, device, 0, parent);
    });
    dialogs.push_back([device](QWidget* parent) { return new CPresetOwnerDlg(device, parent); });
    const QStringList faults = WalkProgram(
        Frame(), dialogs,
        [diagram](LayoutWalk& walk) { walk.CheckFigures(*diagram, diagram->Figures(), JOINED); },
        "xover");
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << Listed(faults).toStdString();
}

}  // namespace
