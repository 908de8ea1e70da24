/*
 * Keeps one output's delay, align delay and total in samples, and converts them to the row's unit
 * only for showing. Typed text stays pending until Apply, while the step buttons act at once; both
 * paths end in SetDelays, which clamps, stores, redraws and notifies the parent. SetValues,
 * SetUnit and SetTemperature redraw without sending UWM_OUTPUT_DELAY_CHANGED, so the page can load
 * the row without being told of a change.
 */
#include "pages_xover/TrellOutputDelayCtrl.h"

#include <QPainter>

#include "app/RectEdges.h"
#include "controls/ControlMessages.h"
#include "controls/DotFigure.h"
#include "controls/NumEdit.h"
#include "controls/SwitchFigure.h"
#include "pages_xover/ArrowLineFigure.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellDelayPaint.h"
#include "pages_xover/TrellPageMessages.h"
#include "pages_xover/TrellStepButtons.h"
#include "platform/qt/ParentMessage.h"
#include "platform/qt/TextContrast.h"

namespace {
constexpr QRect DELAY_EDIT = RectFromEdges(15, 13, 70, 30);
constexpr QRect ALIGN_EDIT = RectFromEdges(95, 13, 150, 30);
constexpr QRect NAME_BOX = RectFromEdges(193, 15, 248, 28);
constexpr QRect NUMBER_BOX = RectFromEdges(255, 15, 270, 28);
constexpr QRect TOTAL_BOX = RectFromEdges(315, 15, 370, 28);
// Wide enough for "samples" in whichever face stands in.
constexpr QRect UNIT_BOX = RectFromEdges(374, 15, 440, 28);
// Used both for the painted dot and by GetStartPoint, so the reported point stays on the dot.
constexpr QPoint START_DOT{2, 21};

ColorRef RefOf(const QColor& c) {
    return MakeColorRef(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                        static_cast<std::uint8_t>(c.blue()));
}
}  // namespace

CTrellOutputDelayCtrl::CTrellOutputDelayCtrl(int number, QWidget* parent)
    : MessageWindow<QWidget>(parent),
      number_(number),
      delayEdit_(new CNumEdit(this)),
      alignEdit_(new CNumEdit(this)),
      delaySpin_(new CTrellStepButtons(this)),
      alignSpin_(new CTrellStepButtons(this)) {
    resize(SIZE);
    delayEdit_->setGeometry(DELAY_EDIT);
    delayEdit_->SetControlId(ID_DELAY_EDIT);
    delayEdit_->SetRange(0, MAX_CHANNEL_DELAY);
    alignEdit_->setGeometry(ALIGN_EDIT);
    alignEdit_->SetControlId(ID_ALIGN_EDIT);
    alignEdit_->SetRange(0, MAX_ALIGN_DELAY);
    for (CNumEdit* edit : {delayEdit_, alignEdit_}) {
        edit->SetFormat("%.2f");
        edit->setAlignment(Qt::AlignRight);
        edit->setFrame(false);
        ShowEditPending(*edit, false);
    }
    delaySpin_->setGeometry(RectFromEdges(70, 13, 85, 30));
    alignSpin_->setGeometry(RectFromEdges(150, 13, 165, 30));
    // A step counts in samples whatever unit is shown. The 64-bit sum lets a step of -1 from 0
    // reach the clamp as -1; in 32-bit unsigned arithmetic it would wrap to 4294967295.
    delaySpin_->SetOnStep([this](int step) { SetDelays(std::int64_t{delay_} + step, align_); });
    alignSpin_->SetOnStep([this](int step) { SetDelays(delay_, std::int64_t{align_} + step); });

    const ColorRef grey = RefOf(ShadowOf(*this));
    figures_.push_back(std::make_unique<CDotFigure>(START_DOT.x(), START_DOT.y(), grey));
    figures_.push_back(std::make_unique<CArrowLineFigure>(5, 21, 175, 21, grey));
    figures_.push_back(std::make_unique<CSwitchFigure>(180, 21, 0, grey));
    Show();
}

CTrellOutputDelayCtrl::~CTrellOutputDelayCtrl() = default;

void CTrellOutputDelayCtrl::SetValues(std::uint32_t delay, std::uint16_t align,
                                      std::int64_t total) {
    delay_ = delay;
    align_ = align;
    total_ = total;
    Show();
}

void CTrellOutputDelayCtrl::SetUnit(DelayUnit unit) {
    unit_ = unit;
    Show();
}

void CTrellOutputDelayCtrl::SetTemperature(double celsius) {
    temperature_ = celsius;
    Show();
}

void CTrellOutputDelayCtrl::SetChannelName(const QString& name) {
    name_ = name;
    update();
}

void CTrellOutputDelayCtrl::ApplyLocks(const CTrellOwnerLocks::OutputRecord& locks) {
    // The two bits are independent: a first entry of 0x01 disables the align edit and its buttons
    // and leaves the delay pair enabled.
    const bool delayLocked = (locks[0] & 0x02) != 0;
    const bool alignLocked = (locks[0] & 0x01) != 0;
    delayEdit_->setEnabled(!delayLocked);
    delaySpin_->setEnabled(!delayLocked);
    alignEdit_->setEnabled(!alignLocked);
    alignSpin_->setEnabled(!alignLocked);
}

