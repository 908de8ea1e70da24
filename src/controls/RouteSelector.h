#pragma once

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/qt/ColorRef.h"

// Chooses a signal source on a block diagram: shows the candidate points, the origin and the
// line from the chosen point to the origin. A click on an enabled point other than the chosen
// one (press and release over the same point) selects it and posts UWM_ROUTE_SELECTED to the
// parent window, wParam the new index, lParam this selector. The points light while the
// cursor is over the control and while one is pressed. GUI thread only.
class CRouteSelector : public QWidget {
    Q_OBJECT

  public:
    static constexpr ColorRef IDLE_COLOR = 0x969600;
    static constexpr ColorRef HOVER_COLOR = 0xFFFF00;
    static constexpr ColorRef PRESSED_COLOR = 0x0000C8;
    static constexpr ColorRef LINE_COLOR = 0x808080;

    explicit CRouteSelector(QWidget* parent = nullptr);

    // A point in screen coordinates, kept in client coordinates with the current point colour.
    void AddPoint(QPoint screenPoint, bool enabled);
    // The origin in screen coordinates.
    void SetOrigin(QPoint screenPoint);
    // An index outside the points is ignored; nothing is repainted.
    void EnablePoint(int index, bool enabled);
    // The enabled point under (x, y), client coordinates.
    std::optional<int> HitTest(int x, int y) const;

    // -1: none. The host reads and restores it and repaints.
    int GetSelected() const { return selected_; }
    void SetSelected(int index) { selected_ = index; }
    void SetLineColor(ColorRef color) { lineColor_ = color; }
    ColorRef LineColor() const { return lineColor_; }
    void SetOutlined(bool outlined) { outlined_ = outlined; }

    int PointCount() const { return static_cast<int>(points_.size()); }
    QPoint Point(int index) const { return points_.at(index); }
    ColorRef PointColor(int index) const { return colors_.at(index); }
    bool IsPointEnabled(int index) const { return enabled_.at(index) != 0; }
    QPoint Origin() const { return origin_; }
    ColorRef CurrentColor() const { return currentColor_; }
    bool IsHovering() const { return hovering_; }
    bool IsPressed() const { return pressed_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void StartHover();
    void EndHover();
    // While a press is pending: the pressed point shows pressed while the cursor is over it.
    // True when its colour changed.
    bool TrackPress(QPoint at);

    std::vector<QPoint> points_;
    QPoint origin_;
    int selected_ = -1;
    int dotRadius_ = 2;
    bool outlined_ = true;
    ColorRef lineColor_ = LINE_COLOR;
    ColorRef currentColor_ = IDLE_COLOR;
    ColorRef outlineColor_ = 0;
    ColorRef originColor_ = IDLE_COLOR;
    std::vector<ColorRef> colors_;
    std::vector<std::uint8_t> enabled_;
    bool hovering_ = false;
    bool pressed_ = false;
    int hitHalfSize_ = 5;
    int pressedIndex_ = 0;
};
