/*
 * Keeps the channel, name, link colour and mute state that derived strips share, and paints their
 * labels. Changes from the page arrive through ShowChannel and SetMute and send nothing back; only
 * a click on the button notifies the parent.
 */
#include "pages_xover/strips/TrellMuteStrip.h"

#include <QPainter>

#include "app/RectEdges.h"
#include "controls/StateButton.h"
#include "controls/SystemColors.h"
#include "pages_xover/TrellPageMessages.h"
#include "pages_xover/strips/TrellStripPaint.h"
#include "platform/qt/ParentMessage.h"

namespace {
constexpr int LABEL_INSET = 6;
constexpr int LABEL_HEIGHT = 17;
}  // namespace

CTrellMuteStrip::CTrellMuteStrip(int width, int height, QWidget* parent) : QWidget(parent) {
    resize(width, height);
}

// Has to run before ShowChannel, SetMute or SetMuteEnabled, since those use mute_ directly and it
// is null until then.
void CTrellMuteStrip::AddMuteButton(int top, int bottom) {
    mute_ = new CStateButton(QStringLiteral("MUTE"), this);
    mute_->setGeometry(RectFromEdges(14, top, width() - 14, bottom));
    mute_->setFocusPolicy(Qt::NoFocus);
    mute_->SetFirstColor(MUTE_RED);
    connect(mute_, &QPushButton::clicked, this, [this] { OnMuteClicked(); });
}

void CTrellMuteStrip::ShowChannel(int channel, const QString& name, bool muted, const QFont* font,
                                  ColorRef linkColour) {
    channel_ = channel;
    name_ = name;
    muted_ = muted;
    linkColour_ = linkColour;
    // A null font leaves the present one in place.
    if (font != nullptr) setFont(*font);
    ShowMuteState();
}

void CTrellMuteStrip::SetMute(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    ShowMuteState();
}

void CTrellMuteStrip::SetMuteEnabled(bool enabled) { mute_->setEnabled(enabled); }

void CTrellMuteStrip::ShowMuteState() {
    mute_->SetState(muted_ ? 1 : 0);
    mute_->update();
}

void CTrellMuteStrip::OnMuteClicked() {
    muted_ = !muted_;
    ShowMuteState();
    // The strip has already flipped its own state, so lParam carries the new value and the page
    // need not toggle anything.
    SendToParent(*this, UWM_STRIP_MUTE_TOGGLED, static_cast<WParam>(channel_), muted_ ? 1 : 0);
}

// Each box is 17 pixels high: a bottomTop of 558 puts the lower label at 558 to 575. The caller
// chooses it to suit the strip's height.
void CTrellMuteStrip::DrawLabels(QPainter& painter, const QString& label, int bottomTop) const {
    const QPalette& colours = palette();
    const int right = width() - LABEL_INSET;
    DrawStripLabelBox(painter, RectFromEdges(LABEL_INSET, 5, right, 5 + LABEL_HEIGHT),
                      ToQColor(linkColour_), label, colours);
    DrawStripLabelBox(painter, RectFromEdges(LABEL_INSET, 27, right, 27 + LABEL_HEIGHT),
                      GetSystemColor(SystemColor::ButtonFace, colours), name_, colours);
    DrawStripLabelBox(painter,
                      RectFromEdges(LABEL_INSET, bottomTop, right, bottomTop + LABEL_HEIGHT),
                      ToQColor(linkColour_), label, colours);
}
