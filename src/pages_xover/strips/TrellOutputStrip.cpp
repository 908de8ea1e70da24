/*
 * Keeps one output row of the crossover diagram in step with the page. The constructor builds the
 * block buttons from a constant table and adds Mute, DAC, number, name edit, meter and limiter bar
 * by hand. State comes in through the setters, which change only the display, while clicks and
 * typed names go out as messages to the parent. A right click stores the block in currentBlock_,
 * shows a menu and then copies, pastes or changes links for that block. Link captions are
 * refreshed only by SetChannelColour, and locks only by ApplyLocks, so both must run again when
 * the device's links or locks change.
 */
#include "pages_xover/strips/TrellOutputStrip.h"

#include <QLineEdit>
#include <QPainter>
#include <array>

#include "app/SettingsClipboard.h"
#include "app/kit/TrellFamily.h"
#include "bus/System.h"
#include "controls/DotFigure.h"
#include "controls/SwitchFigure.h"
#include "controls/SystemColors.h"
#include "controls/TrellBarIndicator.h"
#include "controls/TrellLevelMeter.h"
#include "controls/TrellRClickButton.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellOwnerLocks.h"
#include "pages_xover/ArrowLineFigure.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellLinkMenu.h"
#include "pages_xover/TrellPageMessages.h"
#include "pages_xover/strips/StripEdits.h"
#include "platform/qt/ParentMessage.h"

using namespace xo;

namespace {
// Pixel edges shared by the row of block buttons, Mute and DAC; the number button has its own
// edges, 4 to 21.
constexpr int BUTTON_TOP = 8;
constexpr int BUTTON_BOTTOM = 25;
// A ColorRef keeps red in its lowest byte, so 0x0000FF is pure red and not blue.
constexpr ColorRef MUTE_RED = 0x0000FF;
constexpr ColorRef GREY = 0x808080;
constexpr int NO_LOCK = StripBlock::NO_LOCK;
// Left, top, width and height: 54 by 13 pixels at (366, 25). The edit's geometry and the edge
// painted around it both come from this, so they move together.
constexpr QRect NAME_RECT(366, 25, 420 - 366, 38 - 25);

using R = LinkBlock::Rule;
// clang-format off
constexpr std::array<StripBlock, 9> BLOCKS = {{
    {1, "Delay", 10, 45, UWM_STRIP_DELAY, FUNC_DELAY, {R::Single, FUNC_DELAY, 0},
     CLIP_XO_OUTPUT_DELAY, "Rel Link with", LOCK_DELAY, NO_LOCK},
    {2, "Align", 49, 82, UWM_STRIP_DELAY, FUNC_ALIGN_DELAY, {R::Single, FUNC_ALIGN_DELAY, 0},
     CLIP_XO_ALIGN_DELAY, "Rel Link with", LOCK_ALIGN, NO_LOCK},
    {3, "Hp", 86, 106, UWM_STRIP_HPLP, FUNC_HIGH_PASS, {R::Single, FUNC_HIGH_PASS, 0},
     CLIP_XO_HIGH_PASS, "Abs Link with", LOCK_HIGH_PASS, NO_LOCK},
    {4, "Lp", 110, 130, UWM_STRIP_HPLP, FUNC_LOW_PASS, {R::Single, FUNC_LOW_PASS, 0},
     CLIP_XO_LOW_PASS, "Abs Link with", LOCK_LOW_PASS, NO_LOCK},
    // Shelv: greyed only when both shelves are locked (see ApplyLocks).
    {5, "Shelv", 134, 169, UWM_STRIP_SHELVING, FUNC_OUTPUT_SHELVING,
     {R::Pair, FUNC_OUTPUT_SHELVING, FUNC_OUTPUT_TREBLE},
     CLIP_XO_SHELVING, "Abs Link with", NO_LOCK, NO_LOCK},
    {6, "Par", 173, 198, UWM_STRIP_PARAMETRIC, FUNC_PARAMETRIC, {R::Bands, FUNC_PARAMETRIC, 0},
     CLIP_XO_PARAMETRIC, "Abs Link with", LOCK_PARAMETRIC, NO_LOCK},
    {7, "Gain", 202, 233, UWM_STRIP_GAIN, FUNC_GAIN, {R::Single, FUNC_GAIN, 0},
     CLIP_XO_GAIN, "Rel Link with", NO_LOCK, LOCK_GAIN},
    {8, "+", 237, 253, UWM_STRIP_POLARITY, FUNC_POLARITY, {R::Single, FUNC_POLARITY, 0},
     CLIP_XO_POLARITY, "Abs Link with", LOCK_POLARITY, NO_LOCK},
    {9, "Lim", 257, 281, UWM_STRIP_LIMITER, FUNC_LIMITER, {R::Single, FUNC_LIMITER, 0},
     CLIP_XO_LIMITER, "Abs Link with", NO_LOCK, LOCK_LIMITER},
}};
// clang-format on

bool HasAesOutputs(const CTrellDevice& device) {
    constexpr std::size_t AES_OPTION_WORD = 42;
    return device.Identity()[AES_OPTION_WORD] != 0;
}
}  // namespace

