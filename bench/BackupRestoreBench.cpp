// A full backup and restore of the simulated R40 over a pseudo-terminal: host CPU per 128-word
// exchange, and the whole transfer next to its wire time at 115200 baud 8N1.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>

#include "bus/Opcodes.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellDeviceFactory.h"
#include "platform/posix/PosixSerialPort.h"
#include "support/FakeUiServices.h"
#include "support/FrameBuilder.h"
#include "support/RecordingTarget.h"
#include "support/SimulatedProcessorPeer.h"
#include "support/StandInResources.h"

namespace {

// The process clock adds up the CPU time of every thread and stands still while they all wait, so
// a blocked read costs nothing here.
double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The product's port, counting the bytes it moves each way.
struct ByteCounts {
    // Atomic because the bus worker moves bytes through the port while the benchmark thread
    // samples the totals.
    std::atomic<std::size_t> written{0};
    std::atomic<std::size_t> read{0};
};

// Each override adds the count the base class reports, not the size asked for, so a short transfer
// adds just the bytes that moved. The counts are held by reference and must outlive the port.
class CountingPort : public PosixSerialPort {
  public:
    explicit CountingPort(ByteCounts& counts) : counts_(counts) {}
    SerialIoResult Write(const std::uint8_t* data, std::size_t size,
                         std::chrono::milliseconds limit) override {
        const SerialIoResult result = PosixSerialPort::Write(data, size, limit);
        counts_.written += result.bytes;
        return result;
    }
    SerialIoResult Read(std::uint8_t* data, std::size_t size,
                        std::chrono::milliseconds limit) override {
        const SerialIoResult result = PosixSerialPort::Read(data, size, limit);
        counts_.read += result.bytes;
        return result;
    }

