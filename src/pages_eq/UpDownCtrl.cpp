/*
 * Holds an integer position inside a range and moves it by one per arrow click, storing the
 * clamped value before Scrolled is emitted, so that a receiver already reads the new position.
 */
#include "pages_eq/UpDownCtrl.h"

#include <QToolButton>
#include <algorithm>

CUpDownCtrl::CUpDownCtrl(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CUpDownCtrl::SetRange(int minimum, int maximum) {
    // Swapped bounds are sorted first, because std::clamp needs a minimum that is not above the
    // maximum.
    minimum_ = std::min(minimum, maximum);
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
}

void CUpDownCtrl::SetPos(int position) { position_ = std::clamp(position, minimum_, maximum_); }

void CUpDownCtrl::Step(int direction) {
    SetPos(position_ + direction);
    emit Scrolled();
}

void CUpDownCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 21 gives 10 and 11.
    down_->setGeometry(0, half, width(), height() - half);
}