// The placeholder id gives the zero-based channel: 1240 - 1238 = 2, which is output 3. An id that
// yields no channel makes value() throw, so a strip always has a valid channel_.
CTrellOutputStrip::CTrellOutputStrip(int placeholderId, QWidget* parent)
    : CTrellStripBase(Channel::Output(placeholderId - FIRST_PLACEHOLDER, TRELL_SLOTS).value(),
                      parent) {
    // Must come before the first Button call, which finds nothing until the buttons are
    // registered.
    AddBlockButtons(BLOCKS, BUTTON_TOP, BUTTON_BOTTOM);
    // Delay, Align, Gain and Lim start lit and no setter here changes that. The filter blocks are
    // lit by their bypass setters and polarity by SetInverted.
    for (const int lit : {1, 2, 7, 9}) Button(lit)->SetState(1);

    // Mute is not in the block table, so its click is connected by hand, and as a plain state
    // button it has no context menu.
    CStateButton* mute = AddStateButton(BUTTON_MUTE, "Mute", 285, BUTTON_TOP, 315, BUTTON_BOTTOM);
    mute->SetSecondColor(MUTE_RED);
    mute->SetColorChoice(1);
    connect(mute, &QPushButton::clicked, this, [this] { OnClicked(BUTTON_MUTE); });

    CTrellRClickButton* dac =
        AddRClickButton(BUTTON_DAC, "DAC", 320, BUTTON_TOP, 345, BUTTON_BOTTOM);
    connect(dac, &QPushButton::clicked, this, [this] { OnClicked(BUTTON_DAC); });

    // The base class owns the figures; these raw pointers stay valid as long as the strip does and
    // serve to recolour them later.
    dot_ = AddFigure(std::make_unique<CDotFigure>(START_POINT.x(), START_POINT.y(), GREY));
    line_ = AddFigure(
        std::make_unique<CArrowLineFigure>(5, START_POINT.y(), 350, START_POINT.y(), GREY));
    switch_ = AddFigure(std::make_unique<CSwitchFigure>(353, START_POINT.y(), 0, GREY));

    nameEdit_ = new QLineEdit(this);
    nameEdit_->setGeometry(NAME_RECT);
    nameEdit_->setMaxLength(NAME_CHARACTERS);
    ConfigureStripEdit(*nameEdit_);
    nameEdit_->setText(name_);
    UpdateNameColours();
    // textEdited fires for the user's typing but not for setText, so SetChannelName can update the
    // edit without sending a rename back to the page.
    connect(nameEdit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { OnNameEdited(text); });

    // The mask keeps the index inside the eight captions. Unlike DAC, this button also has its
    // right click connected, which opens the menu for the whole channel.
    CTrellRClickButton* number = AddRClickButton(
        BUTTON_NUMBER, TRELL_OUTPUT_NUMBERS[static_cast<std::size_t>(channel_.Index() & 7)], 363, 4,
        393, 21);
    connect(number, &QPushButton::clicked, this, [this] { OnClicked(BUTTON_NUMBER); });
    connect(number, &CTrellRClickButton::RightClicked, this,
            [this](int id, QPoint at) { OnRightClicked(id, at); });

    meter_ = new CTrellLevelMeter(this);
    meter_->setGeometry(10, 25, 216 - 10, 39 - 25);
    meter_->CreateBuffers();
    meter_->SetRange(-80, 0);
    meter_->show();
    limiter_ = new CTrellBarIndicator(this);
    limiter_->setGeometry(240, 27, 308 - 240, 37 - 27);
    limiter_->CreateBuffers();
    limiter_->SetRange(0, 12);
    limiter_->show();
}

CTrellOutputStrip::~CTrellOutputStrip() = default;

QString CTrellOutputStrip::PolarityCaption() const {
    return inverted_ ? QStringLiteral("-") : QStringLiteral("+");
}

void CTrellOutputStrip::SetChannelColour(ColorRef colour, ColorRef numberColour) {
    colour_ = colour;
    numberColour_ = numberColour;
    // Polarity is the one block whose caption depends on state, so the table's "+" is replaced by
    // the current sign.
    ShowBlockLinks(colour, [this](const StripBlock& block) {
        return block.id == BUTTON_POLARITY ? PolarityCaption() : QString::fromLatin1(block.caption);
    });
    dot_->SetColor(colour);
    line_->SetColor(colour);
    switch_->SetColor(colour);
    // The number button takes the colour given by the caller and not that of a link master, so the
    // row stays recognisable when its blocks follow another channel.
    CStateButton* number = Button(BUTTON_NUMBER);
    number->SetState(1);
    number->SetColorChoice(1);
    number->SetSecondColor(numberColour);
    update();
}

