/*
 * Runs one input's row on the block diagram on top of CTrellStripBase, with the BLOCKS table
 * giving each block its button, message, function and clipboard kind. A left click only sends the
 * block's message to the page. A right click notes the block in currentBlock_, runs a menu and
 * hands the choice to OnMenuCommand, which copies, pastes or changes links on the active device.
 * The line and its dot are figures painted by the strip itself, so a change of their colour needs
 * an update(), while the buttons and the meter are child widgets.
 */
#include "pages_xover/strips/TrellInputStrip.h"

#include <QPainter>
#include <array>

#include "app/SettingsClipboard.h"
#include "app/kit/TrellFamily.h"
#include "bus/System.h"
#include "controls/DotFigure.h"
#include "controls/SystemColors.h"
#include "controls/TrellLevelMeter.h"
#include "controls/TrellRClickButton.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellOwnerLocks.h"
#include "pages_xover/ArrowLineFigure.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellLinkMenu.h"
#include "pages_xover/TrellPageMessages.h"

using namespace xo;

namespace {
// The buttons span rows 13 to 30, so the row line at y 21 passes behind their middle.
constexpr int BUTTON_TOP = 13;
constexpr int BUTTON_BOTTOM = 30;
// A ColorRef holds red in its lowest byte, hence 0x0000FF for red.
constexpr ColorRef MUTE_RED = 0x0000FF;
constexpr ColorRef GREY = 0x808080;

using R = LinkBlock::Rule;
// clang-format off
constexpr std::array<StripBlock, 5> BLOCKS = {{
    {1, "Delay", 25, 60, UWM_STRIP_DELAY, FUNC_DELAY, {R::Single, FUNC_DELAY, 0},
     CLIP_XO_INPUT_DELAY, "Rel Link with"},
    {2, "EQ", 65, 90, UWM_STRIP_EQ, FUNC_GRAPHIC_EQ, {R::Single, FUNC_GRAPHIC_EQ, 0},
     CLIP_XO_EQ, "Abs Link with"},
    // Band 1 stands for the eight bands, the bass for the pair of shelves.
    {3, "Par", 95, 120, UWM_STRIP_PARAMETRIC, FUNC_PARAMETRIC, {R::Bands, FUNC_PARAMETRIC, 0},
     CLIP_XO_PARAMETRIC, "Abs Link with"},
    {4, "Shelv", 125, 160, UWM_STRIP_SHELVING, FUNC_BASS, {R::Pair, FUNC_BASS, FUNC_TREBLE},
     CLIP_XO_SHELVING, "Abs Link with"},
    {5, "Gain", 165, 195, UWM_STRIP_GAIN, FUNC_GAIN, {R::Single, FUNC_GAIN, 0},
     CLIP_XO_GAIN, "Rel Link with"},
}};
// clang-format on
}  // namespace

// The placeholder id gives the channel: 1246 becomes input 0 and 1249 input 3. The id has to
// belong to an input, because value() is taken without a check.
CTrellInputStrip::CTrellInputStrip(int placeholderId, QWidget* parent)
    : CTrellStripBase(Channel::Input(placeholderId - FIRST_PLACEHOLDER, TRELL_SLOTS).value(),
                      parent) {
    AddBlockButtons(BLOCKS, BUTTON_TOP, BUTTON_BOTTOM);
    // Delay and Gain are lit from the start; the bypass setters below reach only buttons 2 to 4.
    Button(1)->SetState(1);
    Button(5)->SetState(1);

    // Its right clicks are not for a menu.
    CTrellRClickButton* mute =
        AddRClickButton(BUTTON_MUTE, "Mute", 200, BUTTON_TOP, 230, BUTTON_BOTTOM);
    mute->EnableRightClick(0);
    mute->SetSecondColor(MUTE_RED);
    mute->SetColorChoice(1);
    connect(mute, &QPushButton::clicked, this, [this] { OnClicked(BUTTON_MUTE); });

    // The base takes ownership of the figures; line_ and dot_ only point at them for later
    // recolouring. The line stops at x 240, two pixels short of the dot's centre at 242.
    line_ = AddFigure(std::make_unique<CArrowLineFigure>(0, END_POINT.y(), END_POINT.x() - 2,
                                                         END_POINT.y(), GREY));
    dot_ = AddFigure(std::make_unique<CDotFigure>(END_POINT.x(), END_POINT.y(), GREY));

    meter_ = new CTrellLevelMeter(this);
    meter_->setObjectName(QStringLiteral("meter"));
    meter_->setGeometry(14, 31, 220 - 14, 45 - 31);
    meter_->CreateBuffers();
    meter_->SetRange(-80, 0);
    meter_->show();
}

CTrellInputStrip::~CTrellInputStrip() = default;

void CTrellInputStrip::SetChannelColour(ColorRef colour) {
    colour_ = colour;
    ShowBlockLinks(colour,
                   [](const StripBlock& block) { return QString::fromLatin1(block.caption); });
    line_->SetColor(colour);
    dot_->SetColor(colour);
    update();
}

