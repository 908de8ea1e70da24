#pragma once

#include <QPushButton>

#include "platform/qt/ColorRef.h"

// A push button of the block diagrams, channel strips and lock dialogs that shows a state:
// while the state is set its face is filled with the first or the second colour, by the
// colour choice. The host writes all four and repaints the button; clicks reach it as
// clicked(). GUI thread only.
class CStateButton : public QPushButton {
    Q_OBJECT

  public:
    explicit CStateButton(const QString& text = {}, QWidget* parent = nullptr);

    void SetState(int state) { state_ = state; }
    int GetState() const { return state_; }
    // 0 selects the first colour, anything else the second.
    void SetColorChoice(int choice) { colorChoice_ = choice; }
    int ColorChoice() const { return colorChoice_; }
    void SetFirstColor(ColorRef color) { firstColor_ = color; }
    void SetSecondColor(ColorRef color) { secondColor_ = color; }
    ColorRef FirstColor() const { return firstColor_; }
    ColorRef SecondColor() const { return secondColor_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int state_ = 0;
    int colorChoice_ = 0;
    ColorRef firstColor_ = 0x00FF00;
    ColorRef secondColor_ = 0x00FF00;
};
