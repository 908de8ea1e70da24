/*
 * Shows one output's limiter settings and meters, and turns edits into a new LimiterRecord for the
 * page. SetChannel loads a record into the boxes; a user's edit goes the other way, through
 * BuildRecord, which rebuilds record_ from all the boxes before the parent is told. The threshold
 * in record_ is also the reference of the level meter, so SetChannel has to come before levels
 * mean anything. The release box depends on both the lock and the automatic release, and
 * ShowReleaseEnabled combines the two.
 */
#include "pages_xover/strips/TrellLimiterStrip.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <array>

#include "app/RectEdges.h"
#include "controls/SpinValueCtrl.h"
#include "controls/StateButton.h"
#include "controls/SystemColors.h"
#include "controls/TrellRelMeter.h"
#include "controls/TrellScaledBarIndicator.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellPageMessages.h"
#include "pages_xover/strips/TrellStripPaint.h"
#include "platform/qt/ParentMessage.h"

namespace {
// Each band starts two pixels above the end of the one before, as 48 against 50, so that
// neighbouring frames overlap at their borders.
constexpr std::array<StripBand, 6> BANDS = {
    {{0, 50}, {48, 397}, {395, 502}, {500, 527}, {525, 555}, {553, 584}}};
constexpr ColorRef CLIP_LIT = 0x0000FF;
constexpr ColorRef CLIP_DARK = 0x000080;
constexpr ColorRef OV_LIT = 0x0080FF;
constexpr ColorRef OV_DARK = 0x004080;
// Encloses the overshoot lamp, which lies at x 64 to 76 and y 58 to 69, so filling it wipes the
// lamp out.
constexpr QRect OV_AREA = RectFromEdges(64, 53, 117, 70);

QString OutputLabel(int channel) {
    // Outputs follow the inputs in the channel numbering, so the first output gives j = 0. An
    // input, or the -1 a strip holds before SetChannel, gives a negative j and an empty label, so
    // painting early is harmless.
    const int j = channel - TRELL_SLOTS.inputSlots;
    if (j < 0 || j >= TRELL_SLOTS.outputSlots) return {};
    return QString::fromLatin1(TRELL_OUTPUT_NUMBERS[static_cast<std::size_t>(j)]);
}

void DrawLamp(QPainter& painter, const QRect& lamp, ColorRef fill) {
    painter.fillRect(lamp, ToQColor(fill));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the outline
    // is reduced to stay on the filled area.
    painter.drawRect(lamp.adjusted(0, 0, -1, -1));
}
}  // namespace

CTrellLimiterStrip::CTrellLimiterStrip(int width, int height, QWidget* parent)
    : CTrellMuteStrip(width, height, parent) {
    meter_ = new CTrellRelMeter(this);
    meter_->setGeometry(RectFromEdges(5, 76, 43, 390));
    meter_->SetRange(-30, 15);
    meter_->CreateBuffers();
    bar_ = new CTrellScaledBarIndicator(this);
    bar_->setGeometry(RectFromEdges(52, 76, 90, 390));
    ovBox_ = AddBox(OV_ID, 400, "ov", "dBr");
    ovBox_->SetRange(0, 15, 0.1, 15);
    thresholdBox_ = AddBox(THRESHOLD_ID, 425, "th", "dBU");
    thresholdBox_->SetRange(-30, 22, 0.1, 22);
    attackBox_ = AddBox(ATTACK_ID, 450, "att", "ms");
    attackBox_->SetRange(0, 99.95, 0.05, 0);
    attackBox_->SetFormat("%.02f");
    releaseBox_ = AddBox(RELEASE_ID, 475, "rel", "ms");
    releaseBox_->SetRange(5, 20000, 1, 5);
    releaseBox_->SetFormat("%.0f");
    autoRelease_ = new QCheckBox(QStringLiteral("auto release"), this);
    autoRelease_->setGeometry(RectFromEdges(6, 504, width - 4, 524));
    autoRelease_->setFocusPolicy(Qt::NoFocus);
    // QCheckBox emits clicked for the user's clicks but not for setChecked, so SetChannel can set
    // the box without sending a change back to the page.
    connect(autoRelease_, &QCheckBox::clicked, this, [this] { OnAutoReleaseClicked(); });
    AddMuteButton(530, 550);
}

CSpinValueCtrl* CTrellLimiterStrip::AddBox(int id, int top, const char* label, const char* unit) {
    auto* left = new QLabel(QString::fromLatin1(label), this);
    left->setGeometry(RectFromEdges(4, top, 22, top + 20));
    auto* right = new QLabel(QString::fromLatin1(unit), this);
    right->setGeometry(RectFromEdges(74, top, width() - 2, top + 20));
    auto* box = new CSpinValueCtrl(this);
    box->setGeometry(RectFromEdges(22, top, 72, top + 22));
    box->SetControlId(id);
    // The handler needs no id, because an edit in any box rebuilds the whole record.
    connect(box, &CSpinValueCtrl::Command, this, [this](int) { OnBoxCommand(); });
    return box;
}

