/*
 * Builds a fixed-size window with a text line and a bar, and repaints the changed widget in each
 * setter. StepIt moves the bar through SetPos, which keeps the position in range.
 */
#include "platform/qt/ProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "platform/qt/DialogUnits.h"

namespace {
constexpr int ID_TEXT = 1126;
constexpr int ID_PROGRESS = 1045;
}  // namespace

ProgressWindow::ProgressWindow(const QString& text) {
    setWindowTitle(tr("Progress"));
    setFixedSize(DialogRect(0, 0, 186, 44).size());
    text_ = new QLabel(text, this);
    text_->setObjectName(QString::number(ID_TEXT));
    text_->setAlignment(Qt::AlignCenter);
    text_->setGeometry(DialogRect(7, 7, 172, 10));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QString::number(ID_PROGRESS));
    bar_->setTextVisible(false);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setGeometry(DialogRect(7, 24, 172, 11));
}

void ProgressWindow::SetRange(int lower, int upper) {
    // An upper end below the lower one is raised to it: 10 and 5 give the range 10 to 10.
    bar_->setRange(lower, std::max(lower, upper));
    bar_->repaint();
}

void ProgressWindow::SetPos(int position) {
    // QProgressBar ignores a value outside its range, so without the clamp 120 of 100 would leave
    // the bar where it was.
    bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
    bar_->repaint();
}

void ProgressWindow::StepIt() {
    int next = bar_->value() + step_;
    // With a range of 0 to 100 and a step of 10, 95 leads to 105 and so to 5, while 90 leads to
    // 100 and stays there until the next step.
    if (next > bar_->maximum()) next = bar_->minimum() + (next - bar_->maximum());
    SetPos(next);
}

void ProgressWindow::SetText(const QString& text) {
    text_->setText(text);
    text_->repaint();
}

ProgressWindowSink::ProgressWindowSink(const std::string& text)
    : WindowProgressSink(new ProgressWindow(QString::fromStdString(text))) {}
