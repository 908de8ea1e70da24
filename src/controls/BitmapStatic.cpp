/*
 * Loads a toggle's pictures once, when it is attached, and from then on only picks one of them by
 * state and enabled flag. Mouse presses, SetCheck and direct calls all meet in SetState, which
 * schedules a repaint; paintEvent then draws whatever ShownFace picks. Size and size hint follow
 * the off face, so SubclassWithBitmaps must succeed before there is anything to show.
 */
#include "controls/BitmapStatic.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/ControlFaces.h"
#include "controls/SystemColors.h"

CBitmapStatic::CBitmapStatic(QWidget* parent) : QWidget(parent), faces_(BitmapFace) {}

bool CBitmapStatic::SubclassWithBitmaps(int controlId, const QString& windowText) {
    controlId_ = controlId;
    text_ = windowText;
    if (!LoadBitmaps()) return false;
    const QPalette& colors = palette();
    // LoadBitmaps clears the greyed face, so it is built after the load, in the palette's colours
    // of this moment.
    disabled_ = BuildDisabledFace(off_, GetSystemColor(SystemColor::ButtonFace, colors),
                                  GetSystemColor(SystemColor::ButtonHighlight, colors),
                                  GetSystemColor(SystemColor::ButtonShadow, colors));
    resize(off_.size());
    SetState(STATE_OFF);
    return true;
}

bool CBitmapStatic::LoadBitmaps() {
    off_ = QImage();
    on_ = QImage();
    disabled_ = QImage();
    if (!faces_) return false;
    QImage off = faces_(text_ + QLatin1Char('D'));
    if (off.isNull()) return false;
    off_ = std::move(off);
    on_ = faces_(text_ + QLatin1Char('U'));
    return true;
}

void CBitmapStatic::SetState(int state) {
    if (state == state_ || state == 0) return;
    state_ = state;
    update();
}

QImage CBitmapStatic::ShownFace() const {
    // Any other state, such as the initial -1, is held but has no picture, not even the greyed
    // one.
    if (state_ != STATE_ON && state_ != STATE_OFF) return {};
    if (!isEnabled()) return disabled_;
    return state_ == STATE_ON ? on_ : off_;
}

QSize CBitmapStatic::sizeHint() const { return off_.isNull() ? QWidget::sizeHint() : off_.size(); }

void CBitmapStatic::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Every state but on turns on, so a press at the initial -1 gives on as well.
    SetCheck(state_ != STATE_ON);
    emit Clicked();
}

void CBitmapStatic::paintEvent(QPaintEvent*) {
    const QImage face = ShownFace();
    if (face.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, face);
}

void CBitmapStatic::changeEvent(QEvent* event) {
    // Enabling shows the face of the state held again, disabling the greyed face.
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}
