/*
 * Shows texts in QMessageBox windows, either waiting for an answer or not. Ask keeps its box on
 * the stack and turns the button into a MessageResult, with ClosedAnswer for any other outcome.
 * Show leaves its box on the heap, where it deletes itself on closing, and shown_ tracks these
 * boxes so that repeats are noticed and the rest are deleted with the presenter.
 */
#include "platform/qt/MessagePresenter.h"

#include <QMessageBox>
#include <algorithm>

namespace {
QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Stop:
            return QMessageBox::Critical;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return QMessageBox::Ok;
        case MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// A box closed without a button (window closed, Escape) answers as its way out.
MessageResult ClosedAnswer(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return MessageResult::Ok;
        case MessageButtons::YesNo:
            return MessageResult::No;
        case MessageButtons::OkCancel:
        case MessageButtons::YesNoCancel:
            break;
    }
    return MessageResult::Cancel;
}
}  // namespace

QMessageBoxPresenter::~QMessageBoxPresenter() {
    // A box that has already deleted itself has cleared its QPointer, and deleting null does
    // nothing.
    for (const QPointer<QMessageBox>& box : shown_) delete box.data();
}

MessageResult QMessageBoxPresenter::Ask(const QString& text, MessageButtons buttons,
                                        MessageIcon icon) {
    QMessageBox box(ToQt(icon), CAPTION, text, ToQt(buttons));
    // exec runs an event loop of its own, so timers and posted messages are still handled before
    // Ask returns.
    switch (box.exec()) {
        case QMessageBox::Ok:
            return MessageResult::Ok;
        case QMessageBox::Cancel:
            return MessageResult::Cancel;
        case QMessageBox::Yes:
            return MessageResult::Yes;
        case QMessageBox::No:
            return MessageResult::No;
        default:
            return ClosedAnswer(buttons);
    }
}

void QMessageBoxPresenter::Show(const QString& text, MessageIcon icon) {
    // This has to come first: the search below follows each pointer without a null check.
    std::erase_if(shown_, [](const QPointer<QMessageBox>& box) { return box.isNull(); });
    const bool up = std::any_of(shown_.begin(), shown_.end(), [&text](const auto& box) {
        // A closed box is deleted only later, from the event loop, and its pointer stays set until
        // then. Without the visibility test, a warning raised in that interval would be taken for
        // one still on the screen and be lost.
        return box->isVisible() && box->text() == text;
    });
    if (up) return;
    auto* box = new QMessageBox(ToQt(icon), CAPTION, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    shown_.emplace_back(box);
}