void CTrellOutputDelayCtrl::Show() {
    // The speed of sound is worked out anew on each call, so a change of temperature or unit
    // alters the shown figures but never the stored samples. The total is not set here; the
    // repaint formats it.
    const double c = SpeedOfSound(temperature_);
    delayEdit_->SetValue(SamplesToUnit(delay_, unit_, c));
    alignEdit_->SetValue(SamplesToUnit(align_, unit_, c));
    update();
}

void CTrellOutputDelayCtrl::ShowPending() {
    // At most one edit is marked, because pendingId_ holds just the edit that reported last.
    ShowEditPending(*delayEdit_, pending_ && pendingId_ == ID_DELAY_EDIT);
    ShowEditPending(*alignEdit_, pending_ && pendingId_ == ID_ALIGN_EDIT);
}

void CTrellOutputDelayCtrl::Apply() {
    if (!pending_) return;
    // Cleared before SetDelays, whose message to the parent would otherwise go out while IsPending
    // still returns true.
    pending_ = false;
    ShowPending();
    const double c = SpeedOfSound(temperature_);
    if (pendingId_ == ID_DELAY_EDIT) {
        // Only the pending edit is read back. The other value is passed on in its stored samples,
        // so it does not pick up rounding from its two-decimal text.
        SetDelays(UnitToSamples(delayEdit_->GetValue(), unit_, c, false), align_);
    } else {
        SetDelays(delay_, UnitToSamples(alignEdit_->GetValue(), unit_, c, false));
    }
}

void CTrellOutputDelayCtrl::SetDelays(std::int64_t delay, std::int64_t align) {
    const std::int32_t d = ClampChannelDelay(delay);
    const std::uint16_t a = ClampAlignDelay(align);
    // Until the page sends and recomputes it, the total moves with the row's own changes.
    if (total_ != NO_TOTAL) total_ += (std::int64_t{d} - delay_) + (std::int64_t{a} - align_);
    delay_ = static_cast<std::uint32_t>(d);
    align_ = a;
    Show();
    // Sent even when clamping left both values as they were. The parent gets the output counted
    // from 0, while number_ counts from 1.
    SendToParent(*this, UWM_OUTPUT_DELAY_CHANGED, static_cast<WParam>(number_ - 1), 0);
}

QPoint CTrellOutputDelayCtrl::GetStartPoint() const { return mapToGlobal(START_DOT); }

TotalText CTrellOutputDelayCtrl::TotalShown() const {
    return FormatTotal(total_, unit_, SpeedOfSound(temperature_));
}

LResult CTrellOutputDelayCtrl::OnMessage(const PostedMessage& message) {
    if (message.message != UWM_NUMEDIT_CHANGED) return 0;
    pending_ = true;
    pendingId_ = static_cast<int>(message.wParam);
    ShowPending();
    // Passes the edit's message on with the row's number in the upper 16 bits, so the parent can
    // tell rows apart: output 3 with ID_ALIGN_EDIT (3) gives 0x30003. The number counts from 1
    // here, unlike in UWM_OUTPUT_DELAY_CHANGED.
    return SendToParent(*this, UWM_NUMEDIT_CHANGED,
                        (static_cast<WParam>(number_) << 16) + message.wParam, 0);
}

void CTrellOutputDelayCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const auto& figure : figures_) figure->Draw(painter);
    // The wide right margin takes the frame round the step buttons as well, which sit directly
    // beside the edit and are 15 pixels wide.
    DrawSunkenEdge(painter, DELAY_EDIT.adjusted(-2, -2, 18, 2));
    DrawSunkenEdge(painter, ALIGN_EDIT.adjusted(-2, -2, 18, 2));
    const QRect name = NAME_BOX.adjusted(-3, -2, 2, 2);
    DrawSunkenEdge(painter, name);
    painter.setPen(Qt::black);
    painter.drawText(NAME_BOX, Qt::AlignLeft | Qt::AlignVCenter, name_);
    // Colours go by device channel, where the outputs start at 4, so output 1 takes the colour of
    // channel 4.
    const QColor numberFace = ToQColor(TrellChannelColor(3 + number_));
    painter.fillRect(NUMBER_BOX, numberFace);
    DrawRaisedEdge(painter, NUMBER_BOX.adjusted(-2, -2, 2, 2));
    painter.setPen(ReadableTextColor(numberFace));
    painter.drawText(NUMBER_BOX, Qt::AlignCenter, QString::number(number_));
    painter.setPen(Qt::black);
    const QRect total = TOTAL_BOX.adjusted(-3, -2, 3, 2);
    painter.fillRect(total, palette().color(QPalette::Button));
    DrawSunkenEdge(painter, total);
    // Value and unit come from a single call, so the two texts drawn below belong together.
    const TotalText shown = TotalShown();
    painter.drawText(TOTAL_BOX, Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromStdString(shown.value));
    painter.drawText(UNIT_BOX, Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(shown.unit));
}
