#include "controls/GainSlider.h"

#include <QPainter>

namespace {
constexpr int FACE = 245;
constexpr int FACE_WIDTH = 23;
constexpr int FACE_HEIGHT = 177;
constexpr int KNOB_WIDTH = 23;
constexpr int KNOB_HEIGHT = 21;
}  // namespace

CGainSlider::CGainSlider(QWidget* parent)
    : CFaderBase(parent, FACE, -80.0, 10.0,
                 GainSliderLayout(FACE_WIDTH, FACE_HEIGHT, KNOB_WIDTH, KNOB_HEIGHT)) {}

CGainSlider::~CGainSlider() {
    // Unbounded: the thread may be inside a send, which reaches the link and the edit.
    sender_.Stop();
}

void CGainSlider::Initialize(std::shared_ptr<GainLink> link) {
    if (sender_.IsRunning()) return;
    link_ = std::move(link);
    const std::optional<double> gain = link_ ? link_->ReadGain() : std::nullopt;
    value_ = RoundToTenth(gain.value_or(0.0));
    update();
    sender_.Start();
}

void CGainSlider::SetValue(double v) {
    value_ = RoundToTenth(v);
    repaint();
}

long CGainSlider::OnGainChanged() {
    if (!link_ || IsBusy()) return 0;
    if (const std::optional<double> gain = link_->ReadGain()) SetValue(*gain);
    return 0;
}

bool CGainSlider::IsBusy() const { return sender_.IsBusy(); }

double CGainSlider::DragValue(QPoint press, QPoint now) const {
    return GainSliderDragValue(dragStartValue_, press.y(), now.y());
}

void CGainSlider::OnPartPressed() {
    dragStartValue_ = value_;
    // The device active now is the one this press edits, whatever is made active later.
    edit_ = link_ ? link_->BeginEdit() : nullptr;
    undoPending_ = edit_ != nullptr;
    if (pressedPart_ == KNOB) Report();
}

void CGainSlider::OnPartReleased() {
    if (undoPending_ && edit_) edit_->StoreUndo();
    undoPending_ = false;
}

void CGainSlider::Report() {
    if (!edit_) return;
    // A failed send is dropped (the device may have gone); the next change tries again.
    sender_.Post([edit = edit_, value = value_] { edit->SendGain(value); });
}

void CGainSlider::DrawReadout(QPainter& painter, const FaderReadout& readout) {
    const PixelRect& f = Layout().face;
    const int line = Qt::AlignBottom | Qt::TextSingleLine;
    painter.drawText(PixelRect{f.left + 2, f.bottom + 2, f.left + 15, f.bottom + 12}.ToQRect(),
                     Qt::AlignRight | line, QString::number(readout.integerPart));
    painter.drawText(PixelRect{f.left + 15, f.bottom + 2, f.right, f.bottom + 12}.ToQRect(),
                     Qt::AlignLeft | line, QStringLiteral("."));
    painter.drawText(PixelRect{f.left + 18, f.bottom + 2, f.right, f.bottom + 12}.ToQRect(),
                     Qt::AlignLeft | line, QString::number(readout.tenths));
}
