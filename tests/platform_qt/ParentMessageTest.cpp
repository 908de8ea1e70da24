// The one path from a control to the window that holds it: any message window takes it, and a
// parent that cannot take it makes the sender fail loudly instead of dropping the message.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFrame>
#include <QWidget>
#include <vector>

#include "platform/qt/MessageWindow.h"
#include "platform/qt/ParentMessage.h"

namespace {

template <class Base>
class Recording : public MessageWindow<Base> {
  public:
    std::vector<PostedMessage> received;

  protected:
    LResult OnMessage(const PostedMessage& message) override {
        received.push_back(message);
        return static_cast<LResult>(message.wParam) * 2;
    }
};

template <class Window>
class ParentMessage : public ::testing::Test {};

// The client window is a message window on a QFrame: its children's messages reach it too.
using Windows = ::testing::Types<Recording<QWidget>, Recording<QFrame>>;
class WindowNames {
  public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, Recording<QFrame>> ? "OnAFrame" : "OnAWidget";
    }
};
TYPED_TEST_SUITE(ParentMessage, Windows, WindowNames);

TYPED_TEST(ParentMessage, ASendIsHandledAtOnceAndReturnsTheHandlersResult) {
    TypeParam page;
    QWidget control(&page);
    EXPECT_EQ(SendToParent(control, 0x6408, 21, 5), 42);
    ASSERT_EQ(page.received.size(), 1u);
    EXPECT_EQ(page.received[0].message, 0x6408u);
    EXPECT_EQ(page.received[0].lParam, 5);
}

TYPED_TEST(ParentMessage, APostArrivesWithTheEventLoop) {
    TypeParam page;
    QWidget control(&page);
    PostToParent(control, 0x4400, 1, 7);
    EXPECT_TRUE(page.received.empty());
    QCoreApplication::sendPostedEvents(&page);
    ASSERT_EQ(page.received.size(), 1u);
    EXPECT_EQ(page.received[0].message, 0x4400u);
    EXPECT_EQ(page.received[0].wParam, 1u);
    EXPECT_EQ(page.received[0].lParam, 7);
}

TEST(ParentMessageFailure, AParentThatTakesNoMessagesFailsLoudly) {
    QWidget plain;
    QWidget control(&plain);
    QWidget orphan;
    for (QWidget* sender : {&control, &orphan}) {
        EXPECT_THROW(SendToParent(*sender, 0x6408, 1, 1), NoMessageParent);
        EXPECT_THROW(PostToParent(*sender, 0x4400, 0, 0), NoMessageParent);
    }
    try {
        SendToParent(control, 0x6408, 1, 1);
    } catch (const NoMessageParent& failure) {
        EXPECT_NE(std::string(failure.what()).find("0x6408"), std::string::npos) << failure.what();
    }
}

}  // namespace