void CTrellOutputStrip::SetLevel(double bar, double peak, bool clip) {
    meter_->SetLevel(bar, peak, clip ? 1 : 0);
}

void CTrellOutputStrip::SetLimiterLevel(double dB) { limiter_->SetValue(dB); }

void CTrellOutputStrip::SetChannelName(const QString& name) {
    name_ = name;
    // A text the edit already shows is left alone, so the cursor stays where the user is.
    if (nameEdit_->text() != name_) nameEdit_->setText(name_);
}

// Display only, no message is sent. The button's state is the strip's only record of muting, and
// IsMuteLit reads it back.
void CTrellOutputStrip::SetMuted(bool muted) {
    CStateButton* mute = Button(BUTTON_MUTE);
    mute->SetState(muted ? 1 : 0);
    mute->update();
}

bool CTrellOutputStrip::IsMuteLit() const { return Button(BUTTON_MUTE)->GetState() != 0; }

void CTrellOutputStrip::SetInverted(bool inverted) {
    inverted_ = inverted;
    CStateButton* polarity = Button(BUTTON_POLARITY);
    // A follower's caption is its master's number again once the colours are next set.
    polarity->setText(PolarityCaption());
    polarity->SetState(inverted ? 1 : 0);
    polarity->update();
}

// In these four setters a lit button means the filter is active, hence the negation; SetLit skips
// the repaint when nothing changes.
void CTrellOutputStrip::SetHighPassBypassed(bool bypassed) { SetLit(Button(3), !bypassed); }
void CTrellOutputStrip::SetLowPassBypassed(bool bypassed) { SetLit(Button(4), !bypassed); }
void CTrellOutputStrip::SetShelvingBypassed(bool bypassed) { SetLit(Button(5), !bypassed); }
void CTrellOutputStrip::SetParametricBypassed(bool bypassed) { SetLit(Button(6), !bypassed); }

void CTrellOutputStrip::SetOutputModeMask(std::uint8_t mask) {
    const int number = ChannelNumber();
    // Even outputs return here and keep their captions, since the first output speaks for the
    // pair.
    if (number % 2 == 0) return;
    // One bit per pair: outputs 1, 3, 5 and 7 test bits 0, 1, 2 and 3. With mask 0x02, output 3
    // shows "AES" and "3+4", while output 1 shows "DAC" and "1".
    const bool aes = (mask & (1u << (number >> 1))) != 0;
    Button(BUTTON_DAC)->setText(aes ? QStringLiteral("AES") : QStringLiteral("DAC"));
    Button(BUTTON_NUMBER)
        ->setText(aes ? QStringLiteral("%1+%2").arg(number).arg(number + 1)
                      : QString::number(number));
}

void CTrellOutputStrip::SetHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    update();
}

void CTrellOutputStrip::SetSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    // Selection also shows in the name edit, so its colours change along with the flag.
    UpdateNameColours();
    update();
}

void CTrellOutputStrip::UpdateNameColours() { ShowStripEditSelected(*nameEdit_, selected_); }

// Sets every button both ways, enabled or disabled, so a released lock takes effect on the next
// call just as a new one does.
void CTrellOutputStrip::ApplyLocks(const CTrellDevice& device) {
    const int channel = channel_.Global();
    const auto locked = [&](int item) { return device.IsFunctionLocked(item, channel) != 0; };
    for (const StripBlock& block : BLOCKS) {
        // The cast holds because AddBlockButtons creates each table entry as a CTrellRClickButton.
        auto* button = static_cast<CTrellRClickButton*>(Button(block.id));
        bool enabled = block.lock == NO_LOCK || !locked(block.lock);
        // Shelv stands for two functions with separate locks. The table gives it no lock, so the
        // line above yields true and this one decides: with only bass locked the button stays
        // usable for treble.
        if (block.id == 5) enabled = !(locked(LOCK_BASS) && locked(LOCK_TREBLE));
        button->setEnabled(enabled);
        // Gain and Lim stay enabled under their lock and lose only the right click, and with it
        // the copy, paste and link menu.
        if (block.rightClickLock != NO_LOCK) {
            button->EnableRightClick(locked(block.rightClickLock) ? 0 : 1);
        }
    }
    Button(BUTTON_MUTE)->setEnabled(!locked(LOCK_MUTE));
    Button(BUTTON_NUMBER)->setEnabled(!locked(LOCK_CHANNEL_BUTTON));
    nameEdit_->setEnabled(!locked(LOCK_CHANNEL_NAME));
    // Needs all three: the first output of a pair, a device with AES outputs and no lock on the
    // mode. On even outputs the button is therefore disabled whatever the locks say.
    Button(BUTTON_DAC)
        ->setEnabled(ChannelNumber() % 2 == 1 && HasAesOutputs(device) &&
                     !locked(LOCK_OUTPUT_MODE));
}

