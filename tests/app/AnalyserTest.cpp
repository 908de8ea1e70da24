// The real-time analyser: decoding and smoothing of the live data, the release time and scale,
// what it draws, and where it shows in the main window.
#include <QImage>
#include <QPointer>
#include <QTest>
#include <cstring>

#include "AppFixture.h"
#include "app/CommandIds.h"
#include "app/RTALevels.h"
#include "app/RTAThread.h"
#include "app/RTAWnd.h"
#include "app/ShellMessages.h"
#include "bus/Opcodes.h"
#include "bus/WindowMessages.h"
#include "platform/MemBlock.h"

namespace {
// An equaliser's live-data reply (86 words) with band k of the first channel in word 11 + k
// and of the second in word 51 + k.
MemBlock Reply(std::int16_t first, std::int16_t second) {
    // 172 bytes are the 86 words at two bytes each. With 30 bands the first channel fills words 11
    // to 40 and the second words 51 to 80, and the words outside those ranges carry no level.
    MemBlock reply(172);
    for (int k = 0; k < CRTALevels::BANDS; ++k) {
        // The cast keeps the bit pattern of a negative level, so -16 travels as 0xFFF0 and the
        // decoder has to read it back as signed.
        reply.SetWord(static_cast<std::size_t>(11 + k), static_cast<std::uint16_t>(first));
        reply.SetWord(static_cast<std::size_t>(51 + k), static_cast<std::uint16_t>(second));
    }
    return reply;
}

// Rebuilds the float from words 8 and 9 of a release frame. Each word is stored low byte first and
// word 8 is the low half, so the value occupies bytes 16 to 19 and the frame must have at least 20
// bytes. ReleaseFrames() hands out frames that long.
float ReleaseOf(const std::vector<std::uint8_t>& frame) {
    const auto word = [&](std::size_t i) {
        return static_cast<std::uint32_t>(frame[2 * i] | frame[2 * i + 1] << 8);
    };
    const std::uint32_t bits = word(8) | word(9) << 16;
    float value;
    // Copies the bits unchanged; a cast from the integer would convert its numeric value instead.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Picks the analyser release frames out of what the processor was sent and keeps their order, so
// back() is the last of them in that list.
std::vector<std::vector<std::uint8_t>> ReleaseFrames(const FakeProcessor& processor) {
    std::vector<std::vector<std::uint8_t>> found;
    for (const auto& frame : processor.Requests()) {
        // The length is tested first, which makes both the opcode bytes 4 and 5 and the value read
        // later by ReleaseOf() present.
        if (frame.size() >= 20 && OpcodeOf(static_cast<std::uint16_t>(frame[4] | frame[5] << 8)) ==
                                      OP_EQ_ANALYZER_RELEASE) {
            found.push_back(frame);
        }
    }
    return found;
}
}  // namespace

TEST(RTALevels, DecodesSignedBandsWithTheReleaseOffsetAndHoldsThemToTheScale) {
    struct Case {
        int release, scale;
        std::int16_t word;
        double expected;
    };
    // One unit is 0.625 dB: -16 gives -10 dB and 5 gives 3.125 dB. The release offset is added
    // before the level is held to the scale, whose bottom is -20, -40 or -80 dB for index 0, 1 or
    // 2. So -200, or -125 dB, ends at -80 dB, and 40 in mode 0 becomes 25 - 33.63 = -8.63 dB.
    for (const Case& c : {Case{3, 2, -16, -10.0},        // 0xFFF0: signed
                          Case{3, 2, -200, -80.0},       // below the scale: its bottom
                          Case{3, 0, -40, -20.0},        // -25 dB on "0 ... -20"
                          Case{3, 2, 5, 0.0},            // +3.125 dB: the top
                          Case{0, 2, 40, 25.0 - 33.63},  // "Slow" shifts by -33.63 dB
                          Case{2, 1, 0, -13.66}}) {      // "Fast"
        CRTALevels levels;
        levels.SetReleaseMode(c.release);
        levels.SetScale(c.scale);
        ASSERT_TRUE(levels.SetData(Reply(c.word, 0)));
        EXPECT_NEAR(levels.Current(0), c.expected, 1e-5) << c.word << " mode " << c.release;
        EXPECT_NEAR(levels.Current(2 * 29), c.expected, 1e-5) << "every band of channel 1";
    }
    CRTALevels levels;
    // Levels are interleaved by channel: entry 0 is band 0 of the first channel, -32 * 0.625 = -20
    // dB, and entry 1 is band 0 of the second, -64 * 0.625 = -40 dB.
    ASSERT_TRUE(levels.SetData(Reply(-32, -64)));
    EXPECT_DOUBLE_EQ(levels.Current(0), -20.0);
    EXPECT_DOUBLE_EQ(levels.Current(1), -40.0) << "odd entries are the second channel";
    // The last band needs word 80, which is bytes 160 and 161, so 160 bytes just miss it. A
    // refused reply must leave the earlier levels in place.
    EXPECT_FALSE(levels.SetData(MemBlock(160))) << "too short for the bands";
    EXPECT_DOUBLE_EQ(levels.Current(0), -20.0);
}

TEST(RTALevels, MarkersFollowOnePercentPerReply) {
    CRTALevels levels;
    levels.SetData(Reply(-32, -32));  // -20 dB
    // A marker starts at -100 dB and covers one percent of the remaining distance per reply, so
    // the first one takes it to -99.2 dB.
    EXPECT_NEAR(levels.Marker(0), -100.0 * 0.99 + -20.0 * 0.01, 1e-9);
    // With the first reply this makes 100, after which 80 * 0.99^100, about 29.3 dB, of the
    // distance is left.
    for (int i = 0; i < 99; ++i) levels.SetData(Reply(-32, -32));
    EXPECT_NEAR(levels.Marker(1), -20.0 - 80.0 * std::pow(0.99, 100), 1e-9);

    // On "0 ... -20" a band at -25 dB shows no bar and its marker settles at the bottom.
    CRTALevels low;
    low.SetScale(0);
    // After 3000 replies the remaining share of the distance, 0.99^3000, is about 8e-14, so the
    // marker has come to rest for any comparison made here.
    for (int i = 0; i < 3000; ++i) low.SetData(Reply(-40, -40));
    EXPECT_EQ(low.Current(0), -20.0);
    EXPECT_EQ(low.LineCount(low.Current(0)), 0);
    EXPECT_EQ(low.MarkerRise(0), 0);
    EXPECT_EQ(low.LineCount(low.GetScale().top), 40) << "full height";
    EXPECT_EQ(CRTALevels().LineCount(0.0), 40);
    // The default scale spreads 80 dB over 40 lines, 2 dB each. At -79 dB the level is half a line
    // above the bottom and already counts as one.
    EXPECT_EQ(CRTALevels().LineCount(-79.0), 1);
}

TEST(RTAWnd, DrawsBarsOverTheBackgroundOfEachColumn) {
    CRTAWnd window;
    window.resize(824, 124);
    window.OnCommand(CRTAWnd::ID_SCALE_FIRST + 1);  // "0 ... -40"
    EXPECT_EQ(window.Levels().GetScaleIndex(), 1);
    // Channel mode 1: the 30 columns of the second channel, each 26 pixels (24 lit).
    const MemBlock reply = Reply(-200, -32);  // nothing on channel 1, -20 dB on channel 2
    // The message carries the address of the reply, so the block has to outlive its handling.
    window.SendMessage(UWM_LIVE_DATA, 0, reinterpret_cast<LParam>(&reply));
    const QImage picture = window.grab().toImage();
    const int bottom = 124 - 3;
    // The samples are the first and last lit pixel of column 0 (32 and 55) and the first pixel of
    // column 29 (786).
    for (const int x : {32, 32 + 23, 32 + 26 * 29}) {
        EXPECT_EQ(picture.pixelColor(x, bottom), QColor(0, 192, 37)) << x;
        EXPECT_EQ(picture.pixelColor(x, bottom - 1), QColor(Qt::black)) << "a line every 3 px";
        // On this scale a line is 1 dB, so -20 dB lights 20 of the 40 lines, numbers 0 to 19 from
        // the bottom. Number 20 is the first in the background colour and number 39 the topmost,
        // at y = 121 - 117 = 4.
        EXPECT_EQ(picture.pixelColor(x, bottom - 3 * 19), QColor(0, 192, 37)) << "20 lines";
        EXPECT_EQ(picture.pixelColor(x, bottom - 3 * 20), QColor(0, 96, 16)) << "then background";
        EXPECT_EQ(picture.pixelColor(x, bottom - 3 * 39), QColor(0, 96, 16));
    }
    EXPECT_EQ(picture.pixelColor(32 + 24, bottom), QColor(Qt::black)) << "between the columns";
    EXPECT_EQ(picture.pixelColor(5, 5), window.palette().color(QPalette::Button));
}

TEST(RTAWnd, ASteadyInputRepaintsNothingOnceItsMarkersHaveSettled) {
    CRTAWnd window;
    window.resize(824, 124);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int paints = 0;
    // Counts the paint events on their way to the window; returning false lets the window still
    // handle them.
    struct Counter : QObject {
        int* paints;
        explicit Counter(int* p) : paints(p) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++*paints;
            return false;
        }
    } counter(&paints);
    // Installed once the window is exposed, so paints up to then are not counted. The counter is
    // declared after the window and goes first; Qt drops a destroyed filter by itself.
    window.installEventFilter(&counter);
    // Delivers one reply and runs the events it causes, so that a paint is counted before the next
    // reply goes in.
    const auto deliver = [&](const MemBlock& reply) {
        window.SendMessage(UWM_LIVE_DATA, 0, reinterpret_cast<LParam>(&reply));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };

