#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

// An up-down pair beside an edit of the delay page: each click steps the edit's value by one
// unit (up +1, down -1); the value itself lives with the page. GUI thread only.
class CTrellStepButtons : public QWidget {
  public:
    explicit CTrellStepButtons(QWidget* parent = nullptr);

    void SetOnStep(std::function<void(int)> onStep) { onStep_ = std::move(onStep); }
    QToolButton* Up() const { return up_; }
    QToolButton* Down() const { return down_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QToolButton* up_;
    QToolButton* down_;
    std::function<void(int)> onStep_;
};
