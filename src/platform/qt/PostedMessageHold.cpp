/*
 * Catches posted messages in an application-wide event filter and posts them again on destruction.
 */
#include "platform/qt/PostedMessageHold.h"

#include <QCoreApplication>

#include "platform/qt/PostedMessageEvent.h"

PostedMessageHold::PostedMessageHold() { QCoreApplication::instance()->installEventFilter(this); }

PostedMessageHold::~PostedMessageHold() {
    QCoreApplication::instance()->removeEventFilter(this);
    // Ahead of the messages still queued: those were posted after the ones held here.
    for (Held& held : held_) {
        if (!held.receiver) continue;
        // Qt keeps the posting order among events of equal priority, so these arrive in the order
        // they were caught.
        QCoreApplication::postEvent(held.receiver, new PostedMessageEvent(std::move(held.message)),
                                    Qt::HighEventPriority);
    }
}

bool PostedMessageHold::eventFilter(QObject* receiver, QEvent* event) {
    if (event->type() != PostedMessageEvent::EventType()) return false;
    // Qt deletes the event after delivery, so the message is copied out.
    held_.push_back({receiver, static_cast<PostedMessageEvent*>(event)->Message()});
    return true;
}
