// The graphic-equaliser view driven by mouse events: drawn drags, double-click reset, arrows,
// "Flat", locking, and where its sender thread sends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "graph/AncientEQView.h"
#include "support/TestDeadline.h"

namespace {

// What the fake devices received: every send and undo record, by device.
struct Record {
    // Guards both maps, because the view's sender thread writes them while the test thread reads.
    // Every access goes through this lock.
    std::mutex mutex;
    std::condition_variable changed;
    std::map<int, std::vector<EQViewGains>> sends;
    std::map<int, int> undos;

    // Waits until the device's latest send equals `want`.
    bool WaitForSend(int device, const EQViewGains& want) {
        std::unique_lock lock(mutex);
        // The predicate is tested before the first wait, so a send that has already landed is not
        // missed. Only the newest send is compared, so the intermediate gains of a drag do not
        // matter. On timeout the result is false and the test fails instead of hanging.
        return changed.wait_for(lock, TEST_DEADLINE, [&] {
            const auto it = sends.find(device);
            return it != sends.end() && !it->second.empty() && it->second.back() == want;
        });
    }
    // Takes a count at this moment and does not wait; a device that never received anything gives
    // 0 without being added to the map.
    std::size_t SendCount(int device) {
        std::lock_guard lock(mutex);
        const auto it = sends.find(device);
        return it == sends.end() ? 0 : it->second.size();
    }
};

class FakeEdit : public GraphicEQEdit {
  public:
    FakeEdit(std::shared_ptr<Record> record, int device)
        : record_(std::move(record)), device_(device) {}
    // Records under the device fixed when the edit was made, whatever device is active by now.
    void SendGains(const EQViewGains& gains) override {
        std::lock_guard lock(record_->mutex);
        record_->sends[device_].push_back(gains);
        record_->changed.notify_all();
    }
    // Undo records wake no waiter, so the tests read their count only after a matching send has
    // been seen or the sender has been joined.
    void StoreUndo() override {
        std::lock_guard lock(record_->mutex);
        ++record_->undos[device_];
    }

  private:
    // Shared ownership keeps the record alive for an edit that outlasts the link.
    std::shared_ptr<Record> record_;
    int device_;
};

// Devices by index; `active` is the one an edit begun now goes to (-1: none).
class FakeLink : public GraphicEQLink {
  public:
    // An empty result stands for a failed lookup, after which the view must keep what it shows.
    std::optional<Reading> Read() override {
        if (active < 0) return std::nullopt;
        return reading;
    }
    // Indices 0 to 7 count as the view's own class, so 20 and 0xFFFF in the tests below are
    // foreign.
    bool IsOfViewClass(unsigned deviceIndex) override { return deviceIndex < 8; }
    bool HasActiveDevice() override { return active >= 0; }
    std::optional<std::string> ActiveDeviceName() override { return name; }
    // The active device is copied into the edit here, so a later change of `active` affects only
    // edits begun afterwards.
    std::shared_ptr<GraphicEQEdit> BeginEdit() override {
        if (active < 0) return nullptr;
        return std::make_shared<FakeEdit>(record, active);
    }

