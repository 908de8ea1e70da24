/*
 * Wraps a single-shot timer: each Start yields one tick, so repeating needs another Start.
 */
#include "controls/RepeatTimer.h"

QtRepeatTimer::QtRepeatTimer() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

void QtRepeatTimer::Start(int intervalMs) { timer_.start(intervalMs); }

void QtRepeatTimer::Stop() { timer_.stop(); }
