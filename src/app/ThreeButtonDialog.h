#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "platform/UiServices.h"

class QLabel;
class QPushButton;

// A question with three captioned buttons, from left to right numbered 1 to 3, the last one
// the default. Any button ends the dialog as accepted with its number in the result; Escape
// rejects it with result 0. It has no close box. GUI thread only.
class CThreeButtonDialog : public QDialog {
  public:
    static constexpr int BUTTON_1 = 1276;
    static constexpr int BUTTON_2 = 3;
    static constexpr int BUTTON_3 = 1277;

    struct Button {
        QString caption;
        bool enabled = true;
    };

    CThreeButtonDialog(const QString& prompt, Button first, Button second, Button third,
                       MessageIcon icon, QWidget* parent = nullptr);

    // 0 until a button is pressed, then 1, 2 or 3.
    int GetResult() const { return result_; }
    QPushButton* ButtonAt(int number) const;
    QString GetPrompt() const;
    MessageIcon GetIcon() const { return icon_; }

  private:
    void OnButton(int number);

    std::array<QPushButton*, 3> buttons_{};
    QLabel* iconStatic_ = nullptr;  // control 1278
    QLabel* prompt_ = nullptr;      // control 1279
    MessageIcon icon_;
    int result_ = 0;
};
