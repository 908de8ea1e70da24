/*
 * Draws a row of lock buttons from a CPresetOwnerState shared with the dialog, keeping no copy of
 * the locks here. A click first writes the new lock into that state, Refresh then shows the row
 * from it, and last the parent gets a message with the input counted from 1. The state is held by
 * reference, so it has to outlive the strip.
 */
#include "pages_xover/strips/TrellInputLockStrip.h"

#include <QPainter>

#include "controls/IconToggleButton.h"
#include "pages_xover/TrellPageMessages.h"
#include "pages_xover/strips/TrellLockButton.h"
#include "platform/qt/ParentMessage.h"

namespace {
using Block = CPresetOwnerState::InputBlock;
struct BlockButton {
    Block block;
    const char* caption;
    std::uint32_t message;
};
// The index in this table is also the index into buttons_, which has six places, so a seventh row
// needs a larger array.
constexpr BlockButton BUTTONS[] = {
    {Block::Delay, "Delay", UWM_STRIP_DELAY},  {Block::EQ, "EQ", UWM_STRIP_EQ},
    {Block::Par, "Par", UWM_STRIP_PARAMETRIC}, {Block::Shelv, "Shelv", UWM_STRIP_SHELVING},
    {Block::Gain, "Gain", UWM_STRIP_GAIN},     {Block::Mute, "Mute", UWM_STRIP_MUTE}};
constexpr int BUTTON_WIDTH = 44;
constexpr int BUTTON_GAP = 4;
}  // namespace

CTrellInputLockStrip::CTrellInputLockStrip(int input, CPresetOwnerState& state, QWidget* parent)
    : QWidget(parent), input_(input), state_(state), lock_(new CIconToggleButton(this)) {
    setObjectName(QString::number(FIRST_PLACEHOLDER + input));
    resize(WIDTH, HEIGHT);
    int x = 8;
    for (std::size_t i = 0; i < std::size(BUTTONS); ++i) {
        auto* button = new CStateButton(BUTTONS[i].caption, this);
        button->setObjectName(QString::number(i + 1));
        button->setGeometry(x, 5, BUTTON_WIDTH, 20);
        // The lambda takes its own copy of the block, so a button still reports the right one
        // after the loop has moved on.
        const Block block = BUTTONS[i].block;
        connect(button, &QPushButton::clicked, this, [this, block] { OnBlockClicked(block); });
        buttons_[i] = button;
        x += BUTTON_WIDTH + BUTTON_GAP;
    }
    // After six buttons x is 8 + 6 * 48 = 296, which puts the toggle at 300, just where the
    // painted line ends.
    lock_->SubclassWithIcons(LOCK_TOGGLE, 305, 306);
    lock_->setGeometry(x + 4, 7, 16, 16);
    // The toggle has flipped itself: the state follows it.
    connect(lock_, &CIconToggleButton::Clicked, this, [this] {
        state_.SetInput(input_, Block::Lock, lock_->GetState() != 0);
        Refresh();
        SendToParent(*this, UWM_STRIP_LOCK_TOGGLED, STRIP_INPUT_SIDE,
                     static_cast<LParam>(input_ + 1));
    });
    Refresh();
}

CStateButton* CTrellInputLockStrip::Button(Block block) const {
    for (std::size_t i = 0; i < std::size(BUTTONS); ++i) {
        if (BUTTONS[i].block == block) return buttons_[i];
    }
    return nullptr;
}

void CTrellInputLockStrip::Refresh() {
    for (std::size_t i = 0; i < std::size(BUTTONS); ++i)
        ShowLock(*buttons_[i], state_.Input(input_, BUTTONS[i].block));
    lock_->SetState(state_.Input(input_, Block::Lock) ? 1 : 0);
}

void CTrellInputLockStrip::OnBlockClicked(Block block) {
    // The new value is the inverse of the stored lock; the button's own state is no guide, as
    // ShowLock sets it to 1 either way.
    state_.SetInput(input_, block, !state_.Input(input_, block));
    Refresh();
    for (const BlockButton& b : BUTTONS) {
        if (b.block == block)
            SendToParent(*this, b.message, STRIP_INPUT_SIDE, static_cast<LParam>(input_ + 1));
    }
}

void CTrellInputLockStrip::paintEvent(QPaintEvent*) {
    // The signal line through the blocks, as on the block diagram.
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 0));
    painter.drawLine(0, HEIGHT / 2, WIDTH - 30, HEIGHT / 2);
    painter.setBrush(QColor(0, 0, 0));
    painter.drawEllipse(QPoint(WIDTH - 30, HEIGHT / 2), 2, 2);
}
