#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "platform/SerialPort.h"

class ResourceStore;

// The waits of a controller download; tests shorten them.
struct DownloadTiming {
    std::chrono::milliseconds portSettle{250};   // after the bus let the port go
    std::chrono::milliseconds bannerRound{1};    // one escape and one look for the banner
    std::chrono::milliseconds quiet{500};        // a line this long silent is quiet
    std::chrono::milliseconds answerPoll{20};    // one look for a line's answer
    std::chrono::milliseconds reopenPause{100};  // closed, before the bus opens it again
};

// Reprograms a processor's main controller through its bootloader: opens the named port at the
// bootloader's speed, escapes until a known banner arrives, sends the download command, the
// banner's firmware image line by line (each until acknowledged) and the reset command, and
// closes the port. The bus must have let the port go first and takes it back once Run has
// returned, which it does only after the pause a closed port needs before it opens again.
//
// Threads: Run on a worker of its own; Abort and GetStatus from any thread.
class CControllerDownload {
  public:
    enum class Outcome { Done, Failed, Aborted };
    struct Status {
        std::string text;
        std::size_t position = 0;  // bytes of the image accepted
        std::size_t range = 0;     // bytes of the image
    };
    using PortFactory = std::function<std::unique_ptr<SerialPort>()>;

    CControllerDownload(std::string portName, PortFactory makePort, const ResourceStore& resources,
                        DownloadTiming timing = {});

    Outcome Run();
    // Ends Run soon, whatever it is waiting for.
    void Abort();
    Status GetStatus() const;
    // Why Run failed (empty unless it did).
    std::string GetFailure() const;

  private:
    enum class Step { Ok, Failed, Aborted };

    Step OpenLine();
    Step AwaitBanner(std::uint16_t& firmware);
    // Reads until the line has been silent for a quiet time; `failure` is shown when it cannot.
    Step AwaitQuiet(const char* failure);
    Step SendImage(std::span<const std::uint8_t> image);
    Step Send(std::span<const std::uint8_t> bytes);
    Step Fail(std::string text);
    void SetText(std::string text);
    void SetProgress(std::size_t position, std::size_t range);
    bool Aborted() const { return abort_; }

    std::string portName_;
    PortFactory makePort_;
    const ResourceStore& resources_;
    DownloadTiming timing_;
    std::atomic<bool> abort_ = false;

    mutable std::mutex mutex_;  // guards status_, failure_ and port_ (the pointer, not its I/O)
    Status status_;
    std::string failure_;
    std::unique_ptr<SerialPort> port_;
};
