#include "platform/qt/RunBesideEventLoop.h"

#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <thread>

#include "platform/qt/PostedMessageHold.h"

void RunBesideEventLoop(const std::function<void()>& work) {
    const PostedMessageHold hold;
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued: handled once the loop runs, even when the work ends before it starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (failure) std::rethrow_exception(failure);
}
