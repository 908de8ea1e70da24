#pragma once

#include "app/kit/FormPage.h"

class QLabel;

// The banner of the "Solo Message" floater, shown while solo mode is on.
class CSoloForm : public FormPage {
  public:
    static constexpr const char* TEXT = "Solo active !!!";
    static constexpr int FONT_HEIGHT = 40;

    explicit CSoloForm(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    QLabel* Label() const { return label_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QLabel* label_;  // control 1168
};
