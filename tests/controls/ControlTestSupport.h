#pragma once

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "platform/qt/ColorRef.h"
#include "platform/qt/MessageWindow.h"
#include "support/TestDeadline.h"

// What the control tests share: colour sampling, paint counting, a shown host window that
// records the messages posted to it.

inline ColorRef ColorAt(const QImage& image, int x, int y) {
    const QRgb pixel = image.pixel(x, y);
    return MakeColorRef(static_cast<std::uint8_t>(qRed(pixel)),
                        static_cast<std::uint8_t>(qGreen(pixel)),
                        static_cast<std::uint8_t>(qBlue(pixel)));
}

inline ColorRef ToColorRef(const QColor& color) {
    return MakeColorRef(static_cast<std::uint8_t>(color.red()),
                        static_cast<std::uint8_t>(color.green()),
                        static_cast<std::uint8_t>(color.blue()));
}

// The widget as it paints itself, one image pixel per widget pixel.
inline QImage Grab(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;
    QRegion painted;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// Delivers every pending update of the shown windows.
inline void FlushPaints() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A top-level window that records the private messages it receives.
class RecordingWindow : public MessageWindow<QWidget> {
  public:
    std::vector<PostedMessage> received;

  protected:
    LResult OnMessage(const PostedMessage& message) override {
        received.push_back(message);
        return 0;
    }
};

// A shown host window for the controls under test.
class ShownHost {
  public:
    ShownHost() {
        window.resize(400, 400);
        window.move(50, 50);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window, TEST_DEADLINE_MS);
    }
    RecordingWindow window;
    bool exposed = false;
};
