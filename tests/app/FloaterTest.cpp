// Floaters, the page base and the no-device floater.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "AppFixture.h"
#include "ShellDevices.h"
#include "app/Floater.h"
#include "app/InfoFloater.h"
#include "app/RectEdges.h"
#include "app/SoloForm.h"
#include "app/SystemClientForm.h"
#include "bus/WindowMessages.h"
#include "platform/qt/FramePlacement.h"

namespace {
// A device page as the pages of later parts are: it follows the devices of both families.
class TestPage : public CSystemClientForm {
  public:
    // target_ is built here but joins the system's views only in OnInitialUpdate.
    explicit TestPage(QWidget* parent) : CSystemClientForm(parent), target_(this, CLASS_MASK_BOTH) {
        edit = new QLineEdit(this);
    }
    ~TestPage() override {
        // The view is removed before target_ is destroyed with the page; otherwise the system
        // would go on notifying an object that is gone.
        if (GetSystem()) GetSystem()->RemoveView(&target_);
    }
    void OnInitialUpdate() override {
        CSystemClientForm::OnInitialUpdate();
        if (GetSystem()) GetSystem()->AddView(&target_);
    }
    // Counts the loads, so that a test can tell that the page was asked to read its device.
    void LoadFromDevice() override { ++loads; }

    QLineEdit* edit;
    int loads = 0;

  private:
    CNotifyTarget target_;
};

// The floater is the page's parent, so Qt deletes the page along with it.
CFloater::PageFactory TestPageFactory() {
    return [](CFloater& floater) { return new TestPage(&floater); };
}
}  // namespace

using Floaters = AppFixture;

TEST_F(Floaters, ClosingHidesAndReopeningShowsTheSamePage) {
    Start();
    CFloater floater("Device Setup", TestPageFactory(), &System(), &Frame());
    floater.Create("Device Setup", {}, QRect(50, 50, 300, 200));
    EXPECT_FALSE(floater.isVisible()) << "floaters are created hidden";
    auto* page = dynamic_cast<TestPage*>(floater.Page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetSystem(), &System()) << "the page takes its floater's system";
    // The page's geometry is relative to the floater, so equality with rect() means that it fills
    // the whole client area.
    EXPECT_EQ(page->geometry(), floater.rect());

    floater.show();
    page->edit->setText("typed");
    // close() returns false because the close is refused, yet the floater is hidden by it.
    EXPECT_FALSE(floater.close()) << "a floater does not close";
    EXPECT_FALSE(floater.isVisible());
    floater.show();
    EXPECT_TRUE(floater.isVisible());
    // The same pointer and the typed text together show that the page was kept and not built anew.
    EXPECT_EQ(floater.Page(), page);
    EXPECT_EQ(page->edit->text(), "typed");
}

TEST_F(Floaters, TheFramesFloatersAreHiddenUntilAsked) {
    Start();
    CFloater* solo = Frame().GetSoloFloater();
    ASSERT_NE(solo, nullptr);
    EXPECT_FALSE(solo->isVisible()) << "solo mode is off";
    EXPECT_TRUE(solo->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(solo->windowFlags() & Qt::WindowCloseButtonHint) << "the user cannot close it";
    auto* banner = dynamic_cast<CSoloForm*>(solo->Page());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(solo->windowTitle(), "Solo Message");
    EXPECT_FALSE(View().GetPresetsFloater()->isVisible());
    // The window caption and the floater's Title() are separate texts, and here they differ by one
    // letter.
    EXPECT_EQ(View().GetPresetsFloater()->windowTitle(), "Device Presets");
    EXPECT_EQ(View().GetPresetsFloater()->Title(), "Device Preset");
}

TEST_F(Floaters, TheSoloFloaterIsShownAtStartInSoloMode) {
    // The setting has to be in the profile before Start, as the floater's state is decided while
    // the program comes up.
    profile_.WriteProfileInt("Solo", "State", 1);
    Start();
    EXPECT_TRUE(Frame().GetSoloFloater()->isVisible());
}

TEST_F(Floaters, APagesCaptionFollowsTheActiveDevice) {
    StartWithEqAndCrossover();
    CFloater floater("Device Info", TestPageFactory(), &System(), &Frame());
    floater.Create("Device Info", {}, QRect(50, 50, 120, 175));
    auto* page = dynamic_cast<TestPage*>(floater.Page());
    ASSERT_NE(page, nullptr);

    System().SetActiveDevice(1, CHANNEL_KEEP, false);
    // The caption changes only once the notification has been handled, so the test runs the event
    // loop until it does. Slot 1 holds device 102 and slot 0 device 101.
    ASSERT_TRUE(WaitUntil([&] { return floater.windowTitle() == "Device 102"; }));
    EXPECT_TRUE(page->isEnabled());
    EXPECT_GE(page->loads, 1);

    // Setting the name tells nobody. The broadcast that follows makes the page read it again.
    dynamic_cast<ShellDevice*>(System().GetSlot(1))->name = "Renamed";
    System().Broadcast(DEVICE_CLASS_XO, UWM_DEVICE_STATE_CHANGED, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return floater.windowTitle() == "Renamed"; }));
    // Device text is Latin-1: one byte, one character.
    dynamic_cast<ShellDevice*>(System().GetSlot(1))->name = "Sc\xE8ne";
    System().Broadcast(DEVICE_CLASS_XO, UWM_DEVICE_STATE_CHANGED, 0, 0);
    // The single byte 0xE8 has to become the one character U+00E8, giving five characters in all.
    // Read as UTF-8 the byte would be malformed and end up as a replacement character.
    EXPECT_TRUE(WaitUntil([&] { return floater.windowTitle() == QString::fromUtf8("Sc\u00E8ne"); }))
        << floater.windowTitle().toStdString();

    System().SetActiveDevice(0, CHANNEL_KEEP, false);
    EXPECT_TRUE(WaitUntil([&] { return floater.windowTitle() == "Device 101"; }));

    System().SetActiveDevice(DEVICE_INDEX_NONE, 0, false);
    // The wait is on the page's enabled state, because the caption stays as it was and would give
    // nothing to wait for.
    EXPECT_TRUE(WaitUntil([&] { return !page->isEnabled(); }));
    EXPECT_EQ(floater.windowTitle(), "Device 101") << "deselecting keeps the last caption";
    // The edit was not disabled by itself here, but a Qt child of a disabled parent counts as
    // disabled too.
    EXPECT_FALSE(page->edit->isEnabled());
}

