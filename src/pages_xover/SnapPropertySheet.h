#pragma once

#include <QTabWidget>

class QKeyEvent;

// The tabbed sheet of the crossover block editors. Keys pressed inside its pages are offered
// first to the windows it lives in, innermost first (its floater, then the floater's owner up
// to the main window), so that their accelerators work while the focus is in a page; a key no
// window takes goes on to the page. GUI thread only.
class CSnapPropertySheet : public QTabWidget {
  public:
    explicit CSnapPropertySheet(QWidget* parent = nullptr);
    ~CSnapPropertySheet() override;

    // Whether a window around the sheet took the key (ran one of its shortcuts).
    bool PreTranslateMessage(const QKeyEvent& key);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
