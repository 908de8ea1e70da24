/*
 * Lets the user pick one of several points, joined to a common origin by a line. Points, colours
 * and enabled flags live in parallel vectors sharing one index. Mouse movement starts and ends the
 * hover colouring, a press remembers its point, and a release on that same point selects it and
 * posts the choice to the parent. Handlers only change state and colours; paintEvent draws from
 * them.
 */
#include "controls/RouteSelector.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/ControlMessages.h"
#include "controls/PixelPaint.h"
#include "controls/RouteSelectorMath.h"
#include "controls/SystemColors.h"
#include "platform/qt/ParentMessage.h"

CRouteSelector::CRouteSelector(QWidget* parent) : QWidget(parent) {
    // Movement without a button lights the points.
    setMouseTracking(true);
}

// The screen point is converted once, so the control must already be at its final place; moving it
// later does not adjust stored points. The three vectors must grow together.
void CRouteSelector::AddPoint(QPoint screenPoint, bool enabled) {
    points_.push_back(mapFromGlobal(screenPoint));
    colors_.push_back(currentColor_);
    enabled_.push_back(enabled ? 1 : 0);
}

void CRouteSelector::SetOrigin(QPoint screenPoint) { origin_ = mapFromGlobal(screenPoint); }

// Changes hit testing and later hover colouring only; the present colour stays and no repaint is
// requested.
void CRouteSelector::EnablePoint(int index, bool enabled) {
    if (index < 0 || index >= PointCount()) return;
    enabled_[index] = enabled ? 1 : 0;
}

std::optional<int> CRouteSelector::HitTest(int x, int y) const {
    return RouteHitTest(points_, enabled_, {x, y}, hitHalfSize_);
}

void CRouteSelector::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(RouteClearArea(points_, origin_).ToQRect(),
                     GetSystemColor(SystemColor::ButtonFace, palette()));

    if (selected_ >= 0 && selected_ < PointCount()) {
        const QPoint point = points_[selected_];
        // The line goes first so that the dots drawn later cover its ends.
        DrawPixelLine(painter, point, origin_, 3, ToQColor(lineColor_));
        if (outlined_) {
            const int d = RouteOutlineOffset(point, origin_);
            // The two outline strokes run parallel to the line, shifted up and down by the same
            // offset.
            for (const int shift : {d, -d}) {
                DrawPixelLine(painter, point + QPoint(0, shift), origin_ + QPoint(0, shift), 1,
                              ToQColor(outlineColor_));
            }
        }
    }

    for (int i = 0; i < PointCount(); ++i) {
        const QColor fill = ToQColor(colors_[i]);
        DrawPixelEllipse(painter, RouteDot(points_[i], dotRadius_),
                         outlined_ ? ToQColor(outlineColor_) : fill, fill);
    }
    const QColor origin = ToQColor(originColor_);
    DrawPixelEllipse(painter, RouteDot(origin_, dotRadius_),
                     outlined_ ? ToQColor(outlineColor_) : origin, origin);
}

// Does not repaint; mouseMoveEvent does so once after it has also applied the press colour.
void CRouteSelector::StartHover() {
    hovering_ = true;
    currentColor_ = HOVER_COLOR;
    for (int i = 0; i < PointCount(); ++i) {
        if (enabled_[i] != 0) colors_[i] = HOVER_COLOR;
    }
}

void CRouteSelector::EndHover() {
    hovering_ = false;
    currentColor_ = IDLE_COLOR;
    for (ColorRef& color : colors_) color = IDLE_COLOR;
    update();
}

// Returns whether a colour changed, so that moves within the same spot cause no repaint.
bool CRouteSelector::TrackPress(QPoint at) {
    if (!pressed_ || pressedIndex_ >= PointCount()) return false;
    // A miss is an empty optional, which never equals the index, so sliding off the point shows
    // the hover colour.
    const ColorRef color = HitTest(at.x(), at.y()) == pressedIndex_ ? PRESSED_COLOR : HOVER_COLOR;
    if (colors_[pressedIndex_] == color) return false;
    colors_[pressedIndex_] = color;
    return true;
}

void CRouteSelector::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // With a button held, Qt keeps sending moves from outside the control. Hover ends there but
    // pressed_ stays set, so coming back resumes the press.
    if (!rect().contains(at)) {
        if (hovering_) EndHover();
        return;
    }
    const bool entered = !hovering_;
    if (entered) StartHover();
    // TrackPress must stand first: with entered in front, short-circuiting would skip the press
    // colour on re-entry.
    if (TrackPress(at) || entered) update();
}

void CRouteSelector::leaveEvent(QEvent* event) {
    if (hovering_) EndHover();
    QWidget::leaveEvent(event);
}

void CRouteSelector::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const std::optional<int> hit = HitTest(at.x(), at.y());
    // Pressing empty space or the point already selected starts nothing, so no message repeats the
    // current choice.
    if (!hit || *hit == selected_) return;
    pressedIndex_ = *hit;
    pressed_ = true;
    colors_[pressedIndex_] = PRESSED_COLOR;
    update();
}

void CRouteSelector::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    const QPoint at = event->position().toPoint();
    // A release outside the control (after leaving it with the button held) chooses nothing.
    const bool inside = rect().contains(at);
    // Outside, the point falls back to currentColor_, which EndHover has set to idle unless focus
    // has changed it since.
    if (pressedIndex_ < PointCount()) colors_[pressedIndex_] = inside ? HOVER_COLOR : currentColor_;
    if (inside && HitTest(at.x(), at.y()) == pressedIndex_) {
        selected_ = pressedIndex_;
        // The selection is stored before posting. The message carries the index and this control's
        // address, so a receiver using the pointer needs the control to be still alive.
        PostToParent(*this, UWM_ROUTE_SELECTED, static_cast<WParam>(selected_),
                     reinterpret_cast<LParam>(this));
    }
    update();
}

// Focus changes only the colour given to points added later or to a press released outside;
// existing points keep theirs.
void CRouteSelector::focusInEvent(QFocusEvent* event) {
    currentColor_ = HOVER_COLOR;
    update();
    QWidget::focusInEvent(event);
}

void CRouteSelector::focusOutEvent(QFocusEvent* event) {
    currentColor_ = IDLE_COLOR;
    update();
    QWidget::focusOutEvent(event);
}
