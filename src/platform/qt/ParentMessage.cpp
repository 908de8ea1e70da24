/*
 * Passes a control's message to its parent, at once or through the event queue. Both ways go
 * through ParentOf, which returns a receiver or throws.
 */
#include "platform/qt/ParentMessage.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>

namespace {
MessageReceiver& ParentOf(const QWidget& control, std::uint32_t message) {
    // The cast goes from QWidget across to an unrelated base class, which needs run-time type
    // information. A control without a parent gives null here and ends in the throw.
    if (auto* parent = dynamic_cast<MessageReceiver*>(control.parentWidget())) return *parent;
    const QWidget* parent = control.parentWidget();
    throw NoMessageParent(QString("message 0x%1 of a %2: its parent (%3) takes no messages")
                              .arg(message, 4, 16, QLatin1Char('0'))
                              .arg(QString::fromLatin1(control.metaObject()->className()),
                                   parent ? QString::fromLatin1(parent->metaObject()->className())
                                          : QStringLiteral("none"))
                              .toStdString());
}
}  // namespace

LResult SendToParent(const QWidget& control, std::uint32_t message, WParam wParam, LParam lParam) {
    return ParentOf(control, message).SendMessage(message, wParam, lParam);
}

void PostToParent(const QWidget& control, std::uint32_t message, WParam wParam, LParam lParam) {
    ParentOf(control, message).Post(message, wParam, lParam);
}