void CTrellInputStrip::SetLevel(double bar, double peak, bool clip) {
    meter_->SetLevel(bar, peak, clip ? 1 : 0);
}

void CTrellInputStrip::SetMuted(bool muted) {
    CStateButton* mute = Button(BUTTON_MUTE);
    mute->SetState(muted ? 1 : 0);
    mute->update();
}

bool CTrellInputStrip::IsMuteLit() const { return Button(BUTTON_MUTE)->GetState() != 0; }

void CTrellInputStrip::SetBlockLit(int id, bool lit) { SetLit(Button(id), lit); }
// A lit button means the block is working, so the bypass flag is inverted here and in the two
// setters below.
void CTrellInputStrip::SetEQBypassed(bool bypassed) { SetBlockLit(2, !bypassed); }
void CTrellInputStrip::SetParametricBypassed(bool bypassed) { SetBlockLit(3, !bypassed); }
void CTrellInputStrip::SetShelvingBypassed(bool bypassed) { SetBlockLit(4, !bypassed); }

void CTrellInputStrip::SetSelected(bool selected) {
    selected_ = selected;
    update();
}

void CTrellInputStrip::ApplyLocks(const CTrellDevice& device) {
    const int c = channel_.Global();
    const auto locked = [&](int item) { return device.IsFunctionLocked(item, c) != 0; };
    Button(1)->setEnabled(!locked(LOCK_DELAY));
    Button(2)->setEnabled(!locked(LOCK_EQ));
    Button(3)->setEnabled(!locked(LOCK_PARAMETRIC));
    // One button serves both shelves, so it greys only when both are locked. With the bass locked
    // and the treble free it stays enabled, and the treble can still be reached.
    Button(4)->setEnabled(!(locked(LOCK_BASS) && locked(LOCK_TREBLE)));
    Button(5)->setEnabled(true);
    // A gain lock takes away only the right-click menu; the left click still opens the page. The
    // cast relies on AddBlockButtons having made button 5 a CTrellRClickButton.
    static_cast<CTrellRClickButton*>(Button(5))->EnableRightClick(locked(LOCK_GAIN) ? 0 : 1);
    Button(BUTTON_MUTE)->setEnabled(!locked(LOCK_MUTE));
}

QPoint CTrellInputStrip::GetEndPoint() const { return mapToGlobal(dot_->GetPoint()); }

void CTrellInputStrip::OnClicked(int id) {
    if (id == BUTTON_MUTE) {
        CStateButton* mute = Button(BUTTON_MUTE);
        // The button is flipped before the message goes out, so a page that asks IsMuteLit in its
        // handler gets the new state.
        mute->SetState(mute->GetState() != 0 ? 0 : 1);
        mute->update();
        SendStripMessage(UWM_STRIP_MUTE);
        return;
    }
    if (const StripBlock* block = FindBlock(id)) SendStripMessage(block->message);
}

void CTrellInputStrip::OnRightClicked(int id, QPoint screenPoint) {
    const StripBlock* block = FindBlock(id);
    if (block == nullptr) return;
    // Set before the menu runs, because OnMenuCommand and OnCopy learn from it which block was
    // clicked. A result of 0 from RunMenu means that nothing was chosen.
    currentBlock_ = id;
    MenuEntries menu = ClipboardEntries(block->pasteKind);
    AppendLinkEntries(menu, true, block->function, QString::fromLatin1(block->linkTitle), false);
    if (const int chosen = RunMenu(std::move(menu), screenPoint); chosen != 0)
        OnMenuCommand(chosen);
}

void CTrellInputStrip::OnMenuCommand(int id) {
    const StripBlock* block = FindBlock(currentBlock_);
    CTrellDevice* device = ActiveDevice();  // null when it went while the menu was open
    if (block == nullptr || device == nullptr) return;
    if (id == ID_COPY) {
        OnCopy();
        return;
    }
    if (id == ID_PASTE) {
        OnPaste();
        return;
    }
    // Whatever is neither copy nor paste is taken as a link or unlink command for the block's
    // function.
    ApplyLinkCommand(*device, id, block->function);
}

bool CTrellInputStrip::OnCopy() {
    // Without a plan for the current block there is nothing to copy, and the result is false
    // before the clipboard is touched.
    const std::optional<CopyPlan> plan = InputCopyPlan(currentBlock_);
    return plan && CopyToClipboard(*plan);
}

void CTrellInputStrip::OnPaste() {
    // The plan follows the kind and element count of the clipboard's item, not currentBlock_, so
    // the item decides which settings are written.
    PasteFromClipboard([](const CClipboardItem& item, const PasteLocks& locks) {
        return InputPastePlan(item.GetKind(), item.ElementCount(), locks);
    });
}

void CTrellInputStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The highlight goes down first so that the line and dot stay visible on it. It leaves 10
    // pixels free on the left and 15 on the right.
    if (selected_) {
        painter.fillRect(rect().adjusted(10, 0, -15, 0),
                         GetSystemColor(SystemColor::ButtonShadow, palette()));
    }
    DrawFigures(painter);
}
