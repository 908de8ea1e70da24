/*
 * Draws one channel's strip and reports what the user does on it to the parent window. SetChannel,
 * SetLevel and SetMute bring values in from the page and send nothing back; clicks and fader moves
 * first update the strip's own copy and then go to the parent with the channel number. That
 * number, set by SetChannel, is what lets the parent tell its strips apart. Painting uses the
 * stored name and link colour, while the child controls draw themselves.
 */
#include "pages_xover/TrellGainStrip.h"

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
#include "pages_xover/TrellStripPaint.h"
#include "platform/qt/ParentMessage.h"

namespace {
// Each band starts two pixels above the end of the one before, so neighbouring bands overlap at
// their edges.
constexpr std::array<StripBand, 5> BANDS = {
    {{0, 50}, {48, 430}, {428, 457}, {455, 485}, {483, 514}}};
constexpr int LABEL_INSET = 6;

QString ChannelLabel(int channel) {
    // A channel outside the family's slots gets an empty label instead of reading past the tables;
    // with four inputs, channel 5 takes entry 1 of the output numbers.
    if (channel < 0 || channel >= TRELL_SLOTS.Slots()) return {};
    if (channel < TRELL_SLOTS.inputSlots)
        return QString::fromLatin1(TRELL_INPUT_LETTERS[static_cast<std::size_t>(channel)]);
    return QString::fromLatin1(
        TRELL_OUTPUT_NUMBERS[static_cast<std::size_t>(channel - TRELL_SLOTS.inputSlots)]);
}
}  // namespace

CTrellGainStrip::CTrellGainStrip(int width, int height, QWidget* parent)
    : MessageWindow<QWidget>(parent) {
    resize(width, height);
    fader_ = new CLcdFader(this);
    fader_->setGeometry(RectFromEdges(45, 50, width - 2, 426));
    meter_ = new CTrellGainMeter(this);
    meter_->setGeometry(RectFromEdges(5, 92, 43, 414));
    meter_->SetRange(-80, 0);
    meter_->CreateBuffers();
    polarity_ = new CStateButton(QStringLiteral("+"), this);
    polarity_->setGeometry(RectFromEdges(59, 434, width - 8, 450));
    // Neither button takes the keyboard focus, so a click on one leaves it where it was.
    polarity_->setFocusPolicy(Qt::NoFocus);
    connect(polarity_, &QPushButton::clicked, this, [this] { OnPolarityClicked(); });
    mute_ = new CStateButton(QStringLiteral("MUTE"), this);
    mute_->setGeometry(RectFromEdges(14, 461, width - 14, 479));
    mute_->setFocusPolicy(Qt::NoFocus);
    mute_->SetFirstColor(MUTE_RED);
    connect(mute_, &QPushButton::clicked, this, [this] { OnMuteClicked(); });
}

void CTrellGainStrip::SetChannel(int channel, const QString& name, bool inverted, bool muted,
                                 short gain, const QFont* font, ColorRef linkColour) {
    channel_ = channel;
    name_ = name;
    inverted_ = inverted;
    muted_ = muted;
    gain_ = gain;
    font_ = font;
    linkColour_ = linkColour;
    // A null font keeps the one the widget already has.
    if (font_ != nullptr) setFont(*font_);
    // Polarity takes the channel's own colour, not the link group's, which marks the label boxes
    // only.
    polarity_->SetFirstColor(TrellChannelColor(channel_));
    mute_->SetState(muted_ ? 1 : 0);
    mute_->update();
    // The gain is held in tenths and the fader takes whole units: -125 shows as -12.5.
    fader_->SetValue(gain_ * 0.1);
    ShowPolarity();
    update();
}

void CTrellGainStrip::SetLevel(double bar, double peak, bool clip) {
    meter_->SetLevel(bar, peak, clip ? 1 : 0);
}

void CTrellGainStrip::SetMute(bool muted) {
    // An unchanged state costs no repaint, as when the page passes back the mute that a click here
    // has just set.
    if (muted == muted_) return;
    muted_ = muted;
    mute_->SetState(muted_ ? 1 : 0);
    mute_->update();
}

void CTrellGainStrip::EnableControls(bool polarityLocked, bool muteLocked, bool gainLocked) {
    polarity_->setEnabled(!polarityLocked);
    mute_->setEnabled(!muteLocked);
    fader_->setEnabled(!gainLocked);
}

void CTrellGainStrip::ShowPolarity() {
    polarity_->setText(inverted_ ? QStringLiteral("-") : QStringLiteral("+"));
    polarity_->SetState(inverted_ ? 1 : 0);
    polarity_->update();
}

void CTrellGainStrip::OnMuteClicked() {
    muted_ = !muted_;
    mute_->SetState(muted_ ? 1 : 0);
    mute_->update();
    // Sent after the flip, so lParam carries the new state: 1 for muted, 0 for not.
    SendToParent(*this, UWM_STRIP_MUTE_TOGGLED, static_cast<WParam>(channel_), muted_ ? 1 : 0);
}

void CTrellGainStrip::OnPolarityClicked() {
    inverted_ = !inverted_;
    ShowPolarity();
    SendToParent(*this, UWM_STRIP_POLARITY_TOGGLED, static_cast<WParam>(channel_),
                 inverted_ ? 1 : 0);
}

LResult CTrellGainStrip::OnMessage(const PostedMessage& message) {
    if (message.message == UWM_FADER_CHANGED) {
        // The fader reports to this strip, its parent. The value is kept in tenths and passed on
        // with the channel in wParam, and the parent's answer goes back to the fader.
        gain_ = static_cast<short>(message.lParam);
        return SendToParent(*this, UWM_FADER_CHANGED, static_cast<WParam>(channel_),
                            message.lParam);
    }
    return 0;
}

void CTrellGainStrip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPalette& colours = palette();
    DrawEtchedBands(painter, width(), BANDS, colours);
    const QString label = ChannelLabel(channel_);
    const int right = width() - LABEL_INSET;
    DrawStripLabelBox(painter, RectFromEdges(LABEL_INSET, 5, right, 22), ToQColor(linkColour_),
                      label, colours);
    DrawStripLabelBox(painter, RectFromEdges(LABEL_INSET, 27, right, 44),
                      GetSystemColor(SystemColor::ButtonFace, colours), name_, colours);
    // The label is repeated at the foot of the strip in the same link colour; the box with the
    // name stays in the button face colour.
    DrawStripLabelBox(painter, RectFromEdges(LABEL_INSET, 489, right, 506), ToQColor(linkColour_),
                      label, colours);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(RectFromEdges(4, 434, 56, 450), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Polarity"));
}
