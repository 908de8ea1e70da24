#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>

class QWidget;

// A window's rectangle as the program gives it is its outer rectangle, caption and borders of
// the window manager's frame included; Qt places and sizes the client area instead.

// Puts the frame's top-left corner at `topLeft` (the window manager adds its frame below and
// to the right). Creates the native window. Showing a window, and resizing it, make its
// position the client's again: call it after show(), or from showEvent when the size is
// already final.
void PlaceFrameAt(QWidget& window, const QPoint& topLeft);

// The client size that fills an outer rectangle of `outer` inside a frame of `frame`.
QSize ClientSizeIn(const QSize& outer, const QMargins& frame);
