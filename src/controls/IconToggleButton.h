#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

// A lock toggle of the preset-owner dialog and the lock strips: one of two 16 x 16 icons on
// the button face. A left press flips the state, repaints and then emits Clicked. GUI thread
// only.
class CIconToggleButton : public QWidget {
    Q_OBJECT

  public:
    // Looks an icon up by resource id; a null image when there is none.
    using IconSource = std::function<QImage(int id)>;

    explicit CIconToggleButton(QWidget* parent = nullptr);

    void SetIconSource(IconSource source) { icons_ = std::move(source); }
    // Takes the control id and loads the icons. False when either icon is missing.
    bool SubclassWithIcons(int controlId, int iconWhileSet, int iconOtherwise);
    bool LoadIcons(int iconWhileSet, int iconOtherwise);

    int GetState() const { return state_; }
    void SetState(int state);
    int ControlId() const { return controlId_; }

    QSize sizeHint() const override { return {16, 16}; }

  signals:
    // A left press, after the state flipped.
    void Clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    IconSource icons_;
    int controlId_ = 0;
    int state_ = 0;
    QImage iconSet_;
    QImage iconOther_;
};
