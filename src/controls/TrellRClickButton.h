#pragma once

#include <QPoint>

#include "controls/StateButton.h"

// A state button of the crossover channel strips that also reports right clicks, so that the
// host can open a context menu there. GUI thread only.
class CTrellRClickButton : public CStateButton {
    Q_OBJECT

  public:
    explicit CTrellRClickButton(const QString& text = {}, QWidget* parent = nullptr);

    // Non-zero: right presses are reported (the default).
    void EnableRightClick(int flag) { rightClick_ = flag; }
    int RightClickEnabled() const { return rightClick_; }
    void SetControlId(int id) { controlId_ = id; }
    int ControlId() const { return controlId_; }

  signals:
    // A right press while reports are on, with the press point in screen coordinates. Emitted
    // during the press: the host has handled it when the press handling goes on.
    void RightClicked(int controlId, QPoint screenPoint);

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    int rightClick_ = 1;
    int controlId_ = 0;
};
