/*
 * Turns mouse input into value changes. A press on an arrow steps once and starts the timer, whose
 * ticks go on stepping until the release; a press on the value starts a drag. Each step goes
 * through SetValue and is then reported to the host. Hit testing and painting share layout_, which
 * only SetRange computes, so call SetRange once the widget has its size and again after a resize.
 */
#include "controls/SpinValueCtrl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include "controls/ControlPaint.h"
#include "controls/SystemColors.h"
#include "platform/qt/Fonts.h"

CSpinValueCtrl::CSpinValueCtrl(QWidget* parent)
    : QWidget(parent), timer_(std::make_unique<QtRepeatTimer>()) {
    timer_->SetTick([this] { OnRepeat(); });
}

// The tick holds a bare this pointer, so repeats end before the members go away.
CSpinValueCtrl::~CSpinValueCtrl() { timer_->Stop(); }

void CSpinValueCtrl::SetRepeatTimer(std::unique_ptr<RepeatTimer> timer) {
    // The old timer stops before it is replaced, and a repeat in progress does not carry over. The
    // new timer must not be null, as it gets its tick at once.
    timer_->Stop();
    timer_ = std::move(timer);
    timer_->SetTick([this] { OnRepeat(); });
}

void CSpinValueCtrl::SetRange(double minimum, double maximum, double step, double value) {
    minimum_ = minimum;
    maximum_ = maximum;
    step_ = step;
    value_ = ClampValue(value, minimum, maximum);
    layout_ = LayoutSpinValue(width(), height());
    // The font is made on the first call only; later range changes keep it.
    if (!fontMade_) {
        font_ = MakeFont(QStringLiteral("LCD5X8H"), 8);
        fontMade_ = true;
    }
}

void CSpinValueCtrl::SetValue(double value) {
    const double snapped = ClampAndSnap(value, minimum_, maximum_, step_);
    // A step against a bound ends here: at value 100 with maximum 100, 101 is clamped back to 100.
    // The callers still report it.
    if (snapped == value_) return;
    value_ = snapped;
    // Painting at once, not queued as with update(), puts the new value on screen before the
    // caller reports it.
    repaint();
}

void CSpinValueCtrl::SetFormat(const std::string& format) {
    format_ = format;
    update();
}

QString CSpinValueCtrl::Text() const {
    return QString::fromStdString(FormatValue(format_, value_));
}

void CSpinValueCtrl::Press(QPoint point) {
    if (layout_.up.Contains(point.x(), point.y())) {
        pressedPart_ = UP;
        upPressed_ = true;
        SetValue(value_ + step_);
    } else if (layout_.down.Contains(point.x(), point.y())) {
        pressedPart_ = DOWN;
        downPressed_ = true;
        SetValue(value_ - step_);
    } else {
        // Outside both arrows nothing is reported and no timer starts, so a double click on the
        // value has no effect here.
        return;
    }
    Report();
    timer_->Start(REPEAT_FIRST_MS);
    update();
}

void CSpinValueCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    if (layout_.up.Contains(point.x(), point.y()) || layout_.down.Contains(point.x(), point.y())) {
        Press(point);
    } else if (layout_.value.Contains(point.x(), point.y())) {
        dragStart_ = point;
        // The drag is measured from this start value, not from the last move, so small moves lost
        // to snapping do not add up to an error.
        dragStartValue_ = value_;
        pressedPart_ = VALUE;
        dragging_ = true;
    } else {
        QWidget::mousePressEvent(event);
    }
}

void CSpinValueCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends press, release, double click, release: the double click is the second step.
    if (event->button() == Qt::LeftButton) Press(event->position().toPoint());
}

void CSpinValueCtrl::OnRepeat() {
    // A tick that arrives with no arrow held, or during a drag, must not step.
    if (pressedPart_ != UP && pressedPart_ != DOWN) return;
    SetValue(pressedPart_ == UP ? value_ + step_ : value_ - step_);
    Report();
    // Restarting replaces the long first delay with the short one: an arrow held for 1050 ms steps
    // at 0, 1000, 1025 and 1050 ms.
    timer_->Stop();
    timer_->Start(REPEAT_NEXT_MS);
    update();
}

void CSpinValueCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    if (pressedPart_ == UP || pressedPart_ == DOWN) {
        upPressed_ = false;
        downPressed_ = false;
        timer_->Stop();
        update();
    }
    // Cleared only after the test above has read it; from here IsBusy is false and the host may
    // write the value again.
    pressedPart_ = NONE;
    dragging_ = false;
}

void CSpinValueCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QWidget::mouseMoveEvent(event);
    const int dx = event->position().toPoint().x() - dragStart_.x();
    SetValue(DragValue(dragMode_, dragStartValue_, dx, step_, minimum_, maximum_));
    Report();
}

void CSpinValueCtrl::changeEvent(QEvent* event) {
    // Text and arrows are drawn differently when disabled, so the change needs a repaint.
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

void CSpinValueCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    const QColor face = GetSystemColor(SystemColor::ButtonFace, pal);
    const QColor shadow = GetSystemColor(SystemColor::ButtonShadow, pal);
    const QColor dark = GetSystemColor(SystemColor::DarkShadow3D, pal);
    const QColor white(255, 255, 255);
    const PixelRect client{0, 0, width(), height()};
    painter.fillRect(rect(), face);
    DrawFrame(painter, client, white, shadow);

    DrawFrame(painter, layout_.value, shadow, white);
    painter.setFont(font_);
    const QRect textBox = layout_.value.Deflated(0, 0, 2, 0).ToQRect();
    const int align = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    if (isEnabled()) {
        painter.setPen(Qt::black);
        painter.drawText(textBox, align, Text());
    } else {
        // A white copy one pixel right and down, then the shadow-coloured text over it, gives the
        // engraved look. The order matters, as the second text must stay on top.
        painter.setPen(white);
        painter.drawText(textBox.translated(1, 1), align, Text());
        painter.setPen(shadow);
        painter.drawText(textBox, align, Text());
    }

    const QColor arrow = isEnabled() ? QColor(Qt::black) : shadow;
    painter.setPen(arrow);
    painter.setBrush(arrow);
    DrawArrowButton(painter, layout_.up, layout_.up.Deflated(4, 3, 5, 3), upPressed_, true, white,
                    dark);
    DrawArrowButton(painter, layout_.down, layout_.down.Deflated(4, 2, 5, 4), downPressed_, false,
                    white, dark);
}
