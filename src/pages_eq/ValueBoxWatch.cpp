/*
 * Follows the left mouse button over the watched boxes as an event filter and keeps the pressed
 * ones in a set.
 */
#include "pages_eq/ValueBoxWatch.h"

#include <QEvent>
#include <QMouseEvent>

#include "controls/SpinValueCtrl.h"

void CValueBoxWatch::Watch(CSpinValueCtrl* box) { box->installEventFilter(this); }

bool CValueBoxWatch::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt sends a double click in place of the second press, so it has to count as a press too.
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) held_.insert(watched);
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) held_.erase(watched);
            break;
        case QEvent::Hide:
        case QEvent::EnabledChange:
        case QEvent::Destroy:
            // A box that goes away or greys out gets no release.
            held_.erase(watched);
            break;
        default:
            break;
    }
    // The event passes on, so the box still reacts to it.
    return QObject::eventFilter(watched, event);
}
