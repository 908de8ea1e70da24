#pragma once

#include <QTimer>
#include <functional>
#include <memory>

// The timer behind an arrow's auto-repeat: started with 1000 ms on a press and restarted with
// 25 ms after each repeat. Injectable so that tests drive the cadence by hand. GUI thread only.
class RepeatTimer {
  public:
    virtual ~RepeatTimer() = default;
    // `tick` runs on each expiry until Stop; a running timer is restarted with the new interval.
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    void SetTick(std::function<void()> tick) { tick_ = std::move(tick); }

  protected:
    void Tick() {
        if (tick_) tick_();
    }

  private:
    std::function<void()> tick_;
};

// The product's timer: a single-shot QTimer per interval, so a slow repeat never queues up.
class QtRepeatTimer : public RepeatTimer {
  public:
    QtRepeatTimer();
    void Start(int intervalMs) override;
    void Stop() override;

  private:
    QTimer timer_;
};

// Auto-repeat intervals of the arrows.
inline constexpr int REPEAT_FIRST_MS = 1000;
inline constexpr int REPEAT_NEXT_MS = 25;