    // -20.625 and -30.625 dB: mid-line on the 2 dB scale, so a settled marker stays put.
    const MemBlock steady = Reply(-33, -49);
    deliver(steady);
    EXPECT_GT(paints, 0) << "the first reply changes the plot";
    // The markers creep towards the bars; the plot changes while they still move a line.
    CRTALevels::Picture last = window.Levels().Drawn();
    int settled = 0;
    // A few equal pictures in a row prove nothing: with 3 dB left a marker moves 0.03 dB per
    // reply, far less than a 2 dB line. A changed picture therefore starts the count of 50 again,
    // and 5000 replies bound the loop.
    for (int i = 0; i < 5000 && settled < 50; ++i) {
        deliver(steady);
        const CRTALevels::Picture now = window.Levels().Drawn();
        settled = now == last ? settled + 1 : 0;
        last = now;
    }
    ASSERT_EQ(settled, 50) << "the markers never settled";
    paints = 0;
    for (int i = 0; i < 20; ++i) deliver(steady);
    EXPECT_EQ(paints, 0) << "the same picture again";
    // -17 is -10.625 dB, 10 dB or five lines above the settled level of the first channel.
    deliver(Reply(-17, -49));
    EXPECT_GT(paints, 0) << "a band rose";
}

using Analyser = AppFixture;

