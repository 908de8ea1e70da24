/*
 * Turns mouse presses, drags and timer ticks into changes of a fader's value and paints the
 * result. Each user change takes one path: StoreUserValue keeps the new value, then Report passes
 * it on. A press on a part sets pressedPart_, which steers the auto-repeat until the release
 * clears it. OnPartPressed runs before the first change of such a press, so that a subclass can
 * save the state the press starts from.
 */
#include "controls/FaderBase.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "controls/ControlPaint.h"
#include "controls/FaderFaces.h"
#include "controls/SystemColors.h"
#include "platform/qt/Fonts.h"

namespace {

constexpr int KNOB_FACE = 229;

}  // namespace

CFaderBase::CFaderBase(QWidget* parent, int faceId, double minimum, double maximum,
                       const FaderLayout& layout)
    : QWidget(parent),
      minimum_(minimum),
      maximum_(maximum),
      layout_(layout),
      face_(KeyedTransparent(FaderFace(faceId))),
      knob_(KeyedTransparent(FaderFace(KNOB_FACE))),
      font_(MakeFont(QStringLiteral("LCD5X8H"), 8)),
      timer_(std::make_unique<QtRepeatTimer>()) {
    // Not opaque: the margin beside the face is the host's (see paintEvent).
    // Hard-edged digits, in exactly the colour of the sign.
    font_.setStyleStrategy(QFont::NoAntialias);
    // The tick holds a bare this, so the destructor has to stop the timer before the members go.
    timer_->SetTick([this] { OnRepeat(); });
}

CFaderBase::~CFaderBase() { timer_->Stop(); }

// The new timer must not be null, as it is used at once. A repeat under way ends here, since the
// new timer is not started.
void CFaderBase::SetRepeatTimer(std::unique_ptr<RepeatTimer> timer) {
    timer_->Stop();
    timer_ = std::move(timer);
    timer_->SetTick([this] { OnRepeat(); });
}

// Call it only with pressedPart_ at UP or DOWN: any other value would step down.
void CFaderBase::Step() {
    StoreUserValue(pressedPart_ == UP ? FaderStepUp(value_, maximum_)
                                      : FaderStepDown(value_, minimum_));
    Report();
}

bool CFaderBase::PressArrow(QPoint point) {
    if (layout_.up.Contains(point.x(), point.y())) {
        pressedPart_ = UP;
        upPressed_ = true;
    } else if (layout_.down.Contains(point.x(), point.y())) {
        pressedPart_ = DOWN;
        downPressed_ = true;
    } else {
        return false;
    }
    // The hook must come before Step: the gain slider opens its edit there, and its Report sends
    // nothing without one.
    OnPartPressed();
    Step();
    timer_->Start(REPEAT_FIRST_MS);
    update();
    return true;
}

void CFaderBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    if (KnobHitArea().Contains(point.x(), point.y())) {
        pressedPart_ = KNOB;
        dragging_ = true;
        dragStart_ = point;
        OnPartPressed();
    } else {
        PressArrow(point);
    }
    QWidget::mousePressEvent(event);
}

// Qt delivers the second press of a double click here and not to mousePressEvent, so PressArrow is
// called to keep fast clicks on an arrow stepping. On the knob no drag starts.
void CFaderBase::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    if (KnobHitArea().Contains(point.x(), point.y()) && FaderSnapsToZero(value_)) {
        StoreUserValue(std::clamp(0.0, minimum_, maximum_));
        Report();
    }
    PressArrow(point);
}

void CFaderBase::OnRepeat() {
    if (pressedPart_ != UP && pressedPart_ != DOWN) return;
    Step();
    // The restart replaces the long first delay with the short one.
    timer_->Stop();
    timer_->Start(REPEAT_NEXT_MS);
}

void CFaderBase::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    if (pressedPart_ == UP || pressedPart_ == DOWN) {
        upPressed_ = false;
        downPressed_ = false;
        timer_->Stop();
        update();
    }
    // Read before the reset, so that the hook runs once for a press that took a part. The release
    // after a double click on the knob finds none.
    const bool hadPart = pressedPart_ != NONE;
    pressedPart_ = NONE;
    dragging_ = false;
    if (hadPart) OnPartReleased();
}

void CFaderBase::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // A drag that leaves the control holds still until the cursor comes back.
    if (!dragging_ || !rect().contains(point)) return QWidget::mouseMoveEvent(event);
    StoreUserValue(std::clamp(DragValue(dragStart_, point), minimum_, maximum_));
    Report();
}

void CFaderBase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    // The margin left of the face and its readout is not painted: the diagram under the
    // control shows through it.
    const int drawnLeft = std::max(0, std::min(layout_.face.left, layout_.readout.left));
    painter.fillRect(rect().adjusted(drawnLeft, 0, 0, 0),
                     GetSystemColor(SystemColor::ButtonFace, pal));
    painter.setFont(font_);
    painter.drawImage(layout_.face.left, layout_.face.top, face_);
    // The 21-row knob starts 10 rows above KnobRow(), which puts its grip line, row 10 of the
    // image, on the value's row.
    painter.drawImage(layout_.face.left, KnobRow() - knob_.height() / 2, knob_);

    const QColor dark = GetSystemColor(SystemColor::DarkShadow3D, pal);
    const QColor white(255, 255, 255);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    DrawArrowButton(painter, layout_.up, layout_.up.Deflated(3, 2, 4, 3), upPressed_, true, white,
                    dark);
    DrawArrowButton(painter, layout_.down, layout_.down.Deflated(3, 2, 4, 3), downPressed_, false,
                    white, dark);

    DrawFrame(painter, layout_.readout, dark, white);
    const FaderReadout readout = MakeFaderReadout(value_);
    painter.setPen(ToQColor(readout.color));
    DrawReadout(painter, readout);
}
