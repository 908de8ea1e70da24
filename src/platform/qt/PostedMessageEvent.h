#pragma once

#include <QEvent>

#include "platform/MessageTarget.h"

// The one event type that carries a private window message to a Qt window.
class PostedMessageEvent : public QEvent {
  public:
    // Registered with Qt on first use; the same value for the whole run.
    static QEvent::Type EventType();

    explicit PostedMessageEvent(PostedMessage message);
    const PostedMessage& Message() const { return message_; }

  private:
    PostedMessage message_;
};
