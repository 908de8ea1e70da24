#pragma once

#include <QDialog>
#include <optional>

// The question before the two channels are linked as a stereo pair: which channel's settings
// are copied onto the other. GUI thread only.
class CMonoStereoDlg : public QDialog {
  public:
    static constexpr int COPY_LEFT_TO_RIGHT = 1233;
    static constexpr int COPY_RIGHT_TO_LEFT = 1234;

    explicit CMonoStereoDlg(QWidget* parent = nullptr);

    // The direction chosen: true copies the first channel onto the second.
    bool Direction() const { return direction_; }
    // Runs the dialog: the direction, or none for Cancel.
    static std::optional<bool> Ask(QWidget* parent);

  private:
    bool direction_ = false;
};