    int active = 0;
    std::optional<std::string> name;
    Reading reading;
    std::shared_ptr<Record> record = std::make_shared<Record>();
};

// The centre of band b's knob at gain g, its arrows, the "Flat" button.
QPoint KnobAt(int band, double gain) { return {33 + 26 * band, EQKnobRow(gain)}; }
// Band 0's up arrow spans x 35 to 46 and y 284 to 291, so this point is well inside it; each
// further band adds 26.
QPoint UpArrow(int band) { return {40 + 26 * band, 287}; }
QPoint DownArrow(int band) { return {28 + 26 * band, 287}; }
const QPoint FLAT_BUTTON{10, 132};

// The event is built by hand so that it carries the left button as held, which a drag needs. It
// goes straight to the widget, so the view need not be shown.
void MoveTo(QWidget& w, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w.mapToGlobal(at)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
}

// A double click as the window system delivers it: press, release, double click, release.
void DoubleClick(QWidget& w, QPoint at) {
    QTest::mousePress(&w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(&w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, at);
}

class AncientEQViewTest : public ::testing::Test {
  protected:
    // The worker is not started here, so a test can first prepare the fake's reading or lock the
    // view.
    void SetUp() override {
        link = std::make_shared<FakeLink>();
        view = std::make_unique<CAncientEQView>();
        view->resize(830, 320);
    }
    // The view receives its link only here, and starting also loads the current reading; the
    // enable tests depend on that load.
    void Start() { view->StartWorker(link); }
    void LoadGain(int band, double gain) {
        // The gain stays in the fake's reading, so a call made before Start still takes effect
        // through the load that Start performs.
        link->reading.gains[static_cast<std::size_t>(band)] = gain;
        view->LoadFromDevice();
    }
    EQViewGains Gains() const {
        EQViewGains g{};
        for (int b = 0; b < EQ_VIEW_BANDS; ++b) g[static_cast<std::size_t>(b)] = view->BandGain(b);
        return g;
    }

    std::shared_ptr<FakeLink> link;
    std::unique_ptr<CAncientEQView> view;
};

// The cursor ends 40 rows above the press, which is +5 dB, and four bands to the right, so the
// bands between rise by 1.25 each before rounding. Band 5 keeps its own gain as the start of the
// line.
TEST_F(AncientEQViewTest, DragFromBand5ToBand9DrawsALineAndSendsIt) {
    Start();
    QTest::mousePress(view.get(), Qt::LeftButton, {}, KnobAt(5, 0.0));
    MoveTo(*view, KnobAt(9, 0.0) - QPoint(0, 40));
    EXPECT_DOUBLE_EQ(view->BandGain(9), 5.0);
    EXPECT_DOUBLE_EQ(view->BandGain(8), 3.8);
    EXPECT_DOUBLE_EQ(view->BandGain(7), 2.5);
    EXPECT_DOUBLE_EQ(view->BandGain(6), 1.3);
    EXPECT_DOUBLE_EQ(view->BandGain(5), 0.0);
    EXPECT_DOUBLE_EQ(view->BandGain(10), 0.0);
    EXPECT_TRUE(link->record->WaitForSend(0, Gains()));

    // Back on band 9, 8 pixels lower: only band 9 moves (by 1 dB).
    MoveTo(*view, KnobAt(9, 0.0) - QPoint(0, 32));
    // The total rise is now 32 rows, or 4 dB. Band 8 still at 3.8 shows that the line starts from
    // the last band reached and is not drawn again from band 5.
    EXPECT_DOUBLE_EQ(view->BandGain(9), 4.0);
    EXPECT_DOUBLE_EQ(view->BandGain(8), 3.8);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, KnobAt(9, 4.0));
    EXPECT_EQ(view->Pressed(), CAncientEQView::NONE);
    EXPECT_TRUE(link->record->WaitForSend(0, Gains()));
    // The lock is taken only after WaitForSend has returned, since that takes the same
    // non-recursive mutex. One undo record covers the whole press, however many moves it had.
    std::lock_guard lock(link->record->mutex);
    EXPECT_EQ(link->record->undos[0], 1);
}

TEST_F(AncientEQViewTest, PointsBeyondTheEndsTakeTheEndBands) {
    Start();
    // The bands end at x 800 and start at x 20, so both points lie over the caption columns and go
    // to the nearest band.
    MoveTo(*view, QPoint(815, 10));
    EXPECT_EQ(view->HighlightedBand(), 29);
    MoveTo(*view, QPoint(5, 10));
    EXPECT_EQ(view->HighlightedBand(), 0);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, UpArrow(29));
    EXPECT_DOUBLE_EQ(view->BandGain(29), 0.1);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, UpArrow(29));
}

TEST_F(AncientEQViewTest, DoubleClickOnAKnobResetsItToZero) {
    LoadGain(3, -12.3);
    Start();
    EXPECT_DOUBLE_EQ(view->BandGain(3), -12.3);
    // The first press and release are on the knob's own row and leave -12.3 alone; the
    // double-click event does the reset.
    DoubleClick(*view, KnobAt(3, -12.3));
    EXPECT_DOUBLE_EQ(view->BandGain(3), 0.0);
    EXPECT_TRUE(link->record->WaitForSend(0, Gains()));
    std::lock_guard lock(link->record->mutex);
    EXPECT_EQ(link->record->undos[0], 1);  // one record: the double click takes no snapshot
}

