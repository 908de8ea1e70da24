/*
 * Shows one of two icons by an integer state, where 0 picks the second and any other value the
 * first. LoadIcons fetches both through the icon source, so a source set later takes effect at the
 * next load.
 */
#include "controls/IconToggleButton.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/ControlFaces.h"
#include "controls/SystemColors.h"

CIconToggleButton::CIconToggleButton(QWidget* parent) : QWidget(parent), icons_(IconFace) {}

bool CIconToggleButton::SubclassWithIcons(int controlId, int iconWhileSet, int iconOtherwise) {
    controlId_ = controlId;
    return LoadIcons(iconWhileSet, iconOtherwise);
}

// When one icon is missing the result is false, yet the other is still kept and drawn.
bool CIconToggleButton::LoadIcons(int iconWhileSet, int iconOtherwise) {
    const auto load = [this](int id) {
        QImage icon = icons_ ? icons_(id) : QImage();
        if (!icon.isNull() && icon.size() != QSize(16, 16)) {
            icon = icon.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return icon;
    };
    iconSet_ = load(iconWhileSet);
    iconOther_ = load(iconOtherwise);
    return !iconSet_.isNull() && !iconOther_.isNull();
}

void CIconToggleButton::SetState(int state) {
    state_ = state;
    update();
}

// Qt's default double-click handler calls this method, so two quick clicks flip the state twice.
void CIconToggleButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    SetState(state_ != 0 ? 0 : 1);
    emit Clicked();
}

void CIconToggleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), GetSystemColor(SystemColor::ButtonFace, palette()));
    const QImage& icon = state_ != 0 ? iconSet_ : iconOther_;
    if (!icon.isNull()) painter.drawImage(0, 0, icon);
}
