#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <cstdint>

#include "platform/MessageTarget.h"
#include "platform/qt/PostedMessageEvent.h"

using LResult = std::intptr_t;

// What every message window is, whatever its widget class: a target for posted messages and
// a receiver of sent ones. Controls find the window that holds them by this type (see
// ParentMessage.h).
class MessageReceiver : public MessageTarget {
  public:
    using MessageTarget::Post;

    // Handles the message at once and returns the handler's result. GUI thread only.
    virtual LResult SendMessage(const PostedMessage& message) = 0;
    LResult SendMessage(std::uint32_t message, WParam wParam, LParam lParam) {
        return SendMessage(PostedMessage{message, wParam, lParam, {}});
    }
};

// A Qt window that takes private window messages: `Base` is QWidget or one of its subclasses.
//
// Post queues the message as an event for the GUI thread and returns at once; it may be called
// from any thread, and the messages of one sender arrive in the order posted. Each message is
// handed to OnMessage on the GUI thread, from which a window calls its handlers by name
// (OnLiveData, OnActiveDeviceChanged, ...). Messages still queued when the window is destroyed
// are dropped with it (Qt discards the posted events of a deleted receiver), so a window only
// has to remove its registrations before it goes.
template <class Base>
class MessageWindow : public Base, public MessageReceiver {
  public:
    using Base::Base;
    using MessageReceiver::Post;
    using MessageReceiver::SendMessage;

    void Post(const PostedMessage& message) override {
        QCoreApplication::postEvent(this, new PostedMessageEvent(message));
    }
    LResult SendMessage(const PostedMessage& message) override { return OnMessage(message); }

  protected:
    // One message, on the GUI thread. The result matters only to SendMessage.
    virtual LResult OnMessage(const PostedMessage& message) = 0;

    bool event(QEvent* event) override {
        if (event->type() == PostedMessageEvent::EventType()) {
            OnMessage(static_cast<PostedMessageEvent*>(event)->Message());
            return true;
        }
        return Base::event(event);
    }
};