TEST_F(AncientEQViewTest, DoubleClickOnAnArrowStepsAgain) {
    LoadGain(6, 1.0);
    Start();
    // The first press steps from 1.0 to 1.1 and the double-click event to 1.2. The last release
    // must also end the hold, or the arrow would keep repeating.
    DoubleClick(*view, UpArrow(6));
    EXPECT_DOUBLE_EQ(view->BandGain(6), 1.2);
    EXPECT_EQ(view->Pressed(), CAncientEQView::NONE);
    EXPECT_TRUE(link->record->WaitForSend(0, Gains()));
}

TEST_F(AncientEQViewTest, ArrowsStepATenthAndHoldAtTheEnds) {
    LoadGain(2, 14.9);
    LoadGain(4, -1.0);
    Start();
    QTest::mousePress(view.get(), Qt::LeftButton, {}, UpArrow(2));
    EXPECT_DOUBLE_EQ(view->BandGain(2), 15.0);
    const EQViewGains atTop = Gains();
    // This wait must come before the count below, or the press's own send could arrive late and
    // pass for the one from the repeat.
    EXPECT_TRUE(link->record->WaitForSend(0, atTop));
    // Held at +15: the value stays, yet every repeat still hands the gains to the sender.
    const std::size_t before = link->record->SendCount(0);
    view->OnRepeatTimer();
    EXPECT_DOUBLE_EQ(view->BandGain(2), 15.0);
    {
        // The repeat sends the same gains again, so comparing values would match the earlier send;
        // only a growing count proves a new one. The braces release the mutex before the next
        // events, because the sender needs it to record.
        std::unique_lock lock(link->record->mutex);
        EXPECT_TRUE(link->record->changed.wait_for(
            lock, TEST_DEADLINE, [&] { return link->record->sends[0].size() > before; }));
    }
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, UpArrow(2));
    view->OnRepeatTimer();  // a late tick after release changes nothing
    EXPECT_DOUBLE_EQ(view->BandGain(2), 15.0);

    QTest::mousePress(view.get(), Qt::LeftButton, {}, DownArrow(4));
    // The press has already stepped from -1.0 to -1.1, and this tick makes it -1.2.
    view->OnRepeatTimer();
    EXPECT_DOUBLE_EQ(view->BandGain(4), -1.2);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, DownArrow(4));
}

struct FlatCase {
    const char* name;
    // A release point off the button tests that a press on it can still be called off by moving
    // away.
    QPoint releaseAt;
    bool flattens;
};
void PrintTo(const FlatCase& c, std::ostream* os) { *os << c.name; }

class AncientEQViewFlatTest : public AncientEQViewTest,
                              public ::testing::WithParamInterface<FlatCase> {};

