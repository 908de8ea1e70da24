/*
 * Runs the crossover page against a simulated processor that records the frames sent to it. Start
 * builds the system, the simulator, the host window and the page in that order, then clears the
 * recording so a test sees only its own traffic. A test acts on the page, calls Flush to deliver
 * posted events, and compares the recorded frames and the simulator's memory with what it expects.
 */
#include "XoverFixture.h"

#include <QCoreApplication>
#include <QTest>

#include "bus/Opcodes.h"
#include "pages_xover/Trell_SynopticForm.h"
#include "platform/MemBlock.h"
#include "support/FrameBuilder.h"

void RecordingSimulator::SimulateMessage(CSerialMessage* message) {
    const MemBlock& request = message->Request();
    const std::uint16_t opcode = OpcodeOf(request.Word(2));
    if (opcode != OP_IDENTIFY && opcode != OP_LIVE_POLL) {
        // Recorded before the refusal below, so a write that is refused still shows up in Frames.
        std::lock_guard lock(mutex_);
        frames_.push_back(request.Bytes());
    }
    if (opcode == OP_WRITE_MEMORY && refuseWrites) {
        // The base class does not see a refused write, so the simulator's memory stays as it was.
        message->SetResult(CSerialMessage::RESULT_TIMEOUT);
        return;
    }
    CTrellOfflineDevice::SimulateMessage(message);
}

std::vector<std::vector<std::uint8_t>> RecordingSimulator::Frames(std::uint16_t opcode) const {
    std::lock_guard lock(mutex_);
    std::vector<std::vector<std::uint8_t>> found;
    for (const auto& frame : frames_) {
        // The opcode sits in bytes 4 and 5, low byte first: 0x01, 0x0C reads as 0x0C01. The size
        // test comes first so that a shorter frame is passed over and not read beyond its end.
        if (frame.size() >= 6 &&
            OpcodeOf(static_cast<std::uint16_t>(frame[4] | frame[5] << 8)) == opcode) {
            found.push_back(frame);
        }
    }
    return found;
}

std::vector<std::vector<std::uint8_t>> RecordingSimulator::AllFrames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

void RecordingSimulator::Clear() {
    std::lock_guard lock(mutex_);
    frames_.clear();
}

std::vector<std::uint8_t> RecordingSimulator::Expected(
    std::uint16_t opcode, const std::vector<std::uint16_t>& payload) const {
    return FrameBuilder::Frame(GetSerialNumber(), GetDeviceType(), CommandWord(opcode), payload);
}

XoverPageTest::XoverPageTest() = default;

XoverPageTest::~XoverPageTest() {
    // The host goes first and takes the page, its child, with it while the system the page uses
    // still exists. The test for null covers a test that did not get as far as creating the
    // system.
    host_.reset();
    if (system_) system_->ClosePort();
}

void XoverPageTest::Start(std::uint16_t type) {
    SystemServices services;
    services.profile = &profile_;
    services.ui = &ui_;
    services.makeOfflineDevice = [this, type](CSystem* system) {
        // The fixture keeps this pointer only to look at the device; it is handed to the system
        // and not deleted here.
        simulator_ = new RecordingSimulator(system, type);
        return simulator_;
    };
    system_ = std::make_unique<CSystem>(services);
    ASSERT_TRUE(system_->StartOffline());
    // As the device overview does with every device it sees.
    simulator_->CheckFirmware();
    ASSERT_TRUE(simulator_->IsValid());
    system_->SetActiveDevice(0, 0, false);

    host_ = std::make_unique<QWidget>();
    host_->resize(824, 393);
    host_->move(20, 20);
    page_ = new CTrell_SynopticForm(host_.get());
    page_->SetSystem(system_.get());
    page_->move(0, 0);
    host_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    page_->OnInitialUpdate();
    Flush();
    // Drops the frames that starting up caused.
    simulator_->Clear();
}

void XoverPageTest::Flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

std::vector<std::uint16_t> XoverPageTest::SimulatorWords(std::uint32_t address, std::size_t count) {
    // Every edit waits for its exchange, and polls leave the memory alone: it can be read now.
    return simulator_->ImageWords(address, count);
}

MenuRunner XoverPageTest::Choose(int answer) {
    return [this, answer](const MenuEntries&, QPoint at) {
        ++menusShown_;
        menuPoint_ = at;
        return answer;
    };
}
