#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

// A block toggle of the equaliser's block diagram: shows one of two faces named after its
// text, text + "U" while on and text + "D" while off, and a greyed face built from the off
// face while disabled. A left press flips the state and then emits Clicked; the host reads
// GetCheck. GUI thread only.
class CBitmapStatic : public QWidget {
    Q_OBJECT

  public:
    static constexpr int STATE_ON = 1;
    static constexpr int STATE_OFF = 2;

    // Looks a face up by resource name; a null image when there is none.
    using FaceSource = std::function<QImage(const QString& name)>;

    explicit CBitmapStatic(QWidget* parent = nullptr);

    // Where the faces come from: the program's own faces unless set before attaching.
    void SetFaceSource(FaceSource source) { faces_ = std::move(source); }

    // Takes the control id and the name (the placeholder's caption, "IDB_EQ"), loads the faces,
    // and when the off face exists builds the greyed face, takes the off face's size and
    // shows off. False, keeping no faces, when the off face is missing.
    bool SubclassWithBitmaps(int controlId, const QString& windowText);
    // Drops the faces held and loads both by name; false when the off face is missing, which
    // leaves none. A missing on face leaves the on state without a picture.
    bool LoadBitmaps();

    void SetCheck(bool on) { SetState(on ? STATE_ON : STATE_OFF); }
    bool GetCheck() const { return state_ == STATE_ON; }
    // Ignored when equal to the current state or 0; else shows the state's face.
    void SetState(int state);
    int GetState() const { return state_; }

    int ControlId() const { return controlId_; }
    QString WindowText() const { return text_; }
    // The face on screen now: null before attaching, or for the on state without an on face.
    QImage ShownFace() const;
    const QImage& DisabledFace() const { return disabled_; }

    QSize sizeHint() const override;

  signals:
    // A left press, after the state flipped.
    void Clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    FaceSource faces_;
    int controlId_ = 0;
    QString text_;
    int state_ = -1;  // before the first SetState, so that it always takes effect
    QImage off_;
    QImage on_;
    QImage disabled_;
};
