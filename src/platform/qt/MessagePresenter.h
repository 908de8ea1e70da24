#pragma once

#include <QPointer>
#include <QString>
#include <vector>

#include "platform/UiServices.h"

class QMessageBox;

// Puts message boxes on the screen; QtUiServices calls it on the GUI thread only.
class MessagePresenter {
  public:
    virtual ~MessagePresenter() = default;
    // A modal box; returns the button chosen.
    virtual MessageResult Ask(const QString& text, MessageButtons buttons, MessageIcon icon) = 0;
    // A box that stays up by itself; returns at once.
    virtual void Show(const QString& text, MessageIcon icon) = 0;
};

// The product's presenter: QMessageBox with the caption "Corvanix".
class QMessageBoxPresenter : public MessagePresenter {
  public:
    static constexpr const char* CAPTION = "Corvanix";

    ~QMessageBoxPresenter() override;

    MessageResult Ask(const QString& text, MessageButtons buttons, MessageIcon icon) override;
    // A text that is already up is not shown a second time: a worker that repeats a warning
    // every turn must not flood the screen with boxes.
    void Show(const QString& text, MessageIcon icon) override;

  private:
    std::vector<QPointer<QMessageBox>> shown_;
};
