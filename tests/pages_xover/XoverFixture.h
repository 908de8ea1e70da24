#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "bus/System.h"
#include "model/xover/TrellOfflineDevice.h"
#include "platform/qt/PopupMenu.h"
#include "support/FakeUiServices.h"

class CTrell_SynopticForm;

// The simulated processor of offline mode that also keeps every request the host sent it,
// polls left out, so that a test can check an edit's frame byte for byte and then read the
// simulator's memory to see that it took it.
class RecordingSimulator : public CTrellOfflineDevice {
  public:
    RecordingSimulator(CSystem* system, std::uint16_t type)
        : CTrellOfflineDevice(system, SERIAL_OFFLINE, type) {}

    void SimulateMessage(CSerialMessage* message) override;

    // While set, memory writes fail (recorded, unanswered) as on a processor gone silent.
    std::atomic<bool> refuseWrites{false};

    // The frames sent with this opcode since the last Clear, in order.
    std::vector<std::vector<std::uint8_t>> Frames(std::uint16_t opcode) const;
    std::vector<std::vector<std::uint8_t>> AllFrames() const;
    void Clear();
    // The request frame of `opcode` with this payload, as this device is addressed.
    std::vector<std::uint8_t> Expected(std::uint16_t opcode,
                                       const std::vector<std::uint16_t>& payload) const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::vector<std::uint8_t>> frames_;
};

// The block-diagram page on the device manager in offline mode, the simulator of the model
// asked for active on channel 0. The page lives in a shown host window.
class XoverPageTest : public ::testing::Test {
  protected:
    XoverPageTest();
    ~XoverPageTest() override;

    void Start(std::uint16_t type = DEVICE_TYPE_R40);
    // Handles what was posted to the windows (device events, selector reports).
    static void Flush();
    // The simulator's memory; every edit has been served when its setter returns.
    std::vector<std::uint16_t> SimulatorWords(std::uint32_t address, std::size_t count);

    // A menu runner that records the menu and answers with `answer` (0: closes it).
    MenuRunner Choose(int answer);
    int menusShown_ = 0;
    QPoint menuPoint_;

    MemoryProfile profile_;
    FakeUiServices ui_;
    std::unique_ptr<CSystem> system_;
    RecordingSimulator* simulator_ = nullptr;
    std::unique_ptr<QWidget> host_;
    CTrell_SynopticForm* page_ = nullptr;
};
