/*
 * Checks how posted and sent messages reach a window's handler: their order, their thread, how
 * long a payload lives and what deleting a window does to its queue. Each test window appends what
 * it gets to the fixture's log, and a test runs the event loop until the log is long enough. Posts
 * may come from workers, but the handler is expected on the GUI thread, which is why the log has
 * no lock.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <barrier>
#include <memory>
#include <thread>
#include <vector>

#include "platform/qt/MessageWindow.h"
#include "support/TestDeadline.h"

namespace {
struct Received {
    int window;
    PostedMessage message;
    std::thread::id thread;
};

// Records what reaches it, tagged with its number, in a log shared with other windows.
class TestWindow : public MessageWindow<QWidget> {
  public:
    TestWindow(int number, std::vector<Received>& log, bool keepPayload = true)
        : number_(number), log_(log), keepPayload_(keepPayload) {}

  protected:
    LResult OnMessage(const PostedMessage& message) override {
        PostedMessage kept = message;
        // The log outlives the message, so a logged copy would keep the payload alive. Without
        // this reset the lifetime test could not see the payload go.
        if (!keepPayload_) kept.payload.reset();
        log_.push_back({number_, kept, std::this_thread::get_id()});
        // Doubling makes the result differ from the input, so a test can tell that the handler's
        // own value came back: 21 gives 42.
        return static_cast<LResult>(message.wParam) * 2;
    }

  private:
    int number_;
    std::vector<Received>& log_;
    bool keepPayload_;
};

constexpr std::uint32_t MESSAGE = 0x1400;

class MessageWindowTest : public ::testing::Test {
  protected:
    // Serves events while it waits and gives false at the deadline. More entries than asked for
    // also count as success, so tests that need an exact number check the size themselves.
    bool WaitForLog(std::size_t count) {
        return QTest::qWaitFor([&] { return log.size() >= count; }, TEST_DEADLINE_MS);
    }

    std::vector<Received> log;
    const std::thread::id gui = std::this_thread::get_id();
};

TEST_F(MessageWindowTest, PostsFromAWorkerArriveInOrderOnTheGuiThreadWithTheirPayload) {
    TestWindow window(1, log);
    constexpr int COUNT = 500;
    std::thread worker([&window] {
        for (int i = 0; i < COUNT; ++i) {
            auto payload = std::make_shared<const std::vector<int>>(std::vector<int>{i, -i});
            // Points into the vector that the payload owns, so the address is good only while some
            // copy of the payload lives.
            const auto address = reinterpret_cast<LParam>(payload->data());
            window.Post(MESSAGE, static_cast<WParam>(i), address, payload);
        }
    });
    // The GUI thread serves no events during the join, so the posts must return without waiting
    // for it, and all 500 are queued before the first is handled.
    worker.join();

    ASSERT_TRUE(WaitForLog(COUNT));
    ASSERT_EQ(log.size(), static_cast<std::size_t>(COUNT));
    for (int i = 0; i < COUNT; ++i) {
        const Received& got = log[i];
        EXPECT_EQ(got.message.message, MESSAGE);
        ASSERT_EQ(got.message.wParam, static_cast<WParam>(i));
        EXPECT_EQ(got.thread, gui);
        // The payload carries no type of its own; the cast must name the type it was made with.
        const auto* values = static_cast<const std::vector<int>*>(got.message.payload.get());
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(*values, (std::vector<int>{i, -i}));
        // lParam still points at the data the payload keeps alive.
        EXPECT_EQ(got.message.lParam, reinterpret_cast<LParam>(values->data()));
    }
}

TEST_F(MessageWindowTest, TwoSendersEachKeepTheirOrder) {
    TestWindow window(1, log);
    constexpr int COUNT = 300;
    // Lets both threads begin posting together, so that their messages have a chance to
    // interleave.
    std::barrier start(2);
    auto send = [&](int sender) {
        start.arrive_and_wait();
        // The sender goes in the thousands and the running number below: 2017 is number 17 of
        // sender 2. COUNT may not exceed 1000, or the numbers would run into the next sender's.
        for (int i = 0; i < COUNT; ++i) window.Post(MESSAGE, sender * 1000 + i, 0);
    };
    std::thread first(send, 1), second(send, 2);
    first.join();
    second.join();

    ASSERT_TRUE(WaitForLog(2 * COUNT));
    // The number expected next from each sender, indexed by 1 and 2; slot 0 is unused. Order
    // between the two senders is left open.
    int next[3] = {0, 0, 0};
    for (const Received& got : log) {
        const int sender = static_cast<int>(got.message.wParam / 1000);
        ASSERT_TRUE(sender == 1 || sender == 2);
        EXPECT_EQ(static_cast<int>(got.message.wParam % 1000), next[sender]++);
    }
    EXPECT_EQ(next[1], COUNT);
    EXPECT_EQ(next[2], COUNT);
}

TEST_F(MessageWindowTest, PayloadLivesUntilTheMessageIsHandledAndNoLonger) {
    TestWindow window(1, log, /*keepPayload=*/false);
    std::weak_ptr<const int> watch;
    {
        auto payload = std::make_shared<const int>(76);
        watch = payload;
        window.Post(MESSAGE, 0, 0, payload);
    }
    EXPECT_FALSE(watch.expired()) << "the queued message must keep its payload alive";
    ASSERT_TRUE(WaitForLog(1));
    EXPECT_TRUE(watch.expired()) << "a handled message must let its payload go";
}

TEST_F(MessageWindowTest, PostOnTheGuiThreadIsQueuedNotCalled) {
    TestWindow window(1, log);
    window.Post(MESSAGE, 7, 0);
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(WaitForLog(1));
    EXPECT_EQ(log[0].message.wParam, 7u);
}

TEST_F(MessageWindowTest, SendMessageHandlesAtOnceAndReturnsTheResult) {
    TestWindow window(1, log);
    EXPECT_EQ(window.SendMessage(MESSAGE, 21, 5), 42);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message.lParam, 5);
    EXPECT_EQ(log[0].thread, gui);
}

TEST_F(MessageWindowTest, ADeletedWindowGetsNothingOfWhatWasQueuedForIt) {
    auto doomed = std::make_unique<TestWindow>(1, log);
    TestWindow survivor(2, log);
    constexpr int COUNT = 100;
    std::thread worker([&] {
        for (int i = 0; i < COUNT; ++i) {
            doomed->Post(MESSAGE, i, 0);
            survivor.Post(MESSAGE, i, 0);
        }
    });
    worker.join();
    // No events have been served since the posts, so the messages for this window are still queued
    // when it goes.
    doomed.reset();

    ASSERT_TRUE(WaitForLog(COUNT));
    // The wait may end on the survivor's last entry with a stray message still queued. One more
    // pass over the queue would bring it into the log.
    QCoreApplication::sendPostedEvents();
    for (const Received& got : log) EXPECT_EQ(got.window, 2);
    EXPECT_EQ(log.size(), static_cast<std::size_t>(COUNT));
}
}  // namespace