TEST(SystemClientForm, EnablingWalksTheDirectChildrenOnly) {
    CSystemClientForm page;
    auto* control = new QLineEdit(&page);
    auto* group = new QWidget(&page);
    auto* nested = new QLineEdit(group);
    control->setEnabled(false);  // disabled on its own, as by a lock rule
    nested->setEnabled(false);

    // The return value tells whether the page was disabled before the call: false the first time,
    // true the second.
    EXPECT_FALSE(page.EnableForm(false)) << "it was enabled";
    EXPECT_FALSE(page.isEnabled());
    EXPECT_TRUE(page.EnableForm(true)) << "it was disabled";
    EXPECT_TRUE(control->isEnabled()) << "a child follows the page again";
    EXPECT_TRUE(group->isEnabled());
    // The nested edit was disabled explicitly, and Qt keeps that state when a parent is enabled
    // again. EnableForm enables `control` and `group` but does not go down into the group.
    EXPECT_FALSE(nested->isEnabled()) << "a grandchild is its parent's business";
}

TEST_F(Floaters, TheNoDeviceFloaterNamesAPortThatFailed) {
    // Set before Start, because the port is opened during it.
    failOpen_ = true;
    Start();
    CFloater* floater = View().GetNoDeviceFloater();
    auto* info = dynamic_cast<CInfoFloater*>(floater->Page());
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(floater->isVisible());
    EXPECT_EQ(floater->windowTitle(), "No Devices Found");
    EXPECT_EQ(info->Text().toStdString(),
              "/dev/ttyFAKE0 failed to open,\nselect another serial port under the Corvanix menu.");
    // The failure is reported twice, in a message box with the cause and in the floater with the
    // way out.
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, "Failed to open /dev/ttyFAKE0\nPort does not exist.");

    // A working port with nobody on it: the instructions, until a device answers.
    failOpen_ = false;
    FakeProcessor& processor = AddProcessor(101, DEVICE_TYPE_M20);
    // The processor has to be silent before the port is selected, or it could be found at once and
    // the instructions would not be seen.
    processor.SetDiscoverable(false);
    View().SelectPort(ports_[1]);
    EXPECT_TRUE(WaitUntil([&] { return info->Text() == CInfoFloater::NO_DEVICE_TEXT; }));
    EXPECT_TRUE(floater->isVisible());
    // The port is not selected again: the search for devices is still running and finds the
    // processor once it answers.
    processor.SetDiscoverable(true);
    EXPECT_TRUE(WaitUntil([&] { return !floater->isVisible(); }));
    EXPECT_EQ(System().GetDeviceCount(), 1);
}

TEST_F(Floaters, TheNoDeviceFloaterComesBackWhenTheLastDeviceGoes) {
    AddProcessor(101, DEVICE_TYPE_M20);
    Start();
    ASSERT_TRUE(WaitForDevices(1));
    CFloater* floater = View().GetNoDeviceFloater();
    EXPECT_TRUE(WaitUntil([&] { return !floater->isVisible(); }));

    // The bus worker gave up: the client window closes the port.
    View().Post(UWM_COMM_THREAD_FAILED, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return floater->isVisible(); }));
    EXPECT_FALSE(System().IsPortOpen());
    EXPECT_EQ(System().GetDeviceCount(), 0);
    auto* info = dynamic_cast<CInfoFloater*>(floater->Page());
    EXPECT_EQ(info->Text().toStdString(), ports_[0] + CInfoFloater::PORT_FAILED_TEXT);
}

