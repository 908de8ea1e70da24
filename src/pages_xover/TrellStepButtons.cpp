/*
 * Turns clicks on two stacked arrow buttons into calls of one callback with +1 or -1.
 */
#include "pages_xover/TrellStepButtons.h"

#include <QToolButton>

CTrellStepButtons::CTrellStepButtons(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        button->setFocusPolicy(Qt::NoFocus);
        // Holding a button down repeats its clicked signal, so the value keeps stepping; NoFocus
        // above leaves the keyboard focus in the edit meanwhile.
        button->setAutoRepeat(true);
    }
    connect(up_, &QToolButton::clicked, this, [this] {
        if (onStep_) onStep_(1);
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        if (onStep_) onStep_(-1);
    });
}

void CTrellStepButtons::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // Takes the remainder, so an odd height leaves no gap: 21 pixels split into 10 and 11.
    down_->setGeometry(0, half, width(), height() - half);
}
