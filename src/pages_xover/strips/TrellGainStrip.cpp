/*
 * Builds one channel's gain strip: fader, level meter, polarity and mute buttons, with etched
 * bands and labels painted behind them. SetChannel pushes a channel's values into the controls.
 * User changes travel the other way: the strip updates its own copy, then sends its parent a
 * message carrying the channel number, so one parent can serve several strips.
 */
#include "pages_xover/strips/TrellGainStrip.h"

#include <QPainter>
#include <array>

#include "app/RectEdges.h"
#include "controls/ControlMessages.h"
#include "controls/LcdFader.h"
#include "controls/StateButton.h"
#include "controls/SystemColors.h"
#include "controls/TrellGainMeter.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellPageMessages.h"
#include "pages_xover/strips/TrellStripPaint.h"
#include "platform/qt/ParentMessage.h"

namespace {
// Neighbouring bands overlap by two pixels, as 0-50 and 48-430 do, so moving one edge means moving
// its partner.
constexpr std::array<StripBand, 5> BANDS = {
    {{0, 50}, {48, 430}, {428, 457}, {455, 485}, {483, 514}}};

// Channels count the input slots first and the outputs after them, so channel inputSlots is the
// first output. A number outside the slots gives an empty label.
QString ChannelLabel(int channel) {
    if (channel < 0 || channel >= TRELL_SLOTS.Slots()) return {};
    if (channel < TRELL_SLOTS.inputSlots)
        return QString::fromLatin1(TRELL_INPUT_LETTERS[static_cast<std::size_t>(channel)]);
    return QString::fromLatin1(
        TRELL_OUTPUT_NUMBERS[static_cast<std::size_t>(channel - TRELL_SLOTS.inputSlots)]);
}
}  // namespace

CTrellGainStrip::CTrellGainStrip(int width, int height, QWidget* parent)
    : MessageWindow<CTrellMuteStrip>(width, height, parent) {
    fader_ = new CLcdFader(this);
    fader_->setGeometry(RectFromEdges(45, 50, width - 2, 426));
    meter_ = new CTrellGainMeter(this);
    meter_->setGeometry(RectFromEdges(5, 92, 43, 414));
    meter_->SetRange(-80, 0);
    meter_->CreateBuffers();
    polarity_ = new CStateButton(QStringLiteral("+"), this);
    polarity_->setGeometry(RectFromEdges(59, 434, width - 8, 450));
    polarity_->setFocusPolicy(Qt::NoFocus);
    connect(polarity_, &QPushButton::clicked, this, [this] { OnPolarityClicked(); });
    AddMuteButton(461, 479);
}

void CTrellGainStrip::SetChannel(int channel, const QString& name, bool inverted, bool muted,
                                 short gain, const QFont* font, ColorRef linkColour) {
    ShowChannel(channel, name, muted, font, linkColour);
    inverted_ = inverted;
    gain_ = gain;
    polarity_->SetFirstColor(TrellChannelColor(channel));
    // The gain is held in tenths and the fader takes whole units: -125 is shown as -12.5.
    fader_->SetValue(gain_ * 0.1);
    ShowPolarity();
    update();
}

void CTrellGainStrip::SetLevel(double bar, double peak, bool clip) {
    meter_->SetLevel(bar, peak, clip ? 1 : 0);
}

// The arguments are locks, so they are inverted: true disables the control.
void CTrellGainStrip::EnableControls(bool polarityLocked, bool muteLocked, bool gainLocked) {
    polarity_->setEnabled(!polarityLocked);
    SetMuteEnabled(!muteLocked);
    fader_->setEnabled(!gainLocked);
}

void CTrellGainStrip::ShowPolarity() {
    polarity_->setText(inverted_ ? QStringLiteral("-") : QStringLiteral("+"));
    polarity_->SetState(inverted_ ? 1 : 0);
    polarity_->update();
}

// The button shows the new state at once, without waiting for the parent, which receives 1 for
// inverted and 0 for normal.
void CTrellGainStrip::OnPolarityClicked() {
    inverted_ = !inverted_;
    ShowPolarity();
    SendToParent(*this, UWM_STRIP_POLARITY_TOGGLED, static_cast<WParam>(GetChannel()),
                 inverted_ ? 1 : 0);
}

LResult CTrellGainStrip::OnMessage(const PostedMessage& message) {
    // The fader's message is sent on under the same id, but with the strip's channel as wParam;
    // the value in lParam passes unchanged. The strip's own copy is narrowed to a short, so gains
    // have to fit one.
    if (message.message == UWM_FADER_CHANGED) {
        gain_ = static_cast<short>(message.lParam);
        return SendToParent(*this, UWM_FADER_CHANGED, static_cast<WParam>(GetChannel()),
                            message.lParam);
    }
    return 0;
}

void CTrellGainStrip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPalette& colours = palette();
    DrawEtchedBands(painter, width(), BANDS, colours);
    DrawLabels(painter, ChannelLabel(GetChannel()), 489);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(RectFromEdges(4, 434, 56, 450), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Polarity"));
}
