#pragma once

#include <QWidget>

#include "platform/qt/PostedMessageHold.h"
#include "platform/qt/WindowProgressSink.h"

class QProgressBar;

// The picture shown while the bus is searched at start-up: a frameless window drawn by us,
// with a progress bar along its bottom, centred over its owner (the main window) and kept
// above it. Every change repaints at once, because the GUI thread is busy with the search and
// does not return to its event loop meanwhile. GUI thread only.
class ScanProgressWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int WIDTH = 420;
    static constexpr int HEIGHT = 260;
    static constexpr int BAR_HEIGHT = 16;

    // Without an owner it is centred on the screen.
    explicit ScanProgressWindow(QWidget* owner = nullptr);

    QProgressBar* Bar() const { return bar_; }
    int Position() const { return position_; }

    void SetRange(int lower, int upper);
    // Clamped into the range.
    void SetPos(int position);
    void SetStep(int step) { step_ = step; }
    // Advances by the step; past the upper end the bar starts again from the lower end.
    void StepIt();
    void SetText(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void Show(int position);

    QProgressBar* bar_;
    int lower_ = 0;
    int upper_ = 100;
    int position_ = 0;
    int step_ = 10;
};

// The core's handle on the scan window (see WindowProgressSink). The scan keeps the GUI thread
// from its event loop; so that the screen stays alive meanwhile, opening the window waits
// until it is on screen, and every change made on the GUI thread lets the windows paint. The
// private window messages posted meanwhile wait until the sink goes (PostedMessageHold).
class ScanProgressSink : public WindowProgressSink<ScanProgressWindow> {
  public:
    // GUI thread: shows the window over `owner` (may be null) and paints it.
    explicit ScanProgressSink(QWidget* owner = nullptr);

    void SetRange(int lower, int upper) override;
    void SetPos(int position) override;
    void StepIt() override;
    void SetText(const std::string& text) override;

  private:
    void LetWindowsPaint();

    PostedMessageHold hold_;
};
