/*
 * Plays a bootloader's side of a firmware download as a state machine fed by the line's raw
 * handler. Received bytes enter Take, which moves through the phases Off, Banner, Lines and Done
 * and gathers whatever is to be sent back in one buffer, while AnswerLine picks the scripted
 * answer for each download line. The line's thread and the accessors share the counters, lines and
 * flags under one mutex, and the end of each Take call wakes the waiters.
 */
#include "support/ScriptedBootloader.h"

namespace {
constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t ACK = 0x06;
}  // namespace

ScriptedBootloader::ScriptedBootloader(PtyPeer& line, BootloaderScript script)
    : line_(line), script_(std::move(script)) {
    // The handler captures this, so it has to be taken off the line before the object goes; the
    // destructor does that through Release.
    line_.SetRawHandler([this](const std::vector<std::uint8_t>& bytes) { return Take(bytes); });
}

ScriptedBootloader::~ScriptedBootloader() { Release(); }

void ScriptedBootloader::Release() { line_.SetRawHandler({}); }

std::vector<std::string> ScriptedBootloader::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::size_t ScriptedBootloader::Escapes() const {
    std::lock_guard lock(mutex_);
    return escapes_;
}

bool ScriptedBootloader::DownloadCommanded() const {
    std::lock_guard lock(mutex_);
    return commanded_;
}

bool ScriptedBootloader::WasReset() const {
    std::lock_guard lock(mutex_);
    return reset_;
}

bool ScriptedBootloader::WaitForLines(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return lines_.size() >= count; });
}

bool ScriptedBootloader::WaitForReset(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return reset_; });
}

bool ScriptedBootloader::WaitForEscapes(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return escapes_ >= count; });
}

std::vector<std::uint8_t> ScriptedBootloader::Take(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> reply;
    bool release = false;
    {
        std::lock_guard lock(mutex_);
        for (std::uint8_t byte : bytes) {
            if (byte == ESC) {
                // The host escapes until it hears the banner; late escapes are ignored.
                ++escapes_;
                // With the default of 3, two escapes are only counted and the third brings noise
                // and banner in one reply. Leaving Off keeps the banner from being sent twice.
                if (phase_ == Phase::Off && escapes_ >= script_.escapesBeforeBanner &&
                    !script_.banner.empty()) {
                    reply.insert(reply.end(), script_.noise.begin(), script_.noise.end());
                    reply.insert(reply.end(), script_.banner.begin(), script_.banner.end());
                    phase_ = Phase::Banner;
                }
                continue;
            }
            if (phase_ == Phase::Off || phase_ == Phase::Done) continue;
            // Kept between calls, so a line that arrives split over several reads is still put
            // together; only its CR completes it.
            pending_ += static_cast<char>(byte);
            if (byte != '\r') continue;
            std::string line;
            line.swap(pending_);
            // Until the download command comes, other complete lines are dropped without an answer
            // or a record.
            if (phase_ == Phase::Banner) {
                if (line == "HEXDWL\r") {
                    commanded_ = true;
                    phase_ = Phase::Lines;
                    reply.insert(reply.end(), script_.downloadReply.begin(),
                                 script_.downloadReply.end());
                }
            } else if (line == "RST\r") {
                reset_ = true;
                phase_ = Phase::Done;
                release = true;
            } else {
                lines_.push_back(line);
                const std::vector<std::uint8_t> answer = AnswerLine(line);
                reply.insert(reply.end(), answer.begin(), answer.end());
            }
        }
    }
    // Runs after the lock is gone, so onReset may use the accessors, which take the same
    // non-recursive mutex. The line is given back only once onReset has returned.
    if (release) {
        if (script_.onReset) script_.onReset();
        Release();
    }
    changed_.notify_all();
    return reply;
}

std::vector<std::uint8_t> ScriptedBootloader::AnswerLine(const std::string&) {
    const std::size_t number = lineNumber_;
    const std::size_t attempt = attempt_++;
    // Returns before the line number moves, so resends of this line stay unanswered too.
    if (script_.silentAtLine == number) return {};
    std::string answer(1, static_cast<char>(ACK));
    if (const auto found = script_.answers.find(number);
        found != script_.answers.end() && attempt < found->second.size()) {
        answer = found->second[attempt];
    }
    // An answer that ends in an acknowledgement moves the host to the next line.
    if (!answer.empty() && static_cast<std::uint8_t>(answer.back()) == ACK) {
        ++lineNumber_;
        attempt_ = 0;
    }
    return {answer.begin(), answer.end()};
}
