#pragma once

#include <QPointer>
#include <QRect>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "app/kit/FamilyPorts.h"
#include "bus/NotifyTarget.h"

class CDevice;
class CDeviceHold;
class CRTAWnd;
class CSerialMessage;
class CSystem;
class QWidget;

// The analyser and its worker. The window lives on the GUI thread (Qt widgets cannot live
// elsewhere); the worker sends the release time to the processor, so that waiting on the bus
// never holds up the GUI thread. A device stays alive while a message for it is pending: the
// worker holds it as one of its views.
//
// The owner destroys it before the parent window's children go: the notification target is
// removed and the worker joined first.
class CRTAThread {
  public:
    // `sources`: where the active device's analyser listens, by family (may be null).
    CRTAThread(QWidget* parent, const QRect& rect, CSystem* system,
               const PortTable<AnalyserSourcePort>* sources = nullptr);
    ~CRTAThread();
    CRTAThread(const CRTAThread&) = delete;
    CRTAThread& operator=(const CRTAThread&) = delete;

    // Creates the window (visible, at the rectangle, id 3), gives it the system and registers
    // it for live data and device events (class 1); starts the worker. False when there is no
    // window.
    bool InitInstance();
    // Removes the registrations and stops the worker; the window goes with it.
    void ExitInstance();

    CRTAWnd* GetWindow() const { return window_; }
    // Waits until every message handed to the worker so far has been sent.
    void WaitForSends();

  private:
    struct Job {
        std::unique_ptr<CSerialMessage> message;
        std::unique_ptr<CDeviceHold> hold;
    };
    void Queue(std::unique_ptr<CSerialMessage> message, CDevice* device);
    void RemoveTarget();
    void Run();

    QWidget* parent_;
    QRect rect_;
    CSystem* system_;
    const PortTable<AnalyserSourcePort>* sources_;
    QPointer<CRTAWnd> window_;
    std::unique_ptr<CNotifyTarget> target_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;
};
