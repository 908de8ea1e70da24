#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellSetupBlock.h"
#include "support/FakeProcessor.h"
#include "support/FakeSerialPort.h"
#include "support/FakeUiServices.h"
#include "support/MemoryResourceStore.h"
#include "support/RecordingTarget.h"
#include "support/TestDeadline.h"

// Words of a crossover directory image (605 words): version, records, check word. Records
// not given are zero.
struct DirectoryRecord {
    int index;
    std::uint16_t flags;
    std::string name;
    std::uint32_t time;
};
std::vector<std::uint16_t> DirectoryWords(const std::vector<DirectoryRecord>& records,
                                          std::uint32_t version = 0x01000000);
// The complement of the 16-bit sum of the first 604 words, as the device expects it.
std::uint16_t DirectoryCheck(const std::vector<std::uint16_t>& words);

// Picks request frames, given as words.
using RequestFilter = std::function<bool(const std::vector<std::uint16_t>&)>;
// Whether a request reads or writes (`opcode`) device memory from `first` up to, not including,
// `end`.
bool AddressesMemory(const std::vector<std::uint16_t>& words, std::uint16_t opcode,
                     std::uint32_t first, std::uint32_t end);

// A device manager with no line: every exchange of the devices made here reads as a time-out.
struct LineFreeSystem {
    LineFreeSystem();
    // An attached device of the type, with the setup block given or the factory block.
    std::unique_ptr<CTrellDevice> Make(std::uint16_t type, std::uint16_t status = 0xC000,
                                       const trell_setup::Block* block = nullptr);

    MemoryProfile profile;
    FakeUiServices ui;
    std::unique_ptr<CSystem> system;
};

// A device manager on an in-memory line, with the program's device factory, and crossover
// processors on the far side that come up with a sound identity, status and setup block.
class TrellFixture : public ::testing::Test {
  protected:
    TrellFixture();
    ~TrellFixture() override;

    // A processor whose identity says controller 1, firmware 0x0311 and whose status says
    // healthy with its outputs muted and a lamp lit; `aesOption` is identity word 42.
    FakeProcessor& AddProcessor(std::uint16_t serial, std::uint16_t type,
                                std::uint16_t aesOption = 1);
    // Opens the line, waits for the one processor added and its first status reply (whose
    // lamps must differ from all-off), and returns its device object.
    CTrellDevice& Register();

    // Frames written with this command word, as words; and their payloads.
    std::vector<std::vector<std::uint16_t>> Written(std::uint16_t command) const;
    std::vector<std::vector<std::uint16_t>> Payloads(std::uint16_t command) const;
    void ClearLog();
    // Appends a frame the line was sent to the log; every responder calls it.
    void LogFrame(const std::vector<std::uint8_t>& frame);
    // Status polls written to `serial` so far (the caller of the Locked form holds logMutex_).
    std::size_t StatusPolls(std::uint16_t serial) const;
    std::size_t StatusPollsLocked(std::uint16_t serial) const;
    // Waits, under logMutex_, until `holds` is true of the log; false at the test deadline.
    bool WaitForLog(const std::function<bool()>& holds) const;
    // Requests (as words) that the processor leaves unanswered, retries included; none when
    // empty. They are logged all the same.
    void LeaveUnanswered(RequestFilter which);

    MemoryProfile profile_;
    FakeUiServices ui_;
    // Sees every frame on the line before it is logged and answered (on the bus worker); set
    // it before the line opens.
    std::function<void(const std::vector<std::uint8_t>&)> onFrame_;
    mutable std::mutex logMutex_;
    mutable std::condition_variable logged_;
    std::vector<std::vector<std::uint8_t>> log_;
    std::unique_ptr<FakeProcessor> processor_;
    MemoryResourceStore resources_;  // empty unless a test fills it
    RecordingTarget windows_;
    CNotifyTarget all_;
    std::unique_ptr<CSystem> system_;

  private:
    mutable std::mutex unansweredMutex_;
    RequestFilter unanswered_;
};