void CTrellLimiterStrip::SetChannel(int channel, const QString& name, bool muted,
                                    const LimiterRecord& record, const QFont* font,
                                    ColorRef linkColour) {
    ShowChannel(channel, name, muted, font, linkColour);
    record_ = record;
    // Has to be set before ShowReleaseEnabled, which reads it.
    automatic_ = record.automatic;
    ovBox_->SetValue(record_.range);
    thresholdBox_->SetValue(ThresholdToDbu(record_.threshold));
    attackBox_->SetValue(record_.attack);
    releaseBox_->SetValue(record_.release);
    autoRelease_->setChecked(automatic_);
    ShowReleaseEnabled();
    update();
}

void CTrellLimiterStrip::SetLevels(double bar, double peak, bool clip, bool ov) {
    meter_->SetLevel(RelativeToThreshold(bar, record_.threshold),
                     RelativeToThreshold(peak, record_.threshold), clip ? 1 : 0);
    // The meter takes every level, but the strip itself is repainted only when a lamp changes.
    if (clip == clip_ && ov == ov_) return;
    clip_ = clip;
    ov_ = ov;
    update();
}

void CTrellLimiterStrip::SetReduction(double reduction) { bar_->SetValue(reduction); }

void CTrellLimiterStrip::EnableControls(bool limiterLocked, bool muteLocked, bool ovHidden) {
    limiterLocked_ = limiterLocked;
    SetMuteEnabled(!muteLocked);
    for (QWidget* control :
         std::initializer_list<QWidget*>{autoRelease_, ovBox_, thresholdBox_, attackBox_})
        control->setEnabled(!limiterLocked);
    // The release box is left out of the loop above because unlocking alone must not enable it
    // while the release is automatic.
    ShowReleaseEnabled();
    if (ovHidden != ovHidden_) {
        ovHidden_ = ovHidden;
        update();
    }
}

void CTrellLimiterStrip::ShowReleaseEnabled() {
    releaseBox_->setEnabled(!limiterLocked_ && !automatic_);
}

void CTrellLimiterStrip::BuildRecord() {
    LimiterBoxes boxes{ovBox_->GetValue(), thresholdBox_->GetValue(), attackBox_->GetValue(),
                       releaseBox_->GetValue()};
    record_ = BuildLimiterRecord(boxes, automatic_);
    // The box keeps the automatic release within its range and step.
    releaseBox_->SetValue(boxes.release);
    // Read back from the box rather than taken from the calculation, so that the record holds what
    // is shown. With the box's range of 5 to 20000, a calculated 3 ms would be stored as 5.
    record_.release = releaseBox_->GetValue();
}

void CTrellLimiterStrip::OnAutoReleaseClicked() {
    // The new setting has to be stored first, as both the release box's state and the record are
    // worked out from it.
    automatic_ = autoRelease_->isChecked();
    ShowReleaseEnabled();
    BuildRecord();
    // The pointer leads to the member, not to a copy: it is valid while the strip lives, and the
    // next edit changes what it points to.
    SendToParent(*this, UWM_LIMITER_CHANGED, static_cast<WParam>(GetChannel()),
                 reinterpret_cast<LParam>(&record_));
}

void CTrellLimiterStrip::OnBoxCommand() {
    BuildRecord();
    SendToParent(*this, UWM_LIMITER_EDITED, static_cast<WParam>(GetChannel()),
                 reinterpret_cast<LParam>(&record_));
}

void CTrellLimiterStrip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPalette& colours = palette();
    DrawEtchedBands(painter, width(), BANDS, colours);
    DrawLabels(painter, OutputLabel(GetChannel()), 558);

    DrawLamp(painter, CLIP_LAMP, clip_ ? CLIP_LIT : CLIP_DARK);
    // DrawLamp leaves a black pen behind, so the text colour is set again before each caption.
    painter.setPen(colours.color(QPalette::WindowText));
    painter.drawText(RectFromEdges(33, 56, 62, 72), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("clip"));
    // The overshoot lamp and caption are drawn last, so returning here leaves out nothing else.
    if (ovHidden_) {
        painter.fillRect(OV_AREA, GetSystemColor(SystemColor::ButtonFace, colours));
        return;
    }
    DrawLamp(painter, OV_LAMP, ov_ ? OV_LIT : OV_DARK);
    painter.setPen(colours.color(QPalette::WindowText));
    painter.drawText(RectFromEdges(80, 56, width() - 2, 72), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("ov"));
}
