#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/PtyPeer.h"
#include "support/TestDeadline.h"

// What a scripted bootloader does: when its banner comes (after how many escapes, after what
// noise), how it answers each line of the download (by line number from 0, one answer per
// attempt; an attempt without a scripted answer is acknowledged), and a line it never answers.
struct BootloaderScript {
    std::size_t escapesBeforeBanner = 3;   // the processor is switched on meanwhile
    std::vector<std::uint8_t> noise;       // sent just before the banner
    std::string banner;                    // empty: it never speaks
    std::string downloadReply = "OK\r\n";  // after "HEXDWL\r"
    std::map<std::size_t, std::vector<std::string>> answers;
    std::optional<std::size_t> silentAtLine;
    std::function<void()> onReset;  // the processor starts its new firmware (on the line's thread)
};

// A processor's bootloader on a pseudo-terminal line: takes the line over from the bus peer
// (its raw handler) until it has received the reset command, then gives it back, so that the
// processor answers the bus again. Records what it received.
//
// Threads: the line's thread runs the script; the accessors may be called from any thread.
class ScriptedBootloader {
  public:
    ScriptedBootloader(PtyPeer& line, BootloaderScript script);
    ~ScriptedBootloader();
    ScriptedBootloader(const ScriptedBootloader&) = delete;
    ScriptedBootloader& operator=(const ScriptedBootloader&) = delete;

    // The lines received after the download command, each up to and with its CR, resends
    // included; the reset command is not among them.
    std::vector<std::string> Lines() const;
    std::size_t Escapes() const;
    bool DownloadCommanded() const;
    bool WasReset() const;
    bool WaitForLines(std::size_t count, std::chrono::milliseconds limit = TEST_DEADLINE) const;
    // The reset command may still be on its way when the host has closed the port.
    bool WaitForReset(std::chrono::milliseconds limit = TEST_DEADLINE) const;
    bool WaitForEscapes(std::size_t count, std::chrono::milliseconds limit = TEST_DEADLINE) const;
    // Gives the line back to the bus peer now.
    void Release();

  private:
    enum class Phase { Off, Banner, Lines, Done };
    std::vector<std::uint8_t> Take(const std::vector<std::uint8_t>& bytes);
    std::vector<std::uint8_t> AnswerLine(const std::string& line);

    PtyPeer& line_;
    BootloaderScript script_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Phase phase_ = Phase::Off;
    std::size_t escapes_ = 0;
    std::string pending_;
    std::vector<std::string> lines_;
    std::size_t lineNumber_ = 0;  // of the line being answered
    std::size_t attempt_ = 0;     // of that line
    bool commanded_ = false;
    bool reset_ = false;
};