TEST_P(AncientEQViewFlatTest, FlatSetsEveryBandToZeroOnlyWhenReleasedOnIt) {
    const FlatCase& c = GetParam();
    link->reading.gains.fill(-2.0);
    // One band differs from the rest, so a result that merely levelled the bands would not pass
    // for the loaded gains.
    link->reading.gains[7] = 6.5;
    view->LoadFromDevice();
    Start();
    const EQViewGains loaded = Gains();
    QTest::mousePress(view.get(), Qt::LeftButton, {}, FLAT_BUTTON);
    EXPECT_EQ(view->Pressed(), CAncientEQView::FLAT);
    MoveTo(*view, c.releaseAt);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, c.releaseAt);
    // Nothing may change at the press itself: the gains turn to zero only with the release on the
    // button, and a release elsewhere leaves them as loaded with nothing sent.
    if (c.flattens) {
        EXPECT_EQ(Gains(), EQViewGains{});
        EXPECT_TRUE(link->record->WaitForSend(0, EQViewGains{}));
    } else {
        EXPECT_EQ(Gains(), loaded);
        EXPECT_EQ(link->record->SendCount(0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Release, AncientEQViewFlatTest,
                         ::testing::Values(FlatCase{"OnTheButton", FLAT_BUTTON, true},
                                           FlatCase{"OffTheButton", QPoint(10, 200), false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EnableCase {
    const char* name;
    bool locked;
    bool bypassed;
    bool enabled;
};
void PrintTo(const EnableCase& c, std::ostream* os) { *os << c.name; }

class AncientEQViewEnableTest : public AncientEQViewTest,
                                public ::testing::WithParamInterface<EnableCase> {};

TEST_P(AncientEQViewEnableTest, LoadEnablesOnlyAnUnlockedActiveEqualiser) {
    const EnableCase& c = GetParam();
    // Locked is set before Start, so the load inside Start has to combine it with the bypass
    // state; either one alone is enough to disable the view.
    view->SetLocked(c.locked);
    link->reading.bypassed = c.bypassed;
    Start();
    EXPECT_EQ(view->isEnabled(), c.enabled);
    if (!c.enabled) {
        // A disabled view takes no drags.
        QTest::mousePress(view.get(), Qt::LeftButton, {}, KnobAt(5, 0.0));
        MoveTo(*view, KnobAt(5, 0.0) - QPoint(0, 40));
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, KnobAt(5, 5.0));
        // On an enabled view the same 40-row drag would have set +5.
        EXPECT_DOUBLE_EQ(view->BandGain(5), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(States, AncientEQViewEnableTest,
                         ::testing::Values(EnableCase{"Free", false, false, true},
                                           EnableCase{"LockedNotBypassed", true, false, false},
                                           EnableCase{"Bypassed", false, true, false},
                                           EnableCase{"LockedAndBypassed", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AncientEQViewTest, ActiveDeviceChangeDisablesForAnotherClassAndReloadsForItsOwn) {
    Start();
    view->OnActiveDeviceChanged(0xFFFF);
    EXPECT_FALSE(view->isEnabled());
    view->OnActiveDeviceChanged(20);
    EXPECT_FALSE(view->isEnabled());
    // The fake returns this reading for any index; the index passed below only decides the class.
    // The loaded 4.44 is rounded to 4.4.
    link->reading.gains[1] = 4.44;
    view->OnActiveDeviceChanged(1);
    EXPECT_TRUE(view->isEnabled());
    EXPECT_DOUBLE_EQ(view->BandGain(1), 4.4);

    // A failed lookup leaves everything as it was.
    link->active = -1;
    view->LoadFromDevice();
    EXPECT_DOUBLE_EQ(view->BandGain(1), 4.4);
}

TEST_F(AncientEQViewTest, AFloatersCaptionIsTheDevicesLatin1Name) {
    QWidget floater(nullptr, Qt::Tool);
    view->setParent(&floater);
    floater.setWindowTitle("Graphic EQ");
    Start();
    // The byte E9 is é in Latin-1 but not valid UTF-8 by itself, so a wrong decoding would show in
    // the title.
    link->name = "Caf\xE9";
    view->OnDeviceStateChanged();
    EXPECT_EQ(floater.windowTitle(), QString::fromUtf8("Caf\u00E9"));
    // The floater is a local that deletes its children when it goes, while the fixture's
    // unique_ptr also owns the view; without this the view would be deleted twice.
    view->setParent(nullptr);
}

TEST_F(AncientEQViewTest, ChangesFromElsewhereWaitWhileAButtonIsHeld) {
    Start();
    QTest::mousePress(view.get(), Qt::LeftButton, {}, KnobAt(0, 0.0));
    // If the held view loaded this 9.0, the band would change under the user's hand in the middle
    // of the drag. The notification after the release is the one that brings it in.
    link->reading.gains[0] = 9.0;
    view->OnGraphicEQChanged();
    EXPECT_DOUBLE_EQ(view->BandGain(0), 0.0);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, KnobAt(0, 0.0));
    view->OnGraphicEQChanged();
    EXPECT_DOUBLE_EQ(view->BandGain(0), 9.0);
}

TEST_F(AncientEQViewTest, AnEditGoesToTheDeviceActiveWhenItBegan) {
    Start();
    // The press begins the edit and so fixes device 0 as the target before the active device
    // changes.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, KnobAt(5, 0.0));
    link->active = 1;  // another device is made active during the drag
    MoveTo(*view, KnobAt(5, 0.0) - QPoint(0, 40));
    EXPECT_TRUE(link->record->WaitForSend(0, Gains()));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, KnobAt(5, 5.0));
    view.reset();  // joins the sender, so every send has landed
    // Locking only after the reset matters: a sender waiting for this mutex could never finish,
    // and the join would hang.
    std::lock_guard lock(link->record->mutex);
    // Indexing adds an empty list for a device that got nothing, so the size is 0 and not an
    // error.
    EXPECT_EQ(link->record->sends[1].size(), 0u);
    EXPECT_EQ(link->record->undos[0], 1);
    EXPECT_EQ(link->record->undos[1], 0);
}

}  // namespace
