#include "controls/TrellBarIndicator.h"

#include <QPainter>
#include <QResizeEvent>

#include "controls/MeterLayout.h"

namespace {
constexpr ColorRef DARK_RED = 0x000080;
constexpr ColorRef RED = 0x0000FF;
}  // namespace

CTrellBarIndicator::CTrellBarIndicator(QWidget* parent)
    : QWidget(parent), zones_{{{DARK_RED, RED}, {DARK_RED, RED}, {DARK_RED, RED}}} {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTrellBarIndicator::CreateBuffers() {
    const QSize size = this->size().expandedTo(QSize(1, 1));
    composed_ = QImage(size, QImage::Format_RGB32);
    unlit_ = QImage(size, QImage::Format_RGB32);
    lit_ = QImage(size, QImage::Format_RGB32);
    DrawScale();
    recompose_ = true;
}

void CTrellBarIndicator::SetValue(double v) {
    const double shown = ClampBarValue(low_, high_, v);
    if (shown == value_) return;
    value_ = shown;
    recompose_ = true;
    update();
}

void CTrellBarIndicator::SetRange(double low, double high) {
    low_ = low;
    high_ = high;
    DrawScale();
    recompose_ = true;
    update();
}

const CTrellBarIndicator::ZoneColors& CTrellBarIndicator::ZoneColorsOf(double v) const {
    return zones_[v < 9 ? 0 : v < 15 ? 1 : 2];
}

void CTrellBarIndicator::DrawScale() {
    if (!HasBuffers()) return;
    const BarIndicatorLayout layout(PixelRect::FromQRect(rect()), low_, high_, Law());
    QPainter unlit(&unlit_);
    QPainter lit(&lit_);
    unlit.fillRect(unlit_.rect(), Qt::black);
    lit.fillRect(lit_.rect(), Qt::black);
    int index = 0;
    for (const double v : SegmentValues(low_, high_, Law())) {
        const QRect segment = layout.Segment(index++).ToQRect();
        unlit.fillRect(segment, ToQColor(ZoneColorsOf(v).unlit));
        lit.fillRect(segment, ToQColor(ZoneColorsOf(v).lit));
    }
}

void CTrellBarIndicator::DrawBar(QPainter& painter) {
    const BarIndicatorLayout layout(PixelRect::FromQRect(rect()), low_, high_, Law());
    const int split = layout.SplitX(value_);
    const int width = composed_.width();
    const int height = composed_.height();
    painter.drawImage(QRect(0, 0, split, height), unlit_, QRect(0, 0, split, height));
    painter.drawImage(QRect(split, 0, width - split, height), lit_,
                      QRect(split, 0, width - split, height));
}

void CTrellBarIndicator::paintEvent(QPaintEvent*) {
    if (!HasBuffers()) CreateBuffers();
    if (recompose_) {
        QPainter composed(&composed_);
        DrawBar(composed);
        recompose_ = false;
    }
    QPainter screen(this);
    screen.drawImage(0, 0, composed_);
}

void CTrellBarIndicator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (HasBuffers() && composed_.size() != event->size()) {
        CreateBuffers();
        update();
    }
}
