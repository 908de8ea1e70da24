#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

#include "platform/MessageTarget.h"

class QEvent;

// While one lives, the private window messages that the GUI thread would handle are held back
// instead; they are posted again, in their order and ahead of anything posted later, when it
// goes. For the GUI thread's short waits that keep the screen alive (the start-up scan): the
// windows paint, but nothing announced meanwhile is acted on before the wait is over, exactly
// as if the thread had slept. Messages of a window destroyed meanwhile are dropped with it.
// GUI thread only; holds may nest.
class PostedMessageHold : public QObject {
  public:
    PostedMessageHold();
    ~PostedMessageHold() override;
    PostedMessageHold(const PostedMessageHold&) = delete;
    PostedMessageHold& operator=(const PostedMessageHold&) = delete;

    std::size_t HeldCount() const { return held_.size(); }

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

  private:
    struct Held {
        QPointer<QObject> receiver;
        PostedMessage message;
    };
    std::vector<Held> held_;
};
