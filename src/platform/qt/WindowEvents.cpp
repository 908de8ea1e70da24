/*
 * Runs the window system's events by hand for a GUI thread that is not in its event loop.
 * ShowOnScreen repeats this until the window is exposed or the time is up, then once more for
 * painting.
 */
#include "platform/qt/WindowEvents.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace {
constexpr QEventLoop::ProcessEventsFlags WINDOW_EVENTS = QEventLoop::ExcludeUserInputEvents;

bool IsOnScreen(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    // A widget has no window handle until its native window is created, and visible does not yet
    // mean exposed.
    return handle != nullptr && handle->isExposed();
}
}  // namespace

void ProcessWindowEvents() { QCoreApplication::processEvents(WINDOW_EVENTS); }

bool ShowOnScreen(QWidget& window, std::chrono::milliseconds limit) {
    window.show();
    window.raise();
    const QDeadlineTimer deadline(limit);
    while (!IsOnScreen(window) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(WINDOW_EVENTS, 10);
        // processEvents returns early when nothing is pending, so the short sleep keeps the loop
        // from spinning.
        if (!IsOnScreen(window)) QThread::msleep(5);
    }
    ProcessWindowEvents();  // the first paint
    return IsOnScreen(window);
}
