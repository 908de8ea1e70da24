#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

// The drawing frame the meters and bar indicators share. They keep their whole scale as an
// unlit and a lit image; a change of value only recomposes a third image from those two,
// which every paint copies to the screen, so that the frequent live updates stay cheap. The
// first paint makes the images when the host has not; a resize makes them again. GUI thread
// only.
class ComposedMeter : public QWidget {
    Q_OBJECT

  protected:
    explicit ComposedMeter(QWidget* parent);

    // Recomposes the image shown from the scale images at the current values.
    virtual void DrawBar(QPainter& composed) = 0;
    // Draws the unlit and lit scale images; does nothing before they exist.
    virtual void DrawScale() = 0;

    bool HasBuffers() const { return !composed_.isNull(); }
    // The images at the current size, scale not yet drawn.
    void MakeImages();
    // The images at the current size with the scale drawn, to be recomposed at the next paint.
    void RebuildImages();

    // Composes `first` before `split` and `second` from it on: columns for Qt::Horizontal,
    // rows for Qt::Vertical.
    void DrawSplit(QPainter& painter, Qt::Orientation orientation, int split, const QImage& first,
                   const QImage& second) const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QImage composed_;
    QImage unlit_;
    QImage lit_;
    bool recompose_ = true;
};