// With no device on the line there is no removal to tell the floater: the port's failure alone
// must change its text.
TEST_F(Floaters, TheNoDeviceFloaterFollowsAFailureOfAnEmptyLine) {
    Start();
    CFloater* floater = View().GetNoDeviceFloater();
    auto* info = dynamic_cast<CInfoFloater*>(floater->Page());
    ASSERT_NE(info, nullptr);
    // The text must be the ordinary one first, so that the change after the failure can be told.
    ASSERT_EQ(info->Text(), CInfoFloater::NO_DEVICE_TEXT);

    // At once, not at some later repaint: nothing else tells the floater.
    View().SendMessage(UWM_COMM_THREAD_FAILED, 0, 0);
    EXPECT_FALSE(System().IsPortOpen());
    EXPECT_EQ(info->Text().toStdString(), ports_[0] + CInfoFloater::PORT_FAILED_TEXT);
    EXPECT_TRUE(floater->isVisible());
}

// The no-device floater belongs to the main frame, which the window manager stacks it above;
// it is shown only once the frame is on screen, so that the frame cannot come up over it.
TEST_F(Floaters, TheNoDeviceFloaterIsShownOverTheFrameOnceTheFrameIsUp) {
    // After Start both windows are visible and their order can no longer be seen, so the filter
    // notes at the very moment of the floater's show event whether the frame was up.
    struct ShowWatch : QObject {
        QWidget* floater = nullptr;
        int shows = 0;
        bool frameVisible = false;
        bool eventFilter(QObject* object, QEvent* event) override {
            auto* widget = qobject_cast<QWidget*>(object);
            if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow() &&
                widget->windowTitle() == "No Devices Found") {
                ++shows;
                // The floater's parent lies in the main frame or is the frame itself; window()
                // leads to the frame either way.
                frameVisible = widget->parentWidget()->window()->isVisible();
            }
            // Returning false lets the event go on to its receiver, so watching changes nothing.
            return false;
        }
    } watch;
    // Installed on the application, the filter sees the events of all its widgets. It must be in
    // place before Start and is removed right after it, as `watch` is a local object.
    qApp->installEventFilter(&watch);
    Start();
    qApp->removeEventFilter(&watch);
    CFloater* floater = View().GetNoDeviceFloater();
    ASSERT_TRUE(floater->isVisible());
    EXPECT_EQ(watch.shows, 1);
    EXPECT_TRUE(watch.frameVisible);
    EXPECT_TRUE(floater->isWindow());
    EXPECT_EQ(floater->windowType(), Qt::Tool);
    ASSERT_NE(floater->windowHandle(), nullptr);
    // The transient parent is what tells the window manager to stack the floater above the frame.
    EXPECT_EQ(floater->windowHandle()->transientParent(), Frame().windowHandle());
}

// A floater's rectangle is its outer one, frame included, and the window manager cannot resize
// it: whatever the frame's margins, the client is what is left inside.
TEST_F(Floaters, AFloaterFillsItsOuterRectangleAndKeepsItsSize) {
    Start();
    // The edges are 405 apart across (655 - 250) and 365 down (615 - 250), the outer size the
    // cases below use as well.
    const QRect outer = RectFromEdges(250, 250, 655, 615);
    CFloater* floater = View().GetNoDeviceFloater();
    ASSERT_TRUE(floater->isVisible());
    EXPECT_EQ(floater->OuterRect(), outer);
    // The frame's margins are known only when the window manager has put the window up, so
    // frameGeometry is not compared before that.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(floater));
    EXPECT_EQ(floater->frameGeometry(), outer);
    // Equal minimum and maximum sizes are how Qt expresses a window of fixed size.
    EXPECT_EQ(floater->minimumSize(), floater->maximumSize());
    EXPECT_EQ(floater->Page()->geometry(), floater->rect());

    struct Case {
        QSize outer;
        QMargins frame;
        QSize client;
    };
    // Margins are given as left, top, right, bottom. In the second case 405 - 1 - 1 leaves 403 and
    // 365 - 20 - 1 leaves 344. In the third 10 - 16 and 10 - 38 are negative, and each side is
    // held at 1.
    for (const Case& c :
         {Case{{405, 365}, {}, {405, 365}}, Case{{405, 365}, {1, 20, 1, 1}, {403, 344}},
          Case{{10, 10}, {8, 30, 8, 8}, {1, 1}}}) {
        EXPECT_EQ(ClientSizeIn(c.outer, c.frame), c.client) << c.frame.top();
    }
}
