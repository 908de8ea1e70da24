/*
 * Lets the user edit the band gains of a graphic EQ with the mouse and keeps the view in step with
 * the active device. A press on a control opens an edit, gestures change gains_, Report queues a
 * copy for the sender, and the release stores the undo record. Device notices arrive as posted
 * messages and can make the view read the gains back. StartWorker sets up the link, the sender and
 * the message registration; the destructor withdraws the registration before it stops the sender.
 */
#include "graph/AncientEQView.h"

#include <QMouseEvent>
#include <QString>

#include "bus/BusConstants.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "graph/SystemGraphicEQLink.h"

namespace {

constexpr int FIRST_REPEAT_MS = 1000;
// 25 ms makes 40 steps a second once a held arrow has started repeating.
constexpr int NEXT_REPEAT_MS = 25;

}  // namespace

// With no system, EnsureLink has nothing to build a link from; such a view needs one passed to
// StartWorker.
CAncientEQView::CAncientEQView(QWidget* parent)
    : CAncientEQView(-1, DEVICE_CLASS_EQ, nullptr, parent) {}

CAncientEQView::CAncientEQView(int channel, std::uint16_t classMask, CSystem* system,
                               QWidget* parent)
    : MessageWindow<QWidget>(parent),
      channel_(channel),
      classMask_(classMask),
      system_(system),
      target_(this, classMask) {
    // Without tracking, Qt reports moves only while a button is down, and the highlighted band
    // could not follow the mouse.
    setMouseTracking(true);
    // Qt then leaves the background alone, so painting has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(820, 306);
    connect(&repeat_, &QTimer::timeout, this, &CAncientEQView::OnRepeatTimer);
}

CAncientEQView::~CAncientEQView() {
    // Nothing may be posted to the view once it starts going.
    if (registered_ && system_ != nullptr) system_->RemoveView(&target_);
    // Queued sends hold a pointer to this view, so the sender has to stop before the members go.
    StopWorker();
}

void CAncientEQView::StopWorker() {
    // Unbounded: the thread may be inside a send, which reaches the edit and its device.
    sender_.Stop();
}

// Creates the link on first use and keeps it. The result is null when there is neither a link nor
// a system.
GraphicEQLink* CAncientEQView::EnsureLink() {
    if (!link_ && system_ != nullptr)
        link_ =
            std::make_shared<SystemGraphicEQLink>(system_, channel_, classMask_, presetImageWords_);
    return link_.get();
}

// The gains are read before the sender starts and before messages can arrive, so the view begins
// with the device's state. A call while the sender runs does nothing.
void CAncientEQView::StartWorker() {
    if (sender_.IsRunning()) return;
    EnsureLink();
    if (link_ && link_->HasActiveDevice()) LoadFromDevice();
    sender_.Start();
    if (system_ != nullptr) {
        system_->AddView(&target_);
        registered_ = true;
    }
}

void CAncientEQView::StartWorker(std::shared_ptr<GraphicEQLink> link) {
    if (sender_.IsRunning()) return;
    // Set first, so that EnsureLink finds this link and does not build one of its own.
    link_ = std::move(link);
    StartWorker();
}

LResult CAncientEQView::OnMessage(const PostedMessage& message) {
    switch (message.message) {
        case UWM_ACTIVE_DEVICE_CHANGED:
            return OnActiveDeviceChanged(static_cast<unsigned>(message.wParam));
        case UWM_GRAPHIC_EQ_CHANGED:
            return OnGraphicEQChanged();
        case UWM_DEVICE_STATE_CHANGED:
            return OnDeviceStateChanged();
        default:
            return 0;
    }
}

void CAncientEQView::UpdateCaption() {
    // A floater is a tool window of its own; the main window and plain hosts keep their titles.
    QWidget* frame = window();
    // Only a Qt::Tool window that contains this view is retitled, and only once a link exists.
    if (frame == this || frame->windowType() != Qt::Tool || !link_) return;
    if (const std::optional<std::string> name = link_->ActiveDeviceName())
        frame->setWindowTitle(  // device text: Latin-1
            QString::fromLatin1(name->data(), static_cast<qsizetype>(name->size())));
}

long CAncientEQView::OnDeviceStateChanged() {
    UpdateCaption();
    return 0;
}

void CAncientEQView::LoadFromDevice() {
    if (!EnsureLink()) return;
    const std::optional<GraphicEQLink::Reading> reading = link_->Read();
    // Without a reading, the shown gains and the enabled state stay as they were.
    if (!reading) return;
    for (int b = 0; b < EQ_VIEW_BANDS; ++b) {
        SetBandGain(b, reading->gains[static_cast<std::size_t>(b)]);
    }
    setEnabled(!reading->bypassed && !locked_);
    update();
}

// Ignores a band outside the view and stores the gain rounded by EQRoundGain, so arrow steps and
// loaded values end on the same grid.
void CAncientEQView::SetBandGain(int band, double gain) {
    if (band < 0 || band >= EQ_VIEW_BANDS) return;
    gains_[static_cast<std::size_t>(band)] = EQRoundGain(gain);
}

long CAncientEQView::OnActiveDeviceChanged(unsigned deviceIndex) {
    // Tests link_ without creating it: with no link, no device or a device of another class, the
    // view is disabled and keeps its last gains.
    if (deviceIndex != DEVICE_INDEX_NONE && link_ && link_->IsOfViewClass(deviceIndex)) {
        UpdateCaption();
        LoadFromDevice();
    } else {
        setEnabled(false);
    }
    return 0;
}

long CAncientEQView::OnGraphicEQChanged() {
    // The echo of the view's own sends must not move the knob under the mouse.
    if (pressed_ == NONE) LoadFromDevice();
    return 0;
}