TEST_F(Analyser, AnEqualiserMadeActiveGetsTheStoredReleaseTime) {
    // Written before the shell starts, because the stored mode is expected to be in force as soon
    // as the equaliser is active.
    profile_.WriteProfileInt("RTA", "mode", 1);
    StartWithEqAndCrossover();
    CRTAThread* analyser = View().GetAnalyser();
    ASSERT_NE(analyser, nullptr);
    CRTAWnd* window = analyser->GetWindow();
    EXPECT_EQ(window->geometry(), CChildView::ToWidget(CChildView::ANALYSER_RECT));
    EXPECT_EQ(window->Levels().GetReleaseMode(), 1);
    // The release time is sent apart from this thread's calls; without the wait the frame might
    // not yet be among the processor's requests.
    analyser->WaitForSends();
    FakeProcessor& eq = *processors_[0];
    FakeProcessor& crossover = *processors_[1];
    ASSERT_FALSE(ReleaseFrames(eq).empty());
    EXPECT_FLOAT_EQ(ReleaseOf(ReleaseFrames(eq).back()), 0.99993747f);
    EXPECT_TRUE(window->isVisible());

    // A choice from the menu has to do two things: store the mode in the profile and send the new
    // time to the active equaliser.
    window->OnCommand(CRTAWnd::ID_RELEASE_FIRST + 2);
    analyser->WaitForSends();
    EXPECT_EQ(profile_.GetProfileInt("RTA", "mode", -1), 2);
    EXPECT_FLOAT_EQ(ReleaseOf(ReleaseFrames(eq).back()), 0.99979252f);

    ChooseActive(1);
    ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); })) << "hidden on a crossover";
    // Waiting first gives the empty list below its meaning: a frame still on its way would
    // otherwise go unnoticed.
    analyser->WaitForSends();
    EXPECT_TRUE(ReleaseFrames(crossover).empty());
    EXPECT_EQ(window->Levels().GetReleaseMode(), 2);
}

