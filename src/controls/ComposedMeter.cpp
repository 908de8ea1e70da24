/*
 * Paints a meter in two stages: DrawScale fills the unlit and lit images, and DrawBar later mixes
 * them into the composed image that goes to the screen. RebuildImages sets recompose_ and
 * paintEvent clears it after DrawBar, so a repaint without a change only copies.
 */
#include "controls/ComposedMeter.h"

#include <QPainter>
#include <QResizeEvent>

ComposedMeter::ComposedMeter(QWidget* parent) : QWidget(parent) {
    // Every paint covers the whole client area from the composed image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ComposedMeter::MakeImages() {
    // A widget without width or height still gets 1 x 1 images; a null image could not be painted
    // on and would keep HasBuffers false.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    composed_ = QImage(size, QImage::Format_RGB32);
    unlit_ = QImage(size, QImage::Format_RGB32);
    lit_ = QImage(size, QImage::Format_RGB32);
}

void ComposedMeter::RebuildImages() {
    MakeImages();
    DrawScale();
    recompose_ = true;
}

void ComposedMeter::DrawSplit(QPainter& painter, Qt::Orientation orientation, int split,
                              const QImage& first, const QImage& second) const {
    const int width = composed_.width();
    const int height = composed_.height();
    if (orientation == Qt::Horizontal) {
        // With width 100 and split 30, columns 0 to 29 come from the first image and 30 to 99 from
        // the second.
        painter.drawImage(QRect(0, 0, split, height), first, QRect(0, 0, split, height));
        painter.drawImage(QRect(split, 0, width - split, height), second,
                          QRect(split, 0, width - split, height));
    } else {
        painter.drawImage(QRect(0, 0, width, split), first, QRect(0, 0, width, split));
        painter.drawImage(QRect(0, split, width, height - split), second,
                          QRect(0, split, width, height - split));
    }
}

void ComposedMeter::paintEvent(QPaintEvent*) {
    if (!HasBuffers()) RebuildImages();
    if (recompose_) {
        QPainter composed(&composed_);
        DrawBar(composed);
        recompose_ = false;
    }
    QPainter screen(this);
    screen.drawImage(0, 0, composed_);
}

void ComposedMeter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (HasBuffers() && composed_.size() != event->size()) {
        RebuildImages();
        update();
    }
}
