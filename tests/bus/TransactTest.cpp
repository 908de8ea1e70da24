/*
 * Runs CSystem::Transact against an in-memory port whose responder hands written frames to a
 * scripted processor, so a request, its reply and its retries stay inside the test process. A test
 * first sets up the processor or port (a fault, silence, noise, delay or failing call), then
 * builds a CSerialMessage and passes it to Transact with a retry count. It judges the outcome from
 * three places: the result in the message, the frames and unread bytes at the port, and the error
 * count of the device. Faults that end in a result code are retried, while a failing read or write
 * surfaces as an exception.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "bus/System.h"
#include "support/FakeProcessor.h"
#include "support/FakeSerialPort.h"
#include "support/FrameBuilder.h"
#include "support/TestDevices.h"

namespace {

using Fault = FakeProcessor::Fault;

// One exchange against a scripted processor, on the in-memory line.
class TransactTest : public ::testing::Test {
  protected:
    // The processor and the device are given the same leading 7 and 2, the address that the
    // expected acknowledgement frame also carries. The responder captures this, so it refers to
    // the fixture's own processor, and faults injected later in a test take effect on the next
    // frame.
    TransactTest() : processor_(7, 2), device_(nullptr, 7, 2, 2) {
        port_.SetResponder([this](const auto& frame) { return processor_.Answer(frame); });
    }
    FakeSerialPort port_;
    FakeProcessor processor_;
    TestDevice device_;
};

using std::chrono::milliseconds;

// A fault of the processor on the first `faults` exchanges, or a reply `late` after its request
// (the 4-word read waits 252 ms for its reply). Whatever the fault, the exchange must end with
// no byte left on the line for a later exchange to take as its own reply.
struct FaultCase {
    const char* name;
    Fault fault;
    // Four faults outlast one attempt plus three retries; fewer let a later attempt succeed.
    int faults;
    milliseconds late;
    bool memoryRead;  // a reply with payload, else an acknowledgement
    // Zero for success. In these cases silence ends in 1, a bad header sum in 2, a bad payload sum
    // in 3 and a short reply in 5.
    int result;
    // Frames written, the first attempt included, so 4 is the most that three retries allow.
    std::size_t attempts;
    // Failed attempts charged to the device. A success on attempt 3 counts 2, while a failure
    // after 4 attempts counts all 4.
    std::uint32_t counted;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class TransactFaults : public TransactTest, public ::testing::WithParamInterface<FaultCase> {};

// Both the fault and the delay are set before the message goes out, since the port answers while
// Transact runs. The frame count and the error count are checked separately because a successful
// last attempt adds to the first but not to the second.
TEST_P(TransactFaults, ResultAttemptsErrorCountAndAQuietLine) {
    const FaultCase& c = GetParam();
    processor_.InjectFaults(c.fault, c.faults);
    if (c.late > milliseconds(0)) port_.DelayReplies(c.late, 1);
    CSerialMessage message(&device_);
    // A payload fault needs the read, because an acknowledgement has no payload whose sum could be
    // wrong.
    if (c.memoryRead) {
        message.BuildMemoryReadSelf(0x400400, 4);
    } else {
        message.BuildLedBrightness(2);
    }
    // Three is the number of retries, not of attempts, so up to four frames are written.
    CSystem::Transact(port_, &message, 3);
    EXPECT_EQ(message.GetResult(), c.result);
    EXPECT_EQ(port_.Written().size(), c.attempts);
    EXPECT_EQ(device_.GetCommErrors(), c.counted);
    EXPECT_EQ(port_.Unread(), 0u) << "bytes left for the next exchange";
}

// The delays are chosen against the 252 ms wait. At 400 ms the first attempt has already failed
// when the reply comes, so the second attempt succeeds: 2 frames, 1 error. At 2000 ms none of the
// four attempts succeeds, yet the line must still be empty afterwards. The case names become test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Replies, TransactFaults,
    ::testing::Values(
        FaultCase{"AckAcceptedWithoutPayloadCheck", Fault::None, 0, milliseconds(0), false, 0, 1,
                  0},
        FaultCase{"ReplyAccepted", Fault::None, 0, milliseconds(0), true, 0, 1, 0},
        FaultCase{"OneByteShortIsRetried", Fault::Short, 4, milliseconds(0), true, 5, 4, 4},
        FaultCase{"SilenceTimesOutAfterFourAttempts", Fault::Silence, 4, milliseconds(0), false, 1,
                  4, 4},
        FaultCase{"SuccessOnThirdAttemptCountsTwo", Fault::Silence, 2, milliseconds(0), false, 0, 3,
                  2},
        FaultCase{"BadHeaderSum", Fault::BadHeaderSum, 4, milliseconds(0), false, 2, 4, 4},
        FaultCase{"BadPayloadSum", Fault::BadPayloadSum, 4, milliseconds(0), true, 3, 4, 4},
        FaultCase{"ShortThenGood", Fault::Short, 1, milliseconds(0), true, 0, 2, 1},
        // Late replies: the retry must get an answer of its own, never the late one.
        FaultCase{"LateReplyIsDrainedBeforeTheRetry", Fault::None, 0, milliseconds(400), true, 0, 2,
                  1},
        FaultCase{"LateReplyDuringTheRetryIsNotTakenForIt", Fault::None, 0, milliseconds(600), true,
                  0, 3, 2},
        FaultCase{"ReplyLateByOneAndAHalfSecondsIsOutwaited", Fault::None, 0, milliseconds(1500),
                  true, 0, 4, 3},
        FaultCase{"ReplyLateBeyondTheLastAttemptIsDrainedAtTheEnd", Fault::None, 0,
                  milliseconds(2000), true, 1, 4, 4},
        FaultCase{"LateAcknowledgementIsDrainedBeforeTheRetry", Fault::None, 0, milliseconds(400),
                  false, 0, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransactTest, ALineThatNeverFallsQuietFailsTheExchangeInBoundedTime) {
    processor_.SetSilent(true);
    port_.SetNoise(milliseconds(10));
    CSerialMessage message(&device_);
    message.BuildMemoryReadSelf(0x400400, 4);
    CSystem::Transact(port_, &message, 3);
    // Which failure is reported is left open here; what matters is that noise does not pass for a
    // reply.
    EXPECT_NE(message.GetResult(), CSerialMessage::RESULT_OK);
    // No retry goes out on a line that is still talking; the drain gives up.
    EXPECT_EQ(port_.Written().size(), 1u);
    // One read for the reply and at most eight more to empty the line. Without such a bound,
    // constant noise would keep the exchange running for ever.
    EXPECT_LE(port_.ReadCalls(), 1 + 8);
}

// The callback takes the place of a real wait, so the test records the pauses without sleeping.
// Four frames have three gaps between them, hence three entries of 10 ms: no pause before the
// first frame and none after the last.
TEST_F(TransactTest, TheSpacingBeforeEachRetryIsWaitedOutByTheGivenPause) {
    processor_.SetSilent(true);
    std::vector<milliseconds> pauses;
    CSerialMessage message(&device_);
    message.BuildLedBrightness(1);
    CSystem::Transact(port_, &message, 3, [&](milliseconds time) { pauses.push_back(time); });
    EXPECT_EQ(message.GetResult(), CSerialMessage::RESULT_TIMEOUT);
    EXPECT_EQ(port_.Written().size(), 4u);
    EXPECT_EQ(pauses, std::vector<milliseconds>(3, milliseconds(10)));
}

// The processor is as silent as in the timeout cases; the hung-up line alone turns the result into
// RESULT_NOTHING.
TEST_F(TransactTest, HungUpLineWithNothingReceivedIsResultFour) {
    processor_.SetSilent(true);
    port_.SetHungUp(true);
    CSerialMessage message(&device_);
    message.BuildLedBrightness(1);
    CSystem::Transact(port_, &message, 0);
    EXPECT_EQ(message.GetResult(), CSerialMessage::RESULT_NOTHING);
}

// The processor is silent and three retries are allowed, so an exchange that wrongly waited for a
// reply would show up as read calls and extra frames.
TEST_F(TransactTest, NoReplyExpectedWritesAndNeverReads) {
    processor_.SetSilent(true);
    CSerialMessage message;
    message.BuildDeviceSelectBroadcast(0xFFFF, 1023);
    CSystem::Transact(port_, &message, 3);
    EXPECT_EQ(message.GetResult(), 0);
    EXPECT_EQ(port_.Written().size(), 1u);
    EXPECT_EQ(port_.ReadCalls(), 0);
}

TEST_F(TransactTest, ExpectedReplyWithoutBlockReadsAnAcknowledgement) {
    CSerialMessage message(&device_);
    message.BuildMuteMask(3);
    // The builder has set up no reply block, so the acknowledgement compared below must have been
    // stored by Transact.
    ASSERT_TRUE(message.Reply().Empty());
    CSystem::Transact(port_, &message, 3);
    EXPECT_EQ(message.GetResult(), 0);
    EXPECT_EQ(message.Reply().Bytes(), FrameBuilder::Ack(7, 2, 0x6401));
}

// The stale frame carries the same address and two payload words, as many as the read asks for, so
// the values alone reveal a mix-up.
TEST_F(TransactTest, StaleInputIsDiscardedBeforeTheRequest) {
    // A late reply to an earlier exchange, with valid sums, must not be taken for this one.
    port_.InjectInput(FrameBuilder::Frame(7, 2, 0x1401, {0xDEAD, 0xBEEF}));
    processor_.SetWords(0x400400, {0x1111, 0x2222});
    CSerialMessage message(&device_);
    message.BuildMemoryReadSelf(0x400400, 2);
    // With no retries, a stale frame that was read and rejected would fail the test instead of
    // being hidden by a good second attempt.
    CSystem::Transact(port_, &message, 0);
    ASSERT_EQ(message.GetResult(), 0);
    EXPECT_EQ(message.ReplyPayloadWord(0), 0x1111);
    EXPECT_EQ(message.ReplyPayloadWord(1), 0x2222);
}

TEST_F(TransactTest, FailedWriteThrowsCommErrorWithTheCodeAndIsNotRetried) {
    port_.FailWrites(EIO);
    CSerialMessage message(&device_);
    message.BuildLedBrightness(1);
    // A try block instead of EXPECT_THROW, because the text of the exception is checked too. FAIL
    // reports the case where Transact returns normally.
    try {
        CSystem::Transact(port_, &message, 3);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "comm error");
    }
    // The error code travels in the message, which stays readable after the exception; the
    // exception text is the same fixed phrase whatever the code.
    EXPECT_EQ(message.GetResult(), EIO);
    EXPECT_EQ(port_.Written().size(), 0u);
}

TEST_F(TransactTest, FailedReadThrowsCommError) {
    port_.FailReads(ENXIO);
    CSerialMessage message(&device_);
    message.BuildLedBrightness(1);
    EXPECT_THROW(CSystem::Transact(port_, &message, 3), std::exception);
    EXPECT_EQ(message.GetResult(), ENXIO);
}

// A timeout normally adds to the device's error count, but this message has no device. The failure
// must still take its usual course: one retry, so two frames, and result 1.
TEST_F(TransactTest, MessageWithoutDeviceCountsNothing) {
    processor_.SetSilent(true);
    CSerialMessage message;
    message.BuildIdentify(7, 2);
    CSystem::Transact(port_, &message, 1);
    EXPECT_EQ(message.GetResult(), 1);
    EXPECT_EQ(port_.Written().size(), 2u);
}

}  // namespace
