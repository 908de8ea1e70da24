#pragma once

#include <QFont>
#include <QPoint>
#include <QWidget>
#include <memory>
#include <string>

#include "controls/RepeatTimer.h"
#include "controls/ValueBoxMath.h"

// A value box in the LCD font with an up and a down arrow: a click steps by the step, a held
// arrow repeats after a second every 25 ms, a horizontal drag of the value changes it linearly
// (mode 0) or by factors (mode 1). Every user step is reported by Command, the value box's
// WM_COMMAND, even when the value stayed at a bound. The host sets range, step and format and
// reads the value when told. GUI thread only.
class CSpinValueCtrl : public QWidget {
    Q_OBJECT

  public:
    explicit CSpinValueCtrl(QWidget* parent = nullptr);
    ~CSpinValueCtrl() override;

    // Stores the settings, clamps (without snapping) the value, lays the box out at the
    // current size. Neither repaints nor reports.
    void SetRange(double minimum, double maximum, double step, double value);
    // Clamps and snaps; repaints only on a change; never reports.
    void SetValue(double value);
    void SetFormat(const std::string& format);
    void SetDragMode(int mode) { dragMode_ = mode; }

    double GetValue() const { return value_; }
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    double Step() const { return step_; }
    int DragMode() const { return dragMode_; }
    const SpinLayout& Layout() const { return layout_; }
    // The text the box shows.
    QString Text() const;
    bool IsUpPressed() const { return upPressed_; }
    bool IsDownPressed() const { return downPressed_; }
    // An arrow is held or the value is being dragged: hosts leave the value alone meanwhile.
    bool IsBusy() const { return pressedPart_ != NONE; }

    void SetControlId(int id) { controlId_ = id; }
    int ControlId() const { return controlId_; }
    // Replaces the auto-repeat timer (tests drive it by hand).
    void SetRepeatTimer(std::unique_ptr<RepeatTimer> timer);

  signals:
    // A user step: sent at once, the host reads GetValue.
    void Command(int controlId);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    enum Part { NONE = 0, UP = 1, DOWN = 2, VALUE = 3 };

    void Press(QPoint point);
    void OnRepeat();
    void Report() { emit Command(controlId_); }

    double value_ = 0.0;
    double step_ = 1.0;
    double minimum_ = 0.0;
    double maximum_ = 100.0;
    std::string format_ = "%.01f";
    int dragMode_ = 0;
    int pressedPart_ = NONE;
    bool dragging_ = false;
    QPoint dragStart_;
    double dragStartValue_ = 0.0;
    bool upPressed_ = false;
    bool downPressed_ = false;
    SpinLayout layout_;
    QFont font_;
    bool fontMade_ = false;
    int controlId_ = 0;
    std::unique_ptr<RepeatTimer> timer_;
};
