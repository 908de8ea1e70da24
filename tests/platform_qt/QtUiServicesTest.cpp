/*
 * Checks how message boxes asked for on a worker or on the GUI thread reach the presenter, and how
 * the real boxes look and answer. The first tests put a recording presenter behind QtUiServices
 * and read its list of calls: ShowMessage queues the box and returns, while MessageBox waits for
 * the answer. The later ones drive QMessageBoxPresenter directly, with a timer that answers each
 * modal box from inside its own event loop. Queued calls arrive only while a test serves events.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/qt/QtUiServices.h"
#include "support/TestDeadline.h"

namespace {
struct Call {
    QString text;
    MessageButtons buttons;
    MessageIcon icon;
    // True for a box that was asked and waits for an answer, false for one that was only shown.
    bool modal;
    std::thread::id thread;
};

// Records the boxes instead of showing them. Called on the GUI thread only.
class RecordingPresenter : public MessagePresenter {
  public:
    explicit RecordingPresenter(std::vector<Call>& calls) : calls_(calls) {}
    MessageResult Ask(const QString& text, MessageButtons buttons, MessageIcon icon) override {
        calls_.push_back({text, buttons, icon, true, std::this_thread::get_id()});
        return answer;
    }
    void Show(const QString& text, MessageIcon icon) override {
        // Show takes no buttons; Ok merely fills the field.
        calls_.push_back({text, MessageButtons::Ok, icon, false, std::this_thread::get_id()});
    }
    // Set by a test before the box is asked for. Values other than Ok prove that the result came
    // from here.
    MessageResult answer = MessageResult::Ok;

  private:
    std::vector<Call>& calls_;
};

class QtUiServicesTest : public ::testing::Test {
  protected:
    QtUiServicesTest() {
        auto recording = std::make_unique<RecordingPresenter>(calls);
        // Taken before the move, since ui owns the presenter afterwards. The pointer is good as
        // long as ui lives.
        presenter = recording.get();
        ui = std::make_unique<QtUiServices>(std::move(recording));
    }

    // Declared before ui and so destroyed after it: the presenter inside ui holds a reference to
    // this list.
    std::vector<Call> calls;
    RecordingPresenter* presenter;
    std::unique_ptr<QtUiServices> ui;
    const std::thread::id gui = std::this_thread::get_id();
};

TEST_F(QtUiServicesTest, ShowMessageFromAWorkerReturnsBeforeTheBoxIsUp) {
    // The launch policy forces a real thread. Left to choose, std::async might defer the call, and
    // the wait below would then never report it ready.
    auto shown = std::async(std::launch::async, [this] {
        ui->ShowMessage("detected duplicate device serial number :07?", MessageIcon::None);
    });
    // The GUI thread does not serve its events meanwhile: a call that waited for it would
    // never return.
    ASSERT_EQ(shown.wait_for(TEST_DEADLINE), std::future_status::ready);
    // The list is still empty because the GUI thread has served no events since the call.
    EXPECT_TRUE(calls.empty());

    ASSERT_TRUE(QTest::qWaitFor([this] { return !calls.empty(); }, TEST_DEADLINE_MS));
    EXPECT_EQ(calls[0].text, "detected duplicate device serial number :07?");
    EXPECT_FALSE(calls[0].modal);
    EXPECT_EQ(calls[0].thread, gui);
}

TEST_F(QtUiServicesTest, ShowMessageOnTheGuiThreadIsQueuedToo) {
    ui->ShowMessage("later", MessageIcon::Information);
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !calls.empty(); }, TEST_DEADLINE_MS));
    EXPECT_EQ(calls[0].icon, MessageIcon::Information);
}

TEST_F(QtUiServicesTest, MessageBoxFromAWorkerIsAskedOnTheGuiThread) {
    presenter->answer = MessageResult::No;
    auto answer = std::async(std::launch::async, [this] {
        return ui->MessageBox("Are you sure?", MessageButtons::YesNo, MessageIcon::Question);
    });
    // The worker waits for the GUI thread, so calling get() at once would leave each waiting for
    // the other. The zero timeout only polls, and qWaitFor serves events between the polls.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        TEST_DEADLINE_MS));
    EXPECT_EQ(answer.get(), MessageResult::No);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].modal);
    EXPECT_EQ(calls[0].thread, gui);
    EXPECT_EQ(calls[0].buttons, MessageButtons::YesNo);
}

TEST_F(QtUiServicesTest, MessageBoxOnTheGuiThreadAsksAtOnce) {
    presenter->answer = MessageResult::Cancel;
    // There is no event loop to help here: a call that queued itself and then waited for the GUI
    // thread would block for ever.
    EXPECT_EQ(ui->MessageBox("Failed to open /dev/ttyS9\nPort does not exist.",
                             MessageButtons::OkCancel, MessageIcon::Exclamation),
              MessageResult::Cancel);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].icon, MessageIcon::Exclamation);
}

// The real boxes: answered by a button press or by Escape once the modal box is up.
TEST(QMessageBoxPresenterTest, AsksWithTheIconAndButtonsAndReturnsTheAnswer) {
    struct Case {
        MessageButtons buttons;
        MessageIcon icon;
        QMessageBox::StandardButton press;  // NoButton: Escape
        QMessageBox::StandardButtons shown;
        QMessageBox::Icon qtIcon;
        MessageResult answer;
    };
    // Escape answers Ok when Ok is the only button, and Cancel when there is a Cancel button. The
    // icons change name on the way: Stop becomes Critical and Exclamation becomes Warning.
    const Case cases[] = {
        {MessageButtons::Ok, MessageIcon::Exclamation, QMessageBox::Ok, QMessageBox::Ok,
         QMessageBox::Warning, MessageResult::Ok},
        {MessageButtons::Ok, MessageIcon::Stop, QMessageBox::NoButton, QMessageBox::Ok,
         QMessageBox::Critical, MessageResult::Ok},
        {MessageButtons::OkCancel, MessageIcon::None, QMessageBox::Cancel,
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoIcon, MessageResult::Cancel},
        {MessageButtons::OkCancel, MessageIcon::Exclamation, QMessageBox::NoButton,
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning, MessageResult::Cancel},
        {MessageButtons::YesNo, MessageIcon::Question, QMessageBox::Yes,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, MessageResult::Yes},
        {MessageButtons::YesNo, MessageIcon::Exclamation, QMessageBox::No,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, MessageResult::No},
        {MessageButtons::YesNoCancel, MessageIcon::Information, QMessageBox::NoButton,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Information,
         MessageResult::Cancel},
    };
    QMessageBoxPresenter presenter;
    for (const Case& c : cases) {
        // What the box showed is copied while it is up. Once Ask has returned, this pointer is
        // only compared with null, as the box may be gone.
        QMessageBox* seen = nullptr;
        QMessageBox::StandardButtons seenButtons;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QString seenTitle;
        QTimer answerer;
        // A zero interval fires whenever the event loop has nothing else to do. Ask blocks in the
        // box's own loop, so the answer has to come from a timer running in there.
        answerer.setInterval(0);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Too early: the timer keeps running and tries again on its next turn.
            if (!box || !box->isVisible()) return;
            // Stopped before the press, so that each Ask gets one answer.
            answerer.stop();
            seen = box;
            seenButtons = box->standardButtons();
            seenIcon = box->icon();
            seenTitle = box->windowTitle();
            if (c.press == QMessageBox::NoButton) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                box->button(c.press)->click();
            }
        });
        answerer.start();
        const MessageResult answer = presenter.Ask("text", c.buttons, c.icon);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seenButtons, c.shown);
        EXPECT_EQ(seenIcon, c.qtIcon);
        EXPECT_EQ(seenTitle, "Corvanix");
        EXPECT_EQ(answer, c.answer) << static_cast<int>(c.buttons) << " " << c.press;
    }
}

// Collects the message boxes now on screen. Boxes that are closed but not yet deleted are passed
// over, so the count falls as soon as one closes.
std::vector<QMessageBox*> VisibleBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) boxes.push_back(box);
    }
    return boxes;
}

TEST(QMessageBoxPresenterTest, ShownBoxesStayUpWithoutBlockingAndAreNotStacked) {
    QMessageBoxPresenter presenter;
    presenter.Show("detected duplicate device serial number :03?", MessageIcon::None);
    presenter.Show("detected duplicate device serial number :03?", MessageIcon::None);
    // Three calls give two boxes: the second repeats the text of one still up and adds none, while
    // :04? differs and gets its own.
    presenter.Show("detected duplicate device serial number :04?", MessageIcon::None);

    std::vector<QMessageBox*> boxes = VisibleBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (QMessageBox* box : boxes) {
        EXPECT_FALSE(box->isModal());
        EXPECT_EQ(box->windowTitle(), "Corvanix");
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    }

    // The order of topLevelWidgets() is not fixed, so the box is picked by its text.
    QMessageBox* first = boxes[0]->text().endsWith(":03?") ? boxes[0] : boxes[1];
    first->button(QMessageBox::Ok)->click();
    // No events are served after the click, so the box must be off the screen when click()
    // returns.
    EXPECT_EQ(VisibleBoxes().size(), 1u);
    presenter.Show("detected duplicate device serial number :03?", MessageIcon::None);
    EXPECT_EQ(VisibleBoxes().size(), 2u) << "once closed, the text may show again";
}
}  // namespace
