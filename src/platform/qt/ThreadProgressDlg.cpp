/*
 * Runs a piece of work on its own thread behind a modal dialog and ends the dialog when the work
 * is done or the user aborts. The worker reaches the dialog only through the shared task: bar
 * changes and the start signal are queued to the GUI thread, while the status text and the end of
 * the work are polled by a timer. Both ways out go through Finish, which detaches the task before
 * closing. The task is shared so that a worker that outlasts an abort still has it.
 */
#include "platform/qt/ThreadProgressDlg.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "platform/qt/DialogUnits.h"
#include "platform/qt/MessagePresenter.h"

namespace {

constexpr int ID_STATUS = 1126;
constexpr int ID_PROGRESS = 1045;
constexpr const char* ABORT_QUESTION = "Are you sure you want to abort the firmware update?";

// The worker's handle on the dialog's bar; its calls are queued to the GUI thread and dropped
// once the bar is gone.
class QueuedBarSink : public ProgressSink {
  public:
    explicit QueuedBarSink(QProgressBar* bar) : bar_(bar) {}
    void SetRange(int lower, int upper) override {
        Queue([lower, upper](QProgressBar& b) { b.setRange(lower, upper); });
    }
    void SetPos(int position) override {
        Queue([position](QProgressBar& b) { b.setValue(position); });
    }
    // Kept on the calling side and copied into each queued step, so a later change does not affect
    // steps already queued.
    void SetStep(int step) override { step_ = step; }
    void StepIt() override {
        Queue([step = step_](QProgressBar& b) {
            // Past the end the bar goes back to its minimum and drops the overshoot: in 0 to 100
            // with step 10, 95 goes to 0.
            const int next = b.value() + step;
            b.setValue(next > b.maximum() ? b.minimum() : next);
        });
    }
    void SetText(const std::string&) override {}

  private:
    template <typename Change>
    void Queue(Change change) {
        // The lambda takes this copy and not the sink itself, because the sink may be gone by the
        // time the queued change runs.
        QPointer<QProgressBar> bar = bar_;
        if (!bar) return;
        QMetaObject::invokeMethod(
            bar.data(),
            [bar, change] {
                if (bar) change(*bar);
            },
            Qt::QueuedConnection);
    }
    QPointer<QProgressBar> bar_;
    int step_ = 10;
};

}  // namespace

CThreadProgressDlg::CThreadProgressDlg(std::shared_ptr<ProgressTask> task,
                                       const std::string& caption, bool abortAllowed,
                                       MessagePresenter& confirm, QWidget* parent)
    : QDialog(parent), task_(std::move(task)), confirm_(confirm) {
    setWindowTitle(QString::fromStdString(caption));
    setFixedSize(DialogRect(0, 0, 237, 55).size());
    status_ = new QLabel(this);
    status_->setObjectName(QString::number(ID_STATUS));
    status_->setAlignment(Qt::AlignCenter);
    status_->setGeometry(DialogRect(7, 6, 223, 10));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QString::number(ID_PROGRESS));
    bar_->setTextVisible(false);
    bar_->setGeometry(DialogRect(7, 19, 223, 11));
    abort_ = new QPushButton(tr("Abort"), this);
    abort_->setGeometry(DialogRect(180, 35, 50, 14));
    abort_->setEnabled(abortAllowed);
    // Keeps Enter from pressing Abort, as an auto-default button in a dialog would be.
    abort_->setAutoDefault(false);
    // The button takes the same path as Escape and the close box, so all of them ask first.
    connect(abort_, &QPushButton::clicked, this, &CThreadProgressDlg::reject);
    timer_.setInterval(TICK);
    connect(&timer_, &QTimer::timeout, this, &CThreadProgressDlg::OnTick);
}

CThreadProgressDlg::~CThreadProgressDlg() {
    task_->Detach();
    // Destroying a std::thread that is still joinable ends the program, so it must be joined or
    // detached here.
    if (worker_.joinable()) {
        // Ended: joined. Still running after an abort gave up waiting: it keeps the task.
        if (task_->Finished().IsSet()) {
            worker_.join();
        } else {
            worker_.detach();
        }
    }
}

int CThreadProgressDlg::RunWithThread(std::function<void(ProgressTask&)> worker) {
    QPointer<CThreadProgressDlg> self(this);
    // Attached before the thread starts, so that the worker finds the bar and the start signal
    // from its first call on.
    task_->Attach(std::make_unique<QueuedBarSink>(bar_), [self] {
        // Runs under the task's lock, which Detach takes before the dialog goes.
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self) self->OnProgressStart();
            },
            Qt::QueuedConnection);
    });
    running_ = true;
    // The thread owns a reference to the task and its own copy of the work, and holds nothing of
    // the dialog.
    worker_ =
        std::thread([task = task_, work = std::move(worker)] { RunProgressWorker(*task, work); });
    // Whatever the worker queues before this loop starts is handled once it runs.
    return exec();
}

void CThreadProgressDlg::OnProgressStart() { timer_.start(); }

void CThreadProgressDlg::OnTick() {
    if (!running_) return;
    // Read before the end is checked, so the last status text is still set when the work is done.
    status_->setText(QString::fromStdString(task_->GetStatusText()));
    if (task_->IsDone()) Finish(QDialog::Accepted);
}

void CThreadProgressDlg::reject() {
    // With aborting not allowed, Escape and the close box are ignored as well.
    if (!abort_->isEnabled()) return;
    if (confirm_.Ask(ABORT_QUESTION, MessageButtons::YesNo, MessageIcon::Question) !=
        MessageResult::Yes) {
        return;
    }
    // The work may have ended while the question was open; running_ is then false and there is
    // nothing to wait for.
    if (running_) {
        timer_.stop();
        task_->RequestAbort();
        // Waits up to 6 times 1000 ms, leaving as soon as the worker reports its end. The GUI
        // thread is blocked meanwhile; a worker that takes longer is left to the destructor.
        for (int i = 0; i < ABORT_WAITS && !task_->Finished().WaitFor(ABORT_WAIT); ++i) {
        }
    }
    Finish(QDialog::Rejected);
}

void CThreadProgressDlg::Finish(int result) {
    timer_.stop();
    running_ = false;
    // Must come before done(): from here on the worker no longer reaches the bar or the start
    // signal.
    task_->Detach();
    done(result);
}
