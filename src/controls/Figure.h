#pragma once

class QPainter;
class QWidget;

// A drawable piece of a block diagram (a line, a dot, a switch symbol). The host keeps its
// figures in a list, draws them from its own paint handler and invalidates a figure when it
// changes it. Figures are owned by that list and deleted through this base.
class CFigure {
  public:
    virtual ~CFigure() = default;

    // Schedules a repaint of the figure's area of the host window.
    virtual void Invalidate(QWidget& window) const { (void)window; }
    // Draws the figure with a painter on the host window (client coordinates).
    virtual void Draw(QPainter& painter) const { (void)painter; }
};