QPoint CTrellOutputStrip::GetStartPoint() const { return mapToGlobal(dot_->GetPoint()); }

void CTrellOutputStrip::OnClicked(int id) {
    switch (id) {
        case BUTTON_POLARITY: {
            // Flipped before the message goes out, so a handler that asks IsInverted gets the new
            // value. The lit state is left to SetInverted.
            inverted_ = !inverted_;
            Button(BUTTON_POLARITY)->setText(PolarityCaption());
            SendStripMessage(UWM_STRIP_POLARITY);
            return;
        }
        case BUTTON_MUTE: {
            CStateButton* mute = Button(BUTTON_MUTE);
            // Toggled before sending for the same reason: IsMuteLit already answers with the new
            // state.
            mute->SetState(mute->GetState() != 0 ? 0 : 1);
            mute->update();
            SendStripMessage(UWM_STRIP_MUTE);
            return;
        }
        case BUTTON_DAC:
            SendStripMessage(UWM_STRIP_OUTPUT_MODE);
            return;
        case BUTTON_NUMBER:
            // Here wParam is the channel number, whereas strip messages carry the side in wParam
            // and the number in lParam.
            SendToParent(*this, UWM_SELECT_CHANNEL, static_cast<WParam>(ChannelNumber()), 0);
            return;
        default:
            // The other blocks send the message from their table entry. Delay and Align share one,
            // and so do Hp and Lp.
            if (const StripBlock* block = FindBlock(id)) SendStripMessage(block->message);
            return;
    }
}

void CTrellOutputStrip::OnNameEdited(const QString& text) {
    // Stored first so that NameText returns the new name while the page handles the message.
    name_ = text;
    SendToParent(*this, UWM_RENAME_CHANNEL, static_cast<WParam>(ChannelNumber()), 0);
}

void CTrellOutputStrip::OnRightClicked(int id, QPoint screenPoint) {
    const StripBlock* block = FindBlock(id);
    // A button outside the table is ignored, except the number button, which stands for the whole
    // channel.
    if (block == nullptr && id != BUTTON_NUMBER) return;
    // Remembered because the menu returns only a command id; OnMenuCommand, OnCopy and OnPaste
    // read the block from here.
    currentBlock_ = id;
    const int function = block ? block->function : FUNC_CHANNEL;
    const int kind = block ? block->pasteKind : CLIP_XO_OUTPUT_CHANNEL;
    const QString title =
        block ? QString::fromLatin1(block->linkTitle) : QStringLiteral("Link channel with");
    MenuEntries menu = ClipboardEntries(kind);
    AppendLinkEntries(menu, false, function, title, function == FUNC_CHANNEL);
    if (const int chosen = RunMenu(std::move(menu), screenPoint); chosen != 0)
        OnMenuCommand(chosen);
}

void CTrellOutputStrip::OnMenuCommand(int id) {
    const StripBlock* block = FindBlock(currentBlock_);
    CTrellDevice* device = ActiveDevice();  // null when it went while the menu was open
    // currentBlock_ starts at 0, which matches no block, so a command before any right click or
    // SetCurrentBlock does nothing.
    if ((block == nullptr && currentBlock_ != BUTTON_NUMBER) || device == nullptr) return;
    if (id == ID_COPY) {
        OnCopy();
        return;
    }
    if (id == ID_PASTE) {
        OnPaste();
        return;
    }
    // Ids that are neither a link choice nor "Unlink" have no effect there.
    ApplyLinkCommand(*device, id, block ? block->function : FUNC_CHANNEL);
}

bool CTrellOutputStrip::OnCopy() {
    const std::optional<CopyPlan> plan = OutputCopyPlan(currentBlock_);
    // Without a plan for the current block the clipboard is not touched and the result is false.
    return plan && CopyToClipboard(*plan);
}

void CTrellOutputStrip::OnPaste() {
    // The planner runs only once a device and an item are known to exist, so it needs no null
    // checks.
    PasteFromClipboard([this](const CClipboardItem& item, const PasteLocks& locks) {
        return OutputPastePlan(item.GetKind(), currentBlock_, item.ElementCount(), locks);
    });
}

void CTrellOutputStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The highlight fills the whole strip and must be painted first, or it would cover the
    // figures.
    if (highlighted_)
        painter.fillRect(rect(), GetSystemColor(SystemColor::ButtonShadow, palette()));
    DrawFigures(painter);
    // The edge lies outside the edit, three pixels to the left and two on the other sides, so the
    // child widget does not cover it.
    DrawSunkenEdge(painter, NAME_RECT.adjusted(-3, -2, 2, 2), palette());
}
