/*
 * Ties the analyser window to a worker thread that sends its messages one at a time in the order
 * queued. The window's sender calls Queue, Run takes the jobs, and mutex_ guards jobs_, busy_ and
 * stop_ between the two threads. ExitInstance undoes InitInstance and may run more than once.
 */
#include "app/RTAThread.h"

#include "app/RTAWnd.h"
#include "bus/BusConstants.h"
#include "bus/Device.h"
#include "bus/DeviceHold.h"
#include "bus/SerialMessage.h"
#include "bus/System.h"

CRTAThread::CRTAThread(QWidget* parent, const QRect& rect, CSystem* system,
                       const PortTable<AnalyserSourcePort>* sources)
    : parent_(parent), rect_(rect), system_(system), sources_(sources) {}

CRTAThread::~CRTAThread() { ExitInstance(); }

bool CRTAThread::InitInstance() {
    if (window_) return true;
    window_ = new CRTAWnd(parent_);
    window_->setGeometry(rect_);
    // The sender must be in place before SetSystem, which may already send the release time;
    // without it the window would wait on the bus itself.
    window_->SetSender([this](std::unique_ptr<CSerialMessage> message, CDevice* device) {
        Queue(std::move(message), device);
    });
    {
        std::lock_guard lock(mutex_);
        // A stop left over from an earlier ExitInstance would make the new worker return at once.
        stop_ = false;
    }
    worker_ = std::thread([this] { Run(); });
    window_->SetDestroyHandler([this] { RemoveTarget(); });
    window_->SetSourcePorts(sources_);
    window_->SetSystem(system_);
    window_->show();
    target_ = std::make_unique<CNotifyTarget>(window_.data(), DEVICE_CLASS_EQ);
    system_->AddLiveDataView(target_.get());
    system_->AddView(target_.get());
    return window_ != nullptr;
}

// Reached from both the window's destroy handler and ExitInstance; the second call finds no target
// and does nothing.
void CRTAThread::RemoveTarget() {
    if (!target_) return;
    system_->RemoveView(target_.get());
    system_->RemoveLiveDataView(target_.get());
    target_.reset();
}

void CRTAThread::ExitInstance() {
    RemoveTarget();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    // What was never sent is released with its device.
    jobs_.clear();
    // The QPointer is null if Qt has already deleted the window, and deleting null does nothing.
    delete window_.data();
}

void CRTAThread::Queue(std::unique_ptr<CSerialMessage> message, CDevice* device) {
    Job job{std::move(message), std::make_unique<CDeviceHold>(device)};
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
}

// Also returns when the worker is told to stop, even if jobs are still queued.
void CRTAThread::WaitForSends() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return (jobs_.empty() && !busy_) || stop_; });
}

void CRTAThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // The lock is dropped for the send, so Queue can add jobs meanwhile. busy_ stays set until
        // message and hold are both released, so WaitForSends cannot return before that.
        lock.unlock();
        // The bus worker answers every message, also when it stops.
        system_->SendAndWait(job.message.get());
        job.message.reset();
        job.hold.reset();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}
