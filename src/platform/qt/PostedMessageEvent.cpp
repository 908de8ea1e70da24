/*
 * Gives posted messages one event type, by which MessageWindow and PostedMessageHold recognise
 * them before they cast.
 */
#include "platform/qt/PostedMessageEvent.h"

#include <utility>

QEvent::Type PostedMessageEvent::EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

PostedMessageEvent::PostedMessageEvent(PostedMessage message)
    : QEvent(EventType()), message_(std::move(message)) {}
