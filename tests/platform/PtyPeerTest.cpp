/*
 * Checks the frame builder against literal bytes, then uses its frames to check how a pty peer
 * cuts a serial byte stream into frames. The fixture opens a serial port on the peer's slave path:
 * what the port writes reaches the peer, which records each frame and sends back its handler's
 * reply for the port to read. Tests wait for a frame count before comparing records, since writing
 * returns without waiting for the peer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/posix/PosixSerialPort.h"
#include "support/FrameBuilder.h"
#include "support/PtyPeer.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

TEST(FrameBuilder, LaysOutWordsLowByteFirstWithSumsThatWrap) {
    struct Case {
        const char* name;
        Bytes frame;
        Bytes expected;
    };
    // Sums are kept to 16 bits. The acknowledgement gives 0x1234 + 2 + 0x0401 + 0 = 0x1637. In the
    // second case the header gives 0xFFFF + 2 + 0xD400 + 3, which wraps to 0xD404, and the payload
    // gives 2 + 0xFFFF + 1, which wraps to 2.
    const Case cases[] = {
        {"acknowledgement",
         FrameBuilder::Ack(0x1234, 2, 0x0401),
         {0x34, 0x12, 0x02, 0x00, 0x01, 0x04, 0x00, 0x00, 0x37, 0x16}},
        {"payload, both sums carry",
         FrameBuilder::Frame(0xFFFF, 2, 0xD400, {2, 0xFFFF, 1}),
         {0xFF, 0xFF, 0x02, 0x00, 0x00, 0xD4, 0x03, 0x00, 0x04, 0xD4, 0x02, 0x00, 0xFF, 0xFF, 0x01,
          0x00, 0x02, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.frame, c.expected);
        // Word 3 is the payload's word count: 0 gives 10 bytes, 3 gives 18, because a payload
        // brings its own sum word.
        EXPECT_EQ(c.frame.size(), FrameBuilder::FrameLength(FrameBuilder::Words(c.frame)[3]));
    }
    EXPECT_EQ(FrameBuilder::Words(cases[1].frame),
              (std::vector<std::uint16_t>{0xFFFF, 2, 0xD400, 3, 0xD404, 2, 0xFFFF, 1, 2}));
}

class PtyPeerFraming : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every frame is answered with an acknowledgement that carries its command word.
        peer_.SetHandler([](const PtyPeer::Frame& frame) {
            return PtyPeer::Reply{FrameBuilder::Ack(1, 2, FrameBuilder::Words(frame)[2])};
        });
        ASSERT_TRUE(port_.Open(peer_.SlavePath()).Ok());
        ASSERT_EQ(port_.Configure(115200), 0);
    }
    void Send(const Bytes& bytes) {
        const SerialIoResult result = port_.Write(bytes.data(), bytes.size(), 1s);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(result.bytes, bytes.size());
    }

    PtyPeer peer_;
    PosixSerialPort port_;
    const Bytes read_ = FrameBuilder::Frame(7, 2, 0x1401, {0x0040, 0x0000, 0x0080});
    const Bytes poll_ = FrameBuilder::Frame(7, 2, 0x0401);
    // The payload word goes out as 0x0A, 0x0D, bytes that a terminal outside raw mode may
    // translate.
    const Bytes write_ = FrameBuilder::Frame(7, 2, 0x0C01, {0x0D0A});
};

TEST_F(PtyPeerFraming, SplitsFramesSentBackToBackAndAnswersEachInOrder) {
    Bytes all = read_;
    all.insert(all.end(), poll_.begin(), poll_.end());
    all.insert(all.end(), write_.begin(), write_.end());
    Send(all);

    ASSERT_TRUE(peer_.WaitForFrames(3, 30s));
    EXPECT_EQ(peer_.Frames(), (std::vector<Bytes>{read_, poll_, write_}));

    // Three acknowledgements of 10 bytes each.
    Bytes replies(30);
    // Returns as soon as all three replies are in.
    const SerialIoResult result = port_.Read(replies.data(), replies.size(), 30s);
    EXPECT_EQ(result.bytes, replies.size());
    Bytes expected = FrameBuilder::Ack(1, 2, 0x1401);
    for (std::uint16_t command : {0x0401, 0x0C01}) {
        const Bytes ack = FrameBuilder::Ack(1, 2, command);
        expected.insert(expected.end(), ack.begin(), ack.end());
    }
    EXPECT_EQ(replies, expected);
}

TEST_F(PtyPeerFraming, JoinsAFrameThatArrivesInPieces) {
    // Seven bytes end halfway through the count word at bytes 6 and 7, so the frame's length
    // cannot be known yet.
    Send(Bytes(read_.begin(), read_.begin() + 7));  // inside the header
    Send(Bytes(read_.begin() + 7, read_.end()));
    ASSERT_TRUE(peer_.WaitForFrames(1, 30s));
    // A second whole frame shows that joining the pieces left no stray bytes behind.
    Send(poll_);
    ASSERT_TRUE(peer_.WaitForFrames(2, 30s));
    EXPECT_EQ(peer_.Frames(), (std::vector<Bytes>{read_, poll_}));
}

}  // namespace
