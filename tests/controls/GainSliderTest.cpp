/*
 * Drives a gain slider with synthetic mouse events and a hand-fired repeat timer, and checks what
 * reaches a fake device from the slider's sender thread. A press asks FakeGainLink for an edit,
 * which stays tied to the device active at that moment; its sends are recorded in FakeGainDevice
 * under a mutex. Changes made during a send are merged, so tests that count sends hold one or wait
 * for it before they go on.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "ControlTestSupport.h"
#include "ManualRepeatTimer.h"
#include "controls/GainSlider.h"

namespace {

// One device's gain function as the sender thread sees it: sends are recorded, and can be
// held inside the send until the test lets them go.
struct FakeGainDevice {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<double> sent;
    int undos = 0;
    bool holdSends = false;
    bool inSend = false;
    bool failSends = false;

    template <class Predicate>
    bool WaitUntil(Predicate predicate) {
        // The predicate runs with the mutex held, so it has to read the fields directly: calling
        // Sent or Hold in it would lock the same mutex twice. If the deadline passes, the result
        // is the predicate's last answer.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, TEST_DEADLINE, predicate);
    }
    void Hold(bool hold) {
        std::lock_guard lock(mutex);
        holdSends = hold;
        changed.notify_all();
    }
    std::vector<double> Sent() {
        std::lock_guard lock(mutex);
        return sent;
    }
};

class FakeGainEdit : public GainEdit {
  public:
    explicit FakeGainEdit(FakeGainDevice& device) : device_(device) {}
    void SendGain(double db) override {
        std::unique_lock lock(device_.mutex);
        // Set before the wait so that a test can tell a send has begun. The wait gives up the
        // mutex, which lets Hold and WaitUntil in meanwhile.
        device_.inSend = true;
        device_.changed.notify_all();
        device_.changed.wait(lock, [&] { return !device_.holdSends; });
        device_.inSend = false;
        // Tested after the hold, and thrown before push_back, so a failed send leaves no entry in
        // sent.
        if (device_.failSends) {
            device_.changed.notify_all();
            throw std::runtime_error("no reply");
        }
        device_.sent.push_back(db);
        device_.changed.notify_all();
    }
    void StoreUndo() override {
        std::lock_guard lock(device_.mutex);
        ++device_.undos;
    }

  private:
    FakeGainDevice& device_;
};

// The page's side: which device is active and what its gain reads.
class FakeGainLink : public GainLink {
  public:
    FakeGainDevice* active = nullptr;
    std::optional<double> gain;
    std::optional<double> ReadGain() override { return active ? gain : std::nullopt; }
    std::shared_ptr<GainEdit> BeginEdit() override {
        // The edit keeps a reference to the device, so a later change of active does not redirect
        // it, and the device must outlive it.
        return active ? std::make_shared<FakeGainEdit>(*active) : nullptr;
    }
};

}  // namespace

// A slider of 50 x 200 in a shown host. Arrows: down (20..31, 192..199), up (32..43).
class GainSliderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host.exposed);
        link = std::make_shared<FakeGainLink>();
        link->active = &deviceA;
        link->gain = -20.04;
        slider = std::make_unique<CGainSlider>(&host.window);
        slider->setGeometry(5, 5, 50, 200);
        auto owned = std::make_unique<ManualRepeatTimer>();
        // The slider owns the timer; this pointer is good only while the slider lives.
        timer = owned.get();
        slider->SetRepeatTimer(std::move(owned));
        slider->show();
    }
    void TearDown() override {
        // Lifts the holds first: after a failed assertion a send may still be held, and the
        // slider's destructor would wait for it without end.
        deviceA.Hold(false);
        deviceB.Hold(false);
        slider.reset();
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
        QMouseEvent event(type, at, slider->mapToGlobal(at), Qt::LeftButton, held, {});
        QCoreApplication::sendEvent(slider.get(), &event);
    }
    void Press(QPoint at) { Mouse(QEvent::MouseButtonPress, at); }
    void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton); }
    void MoveTo(QPoint at) { Mouse(QEvent::MouseMove, at); }
    QPoint Knob() const { return {30, slider->KnobRow()}; }

    static inline const QPoint UP{37, 195};
    static inline const QPoint DOWN{25, 195};

    // Declared before the slider, so it is destroyed after it; the other way round the parent
    // window would delete a child that the unique_ptr owns.
    ShownHost host;
    FakeGainDevice deviceA;
    FakeGainDevice deviceB;
    std::shared_ptr<FakeGainLink> link;
    std::unique_ptr<CGainSlider> slider;
    ManualRepeatTimer* timer = nullptr;
};

TEST_F(GainSliderTest, StartsAtTheDevicesGainAndDragsSixteenPixelsToTenDecibels) {
    slider->Initialize(link);
    EXPECT_EQ(slider->GetValue(), -20.0);
    EXPECT_EQ(slider->KnobRow(), 65);
    const QPoint knob = Knob();
    Press(knob);
    MoveTo(knob - QPoint(0, 16));
    EXPECT_EQ(slider->GetValue(), -10.0);
    MoveTo({80, 0});  // outside: ignored
    EXPECT_EQ(slider->GetValue(), -10.0);
    Release(knob - QPoint(0, 16));
    ASSERT_TRUE(
        deviceA.WaitUntil([&] { return !deviceA.sent.empty() && deviceA.sent.back() == -10.0; }));
    EXPECT_EQ(deviceA.undos, 1);
    EXPECT_TRUE(host.window.received.empty());
}

TEST_F(GainSliderTest, ChangesFasterThanASendAreMergedIntoTheLatest) {
    slider->Initialize(link);
    deviceA.Hold(true);
    const QPoint knob = Knob();
    Press(knob);  // the press itself sends the value it started from
    // Without this wait the first moves could replace -20 before it was sent, and the count of two
    // would not be certain.
    ASSERT_TRUE(deviceA.WaitUntil([&] { return deviceA.inSend; }));
    for (int dy = 1; dy <= 16; ++dy) MoveTo(knob - QPoint(0, dy));
    Release(knob - QPoint(0, 16));
    EXPECT_TRUE(slider->IsBusy());
    deviceA.Hold(false);
    ASSERT_TRUE(deviceA.WaitUntil([&] { return deviceA.sent.size() == 2; }));
    EXPECT_EQ(deviceA.Sent(), (std::vector<double>{-20.0, -10.0}));
}

TEST_F(GainSliderTest, AnEditKeepsSendingToTheDeviceActiveWhenItBegan) {
    slider->Initialize(link);
    Press(UP);
    // Waits so that -19.9 is sent on its own and not merged with the repeat's -19.8.
    ASSERT_TRUE(deviceA.WaitUntil([&] { return deviceA.sent.size() == 1; }));
    link->active = &deviceB;  // another device made active while the arrow is held
    timer->Fire();
    Release(UP);
    ASSERT_TRUE(deviceA.WaitUntil([&] { return deviceA.sent.size() == 2; }));
    EXPECT_NEAR(deviceA.Sent().back(), -19.8, 1e-9);
    EXPECT_EQ(deviceA.undos, 1);
    Press(DOWN);
    Release(DOWN);
    ASSERT_TRUE(deviceB.WaitUntil([&] { return deviceB.sent.size() == 1; }));
    EXPECT_NEAR(deviceB.Sent().back(), -19.9, 1e-9);
    EXPECT_EQ(deviceB.undos, 1);
    EXPECT_EQ(deviceA.Sent().size(), 2u);
}

TEST_F(GainSliderTest, TheDevicesGainWaitsWhileTheUsersChangeIsBeingSent) {
    slider->Initialize(link);
    deviceA.Hold(true);
    Press(UP);
    Release(UP);
    ASSERT_TRUE(deviceA.WaitUntil([&] { return deviceA.inSend; }));
    link->gain = 3.0;
    slider->OnGainChanged();
    // The slider keeps its own -20 + 0.1 while busy; the device's 3.0 is taken up by the
    // OnGainChanged call after the send has ended.
    EXPECT_NEAR(slider->GetValue(), -19.9, 1e-9);
    deviceA.Hold(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slider->IsBusy(); }, TEST_DEADLINE_MS));
    slider->OnGainChanged();
    EXPECT_EQ(slider->GetValue(), 3.0);
    link->active = nullptr;  // no device: the value stays
    slider->OnGainChanged();
    EXPECT_EQ(slider->GetValue(), 3.0);
}

TEST_F(GainSliderTest, WithoutADeviceItStartsAtZeroAndSendsNothing) {
    link->active = nullptr;
    slider->Initialize(link);
    EXPECT_EQ(slider->GetValue(), 0.0);
    Press(UP);
    timer->Fire();
    Release(UP);
    // The press and one repeat add 0.1 each; the value moves though BeginEdit gave no edit.
    EXPECT_NEAR(slider->GetValue(), 0.2, 1e-9);
    EXPECT_FALSE(slider->IsBusy());
}

TEST_F(GainSliderTest, AFailedSendIsSwallowedAndTheNextOneGoesThrough) {
    slider->Initialize(link);
    {
        std::lock_guard lock(deviceA.mutex);
        deviceA.failSends = true;
    }
    Press(UP);
    Release(UP);
    // The failure has to happen before failSends is cleared. The failed -19.9 stays on the slider,
    // so the next step sends -19.8.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slider->IsBusy(); }, TEST_DEADLINE_MS));
    {
        std::lock_guard lock(deviceA.mutex);
        deviceA.failSends = false;
    }
    Press(UP);
    Release(UP);
    ASSERT_TRUE(deviceA.WaitUntil([&] { return deviceA.sent.size() == 1; }));
    EXPECT_NEAR(deviceA.Sent().front(), -19.8, 1e-9);
}

TEST_F(GainSliderTest, TheDestructorWaitsForASendInProgress) {
    slider->Initialize(link);
    deviceA.Hold(true);
    Press(UP);
    Release(UP);
    ASSERT_TRUE(deviceA.WaitUntil([&] { return deviceA.inSend; }));
    // The test's own thread is blocked in reset() until the send ends, so another one has to lift
    // the hold.
    std::thread releaser([&] {
        // Lets the send finish only once the destructor is waiting for it.
        std::this_thread::yield();
        deviceA.Hold(false);
    });
    slider.reset();
    // The send had ended by the time the slider was gone.
    std::lock_guard lock(deviceA.mutex);
    EXPECT_FALSE(deviceA.inSend);
    EXPECT_EQ(deviceA.sent.size(), 1u);
    releaser.join();
}
