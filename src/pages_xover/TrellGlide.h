#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/Event.h"

// How the shelving and pass-filter pages move a function toward the values the user set: in
// bounded steps (frequencies by at most a factor 1.25, gains by at most 3 dB), each step sent
// as it is made. The target is asked for anew before every step, so that a change made during
// a glide moves it.

// More than the longest glide over the pages' ranges (20 Hz to 20 kHz takes 31 steps), so that
// only a target that keeps moving meets it; such a glide ends there and the next wake resumes.
inline constexpr int MAX_GLIDE_STEPS = 64;

struct ShelfValues {
    double frequency = 0;
    double gain = 0;
    int order = 0;
    bool operator==(const ShelfValues&) const = default;
};
// From `start` (rounded to 0.1 Hz and 0.1 dB first) to the target; `send` gets every step.
// Ends when the values equal the target, when `keepGoing` says no, or after MAX_GLIDE_STEPS
// steps. A value a ratio cannot step from (a frequency of zero or below, or not finite) goes
// to the target at once.
void GlideShelf(ShelfValues start, const std::function<ShelfValues()>& target,
                const std::function<void(const ShelfValues&)>& send,
                const std::function<bool()>& keepGoing);

struct PassValues {
    int type = 0;
    int order = 0;
    double frequency = 0;
    bool operator==(const PassValues&) const = default;
};
// As GlideShelf; type and order go out with the first step.
void GlidePass(PassValues start, const std::function<PassValues()>& target,
               const std::function<void(const PassValues&)>& send,
               const std::function<bool()>& keepGoing);

// A page's glide thread: sleeps until woken, then runs one glide. Stop (and the destructor)
// clear the run flag, wake it and join it, so that nothing it reaches is freed while it runs.
class CTrellGlideWorker {
  public:
    CTrellGlideWorker() = default;
    ~CTrellGlideWorker() { Stop(); }
    CTrellGlideWorker(const CTrellGlideWorker&) = delete;
    CTrellGlideWorker& operator=(const CTrellGlideWorker&) = delete;

    // Starts the thread with the glide to run at each wake; only the first call acts.
    void Start(std::function<void()> glide);
    // Asks for a glide toward the job the page has just stored.
    void Wake();
    void Stop();
    bool IsRunning() const { return run_.load(); }
    // A glide has been asked for and has not yet ended: the page's values are ahead of the
    // function's, and a reload would put the old ones back.
    bool IsBusy() const;

  private:
    void Loop();

    std::function<void()> glide_;
    mutable std::mutex mutex_;
    unsigned requested_ = 0;  // under mutex_
    unsigned done_ = 0;       // under mutex_
    std::atomic<bool> run_{false};
    Event wake_{true, false};
    std::thread thread_;
};
