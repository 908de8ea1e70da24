#include "platform/qt/FramePlacement.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>

void PlaceFrameAt(QWidget& window, const QPoint& topLeft) {
    window.winId();
    // Frame-inclusive positioning: the window manager is asked to keep the frame's corner, not
    // the client's, where it is put.
    if (QWindow* handle = window.windowHandle()) handle->setFramePosition(topLeft);
}

QSize ClientSizeIn(const QSize& outer, const QMargins& frame) {
    return QSize(std::max(1, outer.width() - frame.left() - frame.right()),
                 std::max(1, outer.height() - frame.top() - frame.bottom()));
}