TEST_F(Analyser, NoMenuWithoutAnActiveEqualiser) {
    StartWithEqAndCrossover();
    CRTAWnd* window = View().GetAnalyser()->GetWindow();
    int menus = 0;
    // Takes the place of the popup, so an opened menu is counted and cannot block the test.
    window->SetMenuRunner([&](const MenuEntries&, QPoint) {
        ++menus;
        return 0;
    });
    ChooseActive(1);
    QTest::mouseClick(window, Qt::RightButton);
    EXPECT_EQ(menus, 0);
}

// The crossover layout fills the analyser's place with its graph: Show RTA never puts the
// analyser over it, also while no device is active and the command is enabled.
TEST_F(Analyser, ShowRtaNeverOverlaysTheCrossoverLayout) {
    StartWithEqAndCrossover();
    CRTAWnd* window = View().GetAnalyser()->GetWindow();
    ASSERT_TRUE(window->isVisible());
    ChooseActive(1);
    ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_XO; }));
    System().SetActiveDevice(DEVICE_INDEX_NONE, 0, false);
    ASSERT_TRUE(WaitUntil([&] { return *Ui(ID_SHOW_RTA).Enabled(); }));
    // Two toggles end with the setting on while the window stays hidden: IsAnalyserShown() reports
    // the user's choice, and the layout decides whether it takes effect.
    ASSERT_TRUE(Router().Execute(ID_SHOW_RTA));  // off
    ASSERT_TRUE(Router().Execute(ID_SHOW_RTA));  // on again
    EXPECT_TRUE(View().IsAnalyserShown());
    EXPECT_FALSE(window->isVisible());
    System().SetActiveDevice(0, CHANNEL_KEEP, false);
    ASSERT_TRUE(WaitUntil([&] { return View().GetShownFamily() == DEVICE_CLASS_EQ; }));
    EXPECT_TRUE(window->isVisible()) << "back with the equaliser layout";
}

TEST_F(Analyser, AWindowThatDestroysItselfLeavesTheLiveDataList) {
    StartWithEqAndCrossover();
    // QPointer turns null when the window is destroyed, which makes the destruction observable
    // without touching a dangling pointer.
    QPointer<CRTAWnd> window = View().GetAnalyser()->GetWindow();
    window->SendMessage(UWM_RTA_DESTROY, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }));
    // The bus goes on polling the equaliser for live data: nothing is posted to the window.
    const std::size_t before = processors_[0]->Requests().size();
    // More than five further requests show that the bus carried on after the window was gone.
    EXPECT_TRUE(WaitUntil([&] { return processors_[0]->Requests().size() > before + 5; }));
    EXPECT_EQ(View().GetAnalyser()->GetWindow(), nullptr);
    ASSERT_TRUE(Router().Execute(ID_SHOW_RTA)) << "and Show RTA still works";
}
