#pragma once

#include <QWidget>

class QToolButton;

// An up-down control of the equaliser pages: two arrow buttons over an integer position in a
// range. The up arrow steps towards the maximum; a held arrow repeats. Every user step is
// reported with Scrolled, also when the position stayed at a bound; SetPos never reports.
// GUI thread only.
class CUpDownCtrl : public QWidget {
    Q_OBJECT

  public:
    explicit CUpDownCtrl(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    // Clamped to the range.
    void SetPos(int position);
    int Pos() const { return position_; }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    // What a click on an arrow does: +1 up, -1 down.
    void Step(int direction);

  signals:
    void Scrolled();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
};