  private:
    ByteCounts& counts_;
};

struct Transfer {
    std::size_t frames = 0;
    std::size_t exchanges = 0;  // memory reads and writes
    std::size_t requestBytes = 0;
    std::size_t replyBytes = 0;
};

// Measures one transfer as the difference from snapshots taken before it: with 10 frames
// beforehand and 250 now, frames 10 to 249 are examined and frames becomes 240. Requests are
// summed from what the peer received, replies from what the port read. A result with frames at 0
// tells the caller that the transfer can't be used.
Transfer Since(const SimulatedProcessorPeer& peer, std::size_t firstFrame, const ByteCounts& counts,
               std::size_t written, std::size_t read) {
    Transfer t;
    const auto frames = peer.Frames();
    for (std::size_t i = firstFrame; i < frames.size(); ++i) {
        const auto words = FrameBuilder::Words(frames[i]);
        // The opcode is word 2. A frame with fewer than three words gets 0 instead of a read past
        // its end, and its bytes are still counted.
        const std::uint16_t opcode = words.size() > 2 ? OpcodeOf(words[2]) : 0;
        if (opcode == OP_READ_MEMORY || opcode == OP_WRITE_MEMORY) ++t.exchanges;
        t.requestBytes += frames[i].size();
    }
    t.frames = frames.size() - firstFrame;
    t.replyBytes = counts.read - read;
    // What the port wrote must be what the peer received.
    if (counts.written - written != t.requestBytes) t.frames = 0;
    return t;
}

void BM_BackupAndRestore(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "backupbench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and the paths below can
    // be built only after it succeeds.
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path dir = pattern;
    const std::string path = (dir / "device.r40ap").string();
    {
        SimulatedProcessorPeer peer(0x0456);
        MemoryProfile profile;
        FakeUiServices ui;
        MemoryResourceStore resources;
        AddStandInImages(resources);
        RecordingTarget windows;
        CNotifyTarget all(&windows, CLASS_MASK_ALL);
        ByteCounts counts;
        SystemServices services;
        services.profile = &profile;
        services.ui = &ui;
        services.resources = &resources;
        // Whichever port the system makes adds to the same totals, so they keep growing if it
        // makes more than one.
        services.makePort = [&counts] { return std::make_unique<CountingPort>(counts); };
        services.makeDevice = &MakeTrellDevice;
        // Declared after the peer, profile, resources, view and counts it is given, so it is
        // destroyed before them.
        CSystem system(services);
        system.SetScanDuration(std::chrono::milliseconds(0));
        system.AddView(&all);

        CTrellDevice* device = nullptr;
        // The message carries the slot number in wParam. A failed open, a wait without the message
        // and a device of another class all leave device null and end in the one skip below.
        if (system.OpenPort(peer.SlavePath()) && windows.WaitFor(UWM_DEVICE_ADDED)) {
            device = dynamic_cast<CTrellDevice*>(system.GetSlot(
                static_cast<int>(windows.Messages(UWM_DEVICE_ADDED).front().wParam)));
        }
        if (device == nullptr) {
            state.SkipWithError("no simulated processor on the line");
        } else {
            // Done before the loop, so that this traffic falls outside the snapshots and the
            // timing.
            device->CheckFirmware();
            device->LoadConfiguration(true);
            // No status polls among the transfer's frames: the byte counts are the transfer's
            // own. A read through the bus worker lets a poll already under way finish first.
            system.SetPolling(false);
            std::uint16_t word = 0;
            if (device->ReadMemory(CTrellDevice::OWNER_B_ADDRESS, 1, &word) != 0) {
                // A skip before the loop makes the range-for run zero times. The exchange total
                // then stays 0 and no counters are written.
                state.SkipWithError("the line does not answer");
            }
            Transfer total;
            double cpu = 0.0;
            std::chrono::duration<double> wall{0};
            for (auto _ : state) {
                // The peer's frame list and the port's counts grow for the whole session, so each
                // pass notes where its own share starts.
                const std::size_t firstFrame = peer.Frames().size();
                const std::size_t written = counts.written, read = counts.read;
                const double cpuBefore = ProcessCpuSeconds();
                const auto wallBefore = std::chrono::steady_clock::now();
                // The answer has to be queued before the call that asks for a file. Both calls get
                // the same path, so the restore reads back the backup just written.
                ui.QueueFileAnswer(path);
                device->StoreAllToDisk();
                ui.QueueFileAnswer(path);
                const bool restored = device->LoadAllFromDisk();
                // Both clocks are read before Since, so walking and decoding the frames isn't
                // charged to the transfer.
                cpu += ProcessCpuSeconds() - cpuBefore;
                wall += std::chrono::steady_clock::now() - wallBefore;
                const Transfer t = Since(peer, firstFrame, counts, written, read);
                // Any message to the user counts as a failure, even when the restore reports
                // success. The break is needed because SkipWithError doesn't leave a range-for
                // loop by itself.
                if (!restored || !ui.Messages().empty() || t.frames == 0) {
                    state.SkipWithError("backup or restore failed");
                    break;
                }
                total.frames += t.frames;
                total.exchanges += t.exchanges;
                total.requestBytes += t.requestBytes;
                total.replyBytes += t.replyBytes;
            }
            const double runs = static_cast<double>(state.iterations());
            if (total.exchanges > 0 && runs > 0) {
                const double bytes = static_cast<double>(total.requestBytes + total.replyBytes);
                state.counters["exchanges"] = static_cast<double>(total.exchanges) / runs;
                state.counters["frames"] = static_cast<double>(total.frames) / runs;
                state.counters["wire_bytes"] = bytes / runs;
                // 8N1 sends ten bits per byte: a start bit, eight data bits and a stop bit. 23040
                // bytes in one run would give 230400 / 115200 = 2 s. Both directions are added
                // together, as if they took turns on the line.
                const double wireSeconds = bytes * 10.0 / 115200.0 / runs;
                state.counters["wire_ms_115200"] = wireSeconds * 1e3;
                state.counters["transfer_ms"] = wall.count() / runs * 1e3;
                // 100 means that the transfer took as long as its bytes need on the wire; a
                // smaller figure means it was faster.
                state.counters["transfer_share_of_wire_%"] =
                    100.0 * wall.count() / runs / wireSeconds;
                // Includes the in-process simulated processor's thread, so it overstates the
                // host's share.
                state.counters["process_cpu_ms"] = cpu / runs * 1e3;
                // Both figures are sums over all passes, so there is no division by runs here.
                state.counters["cpu_us_per_exchange"] =
                    cpu / static_cast<double>(total.exchanges) * 1e6;
            }
        }
        system.RemoveView(&all);
    }
    // The inner scope has closed by now, so the system and its port are gone before the folder is
    // deleted. Failures inside that scope also end up here, since none of them returns.
    std::filesystem::remove_all(dir);
}
// One iteration is one complete backup and restore, and the fixed count stops the library from
// repeating it to fill its minimum time. Real time is reported because the calling thread's own
// CPU time would miss the waiting.
BENCHMARK(BM_BackupAndRestore)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
