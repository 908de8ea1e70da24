#pragma once

#include <QDialog>
#include <string>

#include "platform/qt/WindowProgressSink.h"

class QLabel;
class QProgressBar;

// The small "Progress" window of a short transfer on the GUI thread: a text line and a bar.
// Every change repaints at once, because the GUI thread is busy with the transfer and does not
// return to its event loop meanwhile. GUI thread only.
class ProgressWindow : public QDialog {
    Q_OBJECT

  public:
    explicit ProgressWindow(const QString& text);

    QLabel* TextLabel() const { return text_; }
    QProgressBar* Bar() const { return bar_; }

    void SetRange(int lower, int upper);
    void SetPos(int position);
    void SetStep(int step) { step_ = step; }
    // Advances by the step; past the upper end the bar starts again from the lower end.
    void StepIt();
    void SetText(const QString& text);

  private:
    QLabel* text_;
    QProgressBar* bar_;
    int step_ = 10;
};

// The core's handle on a progress window (see WindowProgressSink).
class ProgressWindowSink : public WindowProgressSink<ProgressWindow> {
  public:
    explicit ProgressWindowSink(const std::string& text);  // GUI thread: shows and paints it
};
