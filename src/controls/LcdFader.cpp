/*
 * Fits the shared fader to the LCD scale and reports user changes to the parent in tenths of a dB.
 * SetValue rounds before it stores, and both its test for a change and the message rely on that.
 */
#include "controls/LcdFader.h"

#include <QPainter>

#include "controls/ControlMessages.h"
#include "platform/qt/ParentMessage.h"

namespace {
constexpr int FACE = 289;
// These sizes must match the images FaderFace draws: the layout is built from them, the painting
// uses the images.
constexpr int FACE_WIDTH = 23;
constexpr int FACE_HEIGHT = 348;
constexpr int KNOB_WIDTH = 23;
constexpr int KNOB_HEIGHT = 21;
}  // namespace

CLcdFader::CLcdFader(QWidget* parent)
    : CFaderBase(parent, FACE, -80.0, 15.0,
                 LcdFaderLayout(FACE_WIDTH, FACE_HEIGHT, KNOB_WIDTH, KNOB_HEIGHT)) {}

void CLcdFader::SetValue(double v) {
    const double rounded = RoundToTenth(v);
    if (rounded == value_) return;
    value_ = rounded;
    repaint();
}

void CLcdFader::NotifyParent() {
    // Exact: a value rounded to a tenth times ten is that whole number of tenths.
    const auto tenths = static_cast<LParam>(value_ * 10);
    SendToParent(*this, UWM_FADER_CHANGED, 0, tenths);
}

// Works on rows so that the knob keeps its offset to the cursor: start row 58, pressed at 60 and
// now at 68 gives row 66, which is -1 dB.
double CLcdFader::DragValue(QPoint press, QPoint now) const {
    return YToValue(knobStartRow_ - press.y() + now.y());
}

void CLcdFader::DrawReadout(QPainter& painter, const FaderReadout& readout) {
    const PixelRect& r = Layout().readout;
    const int line = Qt::AlignVCenter | Qt::TextSingleLine;
    painter.drawText(PixelRect{r.left + 2, r.top, r.left + 15, r.bottom}.ToQRect(),
                     Qt::AlignRight | line, QString::number(readout.integerPart));
    painter.drawText(PixelRect{r.left + 15, r.top, r.left + 18, r.bottom}.ToQRect(),
                     Qt::AlignLeft | line, QStringLiteral("."));
    painter.drawText(PixelRect{r.left + 18, r.top, r.right, r.bottom}.ToQRect(),
                     Qt::AlignLeft | line, QString::number(readout.tenths));
}