// Takes the first step at once and arms the timer for the rest. Both the press and the double
// click come through here, so a quick second click also steps and repeats.
void CAncientEQView::PressArrow(int band, bool up) {
    pressed_ = up ? UP : DOWN;
    arrowBand_ = band;
    (up ? upPressed_ : downPressed_)[static_cast<std::size_t>(band)] = true;
    SetBandGain(band, EQArrowStep(BandGain(band), up));
    Report();
    repeat_.start(FIRST_REPEAT_MS);
    repaint();
}

void CAncientEQView::OnRepeatTimer() {
    // Steps only while an arrow is the pressed control; the release sets pressed_ to NONE.
    if (pressed_ != UP && pressed_ != DOWN) return;
    SetBandGain(arrowBand_, EQArrowStep(BandGain(arrowBand_), pressed_ == UP));
    Report();
    // Restarting with the short interval ends the long first delay.
    repeat_.start(NEXT_REPEAT_MS);
    repaint();
}

void CAncientEQView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    const int band = EQBandOfX(p.x());
    // The rectangles depend on the band's gain, so the hit test has to use the gain now shown.
    const EQBandLayout l = EQBandRects(band, BandGain(band));
    const bool onKnob = l.knob.Contains(p.x(), p.y());
    // The tests run in the order knob, up, down, flat, so where areas overlap the earlier one
    // takes the press.
    const bool onUp = !onKnob && l.up.Contains(p.x(), p.y());
    const bool onDown = !onKnob && !onUp && l.down.Contains(p.x(), p.y());
    const bool onFlat = !onKnob && !onUp && !onDown && EQ_VIEW_FLAT_BUTTON.Contains(p.x(), p.y());
    if (onKnob || onUp || onDown || onFlat) {
        // The device active now is the one this press edits, whatever is made active later;
        // the edit's snapshot is the function before the press changes it.
        edit_ = link_ ? link_->BeginEdit() : nullptr;
        // Without an edit there is nothing to store on release, though the controls still move on
        // screen.
        undoPending_ = edit_ != nullptr;
    }
    if (onKnob) {
        pressed_ = KNOB;
        dragging_ = true;
        Report();
        dragBand_ = band;
        dragStart_ = p;
        // The drag is measured from this gain and the press point, not from the previous move, so
        // rounding does not add up along the way.
        dragStartGain_ = BandGain(band);
    } else if (onUp || onDown) {
        PressArrow(band, onUp);
    } else if (onFlat) {
        pressed_ = FLAT;
        flatPressed_ = true;
        repaint();
    }
    QWidget::mousePressEvent(event);
}

void CAncientEQView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    if (pressed_ == UP || pressed_ == DOWN) {
        (pressed_ == UP ? upPressed_ : downPressed_)[static_cast<std::size_t>(arrowBand_)] = false;
        repeat_.stop();
        repaint();
    } else if (pressed_ == FLAT) {
        // The flat button acts on release, and only if the pointer is still on it; sliding off
        // first cancels it.
        if (flatPressed_) {
            gains_.fill(0.0);
            Report();
            flatPressed_ = false;
        }
        repaint();
    }
    pressed_ = NONE;
    // One record covers the whole gesture, however many sends it made, because the edit was opened
    // at the press.
    if (undoPending_ && edit_) edit_->StoreUndo();
    undoPending_ = false;
    dragging_ = false;
}

void CAncientEQView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const bool inside = rect().contains(p);
    const int band = EQBandOfX(p.x());
    if (dragging_) {
        // Moves outside the view are skipped without ending the drag, which goes on when the
        // pointer returns.
        if (inside) {
            // Passes the band of the last handled move together with the present one, as a fast
            // drag can cross several bands between two events. dragBand_ moves on only afterwards,
            // so the next span starts where this one ended.
            EQApplyDrag(gains_, dragBand_, band, EQDragGain(dragStartGain_, dragStart_.y(), p.y()));
            update();
            Report();
            dragBand_ = band;
        }
    } else if (pressed_ == FLAT) {
        const bool on = EQ_VIEW_FLAT_BUTTON.Contains(p.x(), p.y());
        // Repaints only when the pointer crosses the button's edge, not on each move.
        if (on != flatPressed_) {
            flatPressed_ = on;
            repaint();
        }
    }
    if (inside && band != highlighted_) {
        highlighted_ = band;
        update();
    }
}

// Qt sends this in place of the second press, so mousePressEvent does not run and edit_ is still
// the one opened by the first click. undoPending_ was cleared by the first release, so the second
// stores nothing more.
void CAncientEQView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    const QPoint p = event->position().toPoint();
    const int band = EQBandOfX(p.x());
    const EQBandLayout l = EQBandRects(band, BandGain(band));
    if (l.knob.Contains(p.x(), p.y())) {
        SetBandGain(band, 0.0);
        Report();
        repaint();
    } else if (l.up.Contains(p.x(), p.y()) || l.down.Contains(p.x(), p.y())) {
        // A second press on the arrow; the snapshot of the first press stays the undo record.
        PressArrow(band, l.up.Contains(p.x(), p.y()));
    }
}

void CAncientEQView::Report() {
    if (!edit_) return;
    // A failed send is dropped (the device may have gone); the next change tries again.
    sender_.Post([this, edit = edit_, gains = gains_] { SendToDevice(*edit, gains); });
}

// Runs as a job of the sender and uses only its arguments, leaving the view's gains_ and edit_ to
// the GUI thread.
void CAncientEQView::SendToDevice(GraphicEQEdit& edit, const EQViewGains& gains) {
    edit.SendGains(gains);
}
