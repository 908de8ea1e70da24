#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <memory>

#include "controls/FaderScale.h"
#include "controls/RepeatTimer.h"

class QPainter;

// What the two level faders share: a face and a knob drawn from images, a knob that is
// dragged, two arrows stepping by 0.1 dB with auto-repeat (1000 ms, then 25 ms), a double
// click on the knob that snaps to 0 dB near the middle, and a readout whose colour tells the
// sign. The subclass gives the scale, the drag law and what a change does. GUI thread only.
class CFaderBase : public QWidget {
    Q_OBJECT

  public:
    ~CFaderBase() override;

    double GetValue() const { return value_; }
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    const FaderLayout& Layout() const { return layout_; }
    // The knob's row and its hit area there.
    int KnobRow() const { return ValueToRow(value_); }
    PixelRect KnobHitArea() const { return KnobAt(layout_.knob, KnobRow(), knob_.height()); }
    bool IsUpPressed() const { return upPressed_; }
    bool IsDownPressed() const { return downPressed_; }
    // Replaces the auto-repeat timer (tests drive it by hand).
    void SetRepeatTimer(std::unique_ptr<RepeatTimer> timer);

  protected:
    enum Part { NONE = 0, UP = 1, DOWN = 2, KNOB = 3 };

    CFaderBase(QWidget* parent, int faceId, double minimum, double maximum,
               const FaderLayout& layout);

    virtual int ValueToRow(double v) const = 0;
    // The unclamped value of a knob drag from `press` to `now`.
    virtual double DragValue(QPoint press, QPoint now) const = 0;
    // Stores a value the user set, with the fader's own repaint rule.
    virtual void StoreUserValue(double v) = 0;
    // Tells whoever follows the fader about a user change.
    virtual void Report() = 0;
    // A press that took a part (pressedPart_ says which; an arrow's first step follows), and
    // its release.
    virtual void OnPartPressed() {}
    virtual void OnPartReleased() {}
    virtual void DrawReadout(QPainter& painter, const FaderReadout& readout) = 0;

    double value_ = 0.0;
    int pressedPart_ = NONE;
    QPoint dragStart_;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    bool PressArrow(QPoint point);
    void OnRepeat();
    void Step();

    double minimum_;
    double maximum_;
    FaderLayout layout_;
    QImage face_;
    QImage knob_;
    QFont font_;
    bool upPressed_ = false;
    bool downPressed_ = false;
    bool dragging_ = false;
    std::unique_ptr<RepeatTimer> timer_;
};
