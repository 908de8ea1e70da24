#pragma once

#include <QPushButton>

#include "platform/qt/ColorRef.h"

// The fill of every lit colour button: green, and pink (0xC080FF) while the pink noise runs.
// The equaliser's block-diagram page alone writes it, and repaints its buttons after a change.
// GUI thread only.
extern ColorRef g_ButtonHighlightColor;

// A push button of the equaliser's block diagram, lit (filled with g_ButtonHighlightColor)
// while its checked flag is set. The host sets the flag and repaints the button.
class CColorButton : public QPushButton {
    Q_OBJECT

  public:
    explicit CColorButton(const QString& text = {}, QWidget* parent = nullptr);

    void SetChecked(bool checked) { checked_ = checked; }
    bool Checked() const { return checked_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool checked_ = false;
};
