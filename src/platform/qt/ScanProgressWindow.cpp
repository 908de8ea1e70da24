/*
 * Draws the scan picture and keeps its progress bar current without help from the event loop. The
 * window holds range, position and step itself, and changes of range or position pass through
 * Show, which clamps, updates the bar and repaints at once. The sink hands each change to the
 * window through its base class and then lets pending window events run, so that the program's
 * other windows are painted as well. That second step happens on the window's own thread only.
 */
#include "platform/qt/ScanProgressWindow.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <algorithm>

#include "platform/qt/ColorRef.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/WindowEvents.h"

namespace {
constexpr ColorRef BAR_COLOR = MakeColorRef(0xCC, 0xA2, 0x00);
}

ScanProgressWindow::ScanProgressWindow(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint), bar_(new QProgressBar(this)) {
    setFixedSize(WIDTH, HEIGHT);
    bar_->setGeometry(0, HEIGHT - BAR_HEIGHT, WIDTH, BAR_HEIGHT);
    bar_->setTextVisible(false);
    // A style sheet, so that the colour holds whatever the widget style.
    bar_->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: #1b2027; }"
                                       "QProgressBar::chunk { background: %1; }")
                            .arg(ToQColor(BAR_COLOR).name()));
    // Starts the bar from the same values as the fields, since later calls set both together.
    bar_->setRange(lower_, upper_);
    bar_->setValue(position_);
    if (owner != nullptr && owner->isVisible()) {
        // rect().center() is half the window's own size, (209, 129) for 420 by 260, so subtracting
        // it puts the two centres together. A hidden owner is passed over in favour of the primary
        // screen.
        move(owner->frameGeometry().center() - rect().center());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void ScanProgressWindow::SetRange(int lower, int upper) {
    lower_ = lower;
    // std::clamp in Show needs lower <= upper, so a reversed range shrinks to its lower end: (10,
    // 5) becomes 10 to 10.
    upper_ = std::max(lower, upper);
    bar_->setRange(lower_, upper_);
    // Brings the old position into the new range: 80 becomes 50 when the range changes to 0 to 50.
    Show(position_);
}

void ScanProgressWindow::SetPos(int position) { Show(position); }

void ScanProgressWindow::StepIt() {
    int next = position_ + step_;
    // The overshoot carries over: in 0 to 100 with step 10, 95 goes to 105 and then to 5, while 90
    // stops at exactly 100 first. An overshoot longer than the range is clamped by Show.
    if (next > upper_) next = lower_ + (next - upper_);
    Show(next);
}

void ScanProgressWindow::SetText(const QString& text) {
    // QProgressBar treats the text as a format, so %p, %v and %m in it are replaced by the
    // percentage, the value and the maximum.
    bar_->setFormat(text);
    bar_->setTextVisible(!text.isEmpty());
    repaint();
}

// The only place that changes position_, which keeps it inside the range.
void ScanProgressWindow::Show(int position) {
    position_ = std::clamp(position, lower_, upper_);
    bar_->setValue(position_);
    repaint();
}

void ScanProgressWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture ends where the bar begins, so everything below is placed within the upper 244
    // pixels.
    const QRectF area(0, 0, width(), height() - BAR_HEIGHT);

    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, QColor(0x2a, 0x33, 0x40));
    sky.setColorAt(1, QColor(0x0d, 0x10, 0x15));
    painter.fillRect(area, sky);

    // Sound leaving a speaker: arcs opening to the right of a small cone.
    const QColor gold = ToQColor(BAR_COLOR);
    const QPointF cone(area.left() + 70, area.center().y() - 10);
    QPainterPath speaker;
    speaker.moveTo(cone + QPointF(-26, -12));
    speaker.lineTo(cone + QPointF(-12, -12));
    speaker.lineTo(cone + QPointF(8, -30));
    speaker.lineTo(cone + QPointF(8, 30));
    speaker.lineTo(cone + QPointF(-12, 12));
    speaker.lineTo(cone + QPointF(-26, 12));
    speaker.closeSubpath();
    painter.fillPath(speaker, gold);
    for (int i = 1; i <= 3; ++i) {
        // Gives radii of 30, 44 and 58 with opacities of 0.75, 0.5 and 0.25, so the waves fade as
        // they widen.
        const double r = 16.0 + 14.0 * i;
        QColor wave = gold;
        wave.setAlphaF(1.0 - 0.25 * i);
        painter.setPen(QPen(wave, 5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock;
        // starting at -45 degrees and spanning 90 covers the quarter facing right. The circles are
        // centred on the cone's open edge, 8 pixels right of its origin.
        painter.drawArc(QRectF(cone.x() + 8 - r, cone.y() - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }

    painter.setPen(Qt::white);
    QFont title = MakeFont(QStringLiteral("Arial"), 44);
    title.setBold(true);
    painter.setFont(title);
    const QRectF text(area.left() + 150, area.top(), area.width() - 160, area.height() - 20);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Corvanix"));
    painter.setPen(QPen(gold, 2));
    painter.drawLine(QPointF(text.left(), area.center().y() + 20),
                     QPointF(area.right() - 24, area.center().y() + 20));
}

ScanProgressSink::ScanProgressSink(QWidget* owner)
    : WindowProgressSink(new ScanProgressWindow(owner)) {
    // The base class has already shown the window, but the window system may map it later, so this
    // waits for it. hold_ is constructed before this body runs, so messages posted during the wait
    // are held too.
    if (ScanProgressWindow* window = Window()) ShowOnScreen(*window);
}

void ScanProgressSink::SetRange(int lower, int upper) {
    WindowProgressSink::SetRange(lower, upper);
    LetWindowsPaint();
}

void ScanProgressSink::SetPos(int position) {
    WindowProgressSink::SetPos(position);
    LetWindowsPaint();
}

void ScanProgressSink::StepIt() {
    WindowProgressSink::StepIt();
    LetWindowsPaint();
}

void ScanProgressSink::SetText(const std::string& text) {
    WindowProgressSink::SetText(text);
    LetWindowsPaint();
}

// User input stays queued while the events run, so a click cannot start anything in the middle of
// the scan.
void ScanProgressSink::LetWindowsPaint() {
    // From another thread the change is queued and the GUI thread is not ours to run.
    if (Window() != nullptr && QThread::currentThread() == Window()->thread()) {
        ProcessWindowEvents();
    }
}
