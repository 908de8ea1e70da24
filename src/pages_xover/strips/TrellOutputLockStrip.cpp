/*
 * Builds one output's row of lock buttons over a CPresetOwnerState that it holds by reference and
 * that must outlive it. Clicks change the state first, then Refresh shows the whole row from it,
 * and then the parent is told, with the output counted from 1. The button with the output's number
 * shows a lock worked out from the state, so it too is brought up to date by Refresh.
 */
#include "pages_xover/strips/TrellOutputLockStrip.h"

#include <QLineEdit>
#include <QPainter>

#include "controls/IconToggleButton.h"
#include "pages_xover/TrellPageMessages.h"
#include "pages_xover/strips/TrellLockButton.h"
#include "platform/qt/ParentMessage.h"

namespace {
using Block = CPresetOwnerState::OutputBlock;
struct BlockButton {
    Block block;
    const char* caption;
    std::uint32_t message;
    int width;
};
// Delay and Align share one message, and so do Hp and Lp, so the receiver can't tell from the
// message alone which of the two was clicked.
constexpr BlockButton BUTTONS[] = {
    {Block::Delay, "Delay", UWM_STRIP_DELAY, 40},    {Block::Align, "Align", UWM_STRIP_DELAY, 40},
    {Block::Hp, "Hp", UWM_STRIP_HPLP, 30},           {Block::Lp, "Lp", UWM_STRIP_HPLP, 30},
    {Block::Shelv, "Shelv", UWM_STRIP_SHELVING, 40}, {Block::Par, "Par", UWM_STRIP_PARAMETRIC, 34},
    {Block::Gain, "Gain", UWM_STRIP_GAIN, 36},       {Block::Polarity, "+", UWM_STRIP_POLARITY, 22},
    {Block::Lim, "Lim", UWM_STRIP_LIMITER, 32},      {Block::Mute, "Mute", UWM_STRIP_MUTE, 38},
    {Block::Aes, "AES", UWM_STRIP_OUTPUT_MODE, 34}};
constexpr int LOCK_TOGGLE_ID = 13;
}  // namespace

CTrellOutputLockStrip::CTrellOutputLockStrip(int output, CPresetOwnerState& state, QWidget* parent)
    : QWidget(parent),
      output_(output),
      state_(state),
      number_(new CStateButton(QString::number(output + 1), this)),
      lock_(new CIconToggleButton(this)),
      name_(new QLineEdit(this)) {
    setObjectName(QString::number(FIRST_PLACEHOLDER + output));
    resize(WIDTH, HEIGHT);
    int x = 14;
    for (std::size_t i = 0; i < BLOCKS; ++i) {
        const BlockButton& b = BUTTONS[i];
        // The place in buttons_ is left empty rather than closed up, so the index still matches
        // the table; Refresh skips it and Button returns null for it.
        if (b.block == Block::Aes && !CPresetOwnerState::HasAes(output_)) continue;
        auto* button = new CStateButton(b.caption, this);
        button->setObjectName(QString::number(i + 1));
        button->setGeometry(x, 4, b.width, 20);
        const Block block = b.block;
        connect(button, &QPushButton::clicked, this, [this, block] { OnBlockClicked(block); });
        buttons_[i] = button;
        x += b.width + 4;
    }
    // The number button goes after the longest row, the one with the "AES" button, so that
    // the block buttons of every output line up and none covers it.
    x = 14;
    // The widths add up to 376 and the eleven gaps to 44, so x ends at 14 + 420 = 434. The number
    // then stands at 434, the toggle at 464 and the name at 486, with or without "AES".
    for (const BlockButton& b : BUTTONS) x += b.width + 4;
    // The number button shows the whole channel; it is worked out, not clicked.
    number_->setGeometry(x, 4, 24, 20);
    number_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lock_->SubclassWithIcons(LOCK_TOGGLE_ID, 305, 306);
    lock_->setGeometry(x + 30, 6, 16, 16);
    connect(lock_, &CIconToggleButton::Clicked, this, [this] {
        // The toggle has already changed by the time it signals, so its state is copied as it is,
        // whereas OnBlockClicked inverts the stored lock.
        state_.SetOutput(output_, Block::Lock, lock_->GetState() != 0);
        Refresh();
        SendToParent(*this, UWM_STRIP_LOCK_TOGGLED, STRIP_OUTPUT_SIDE,
                     static_cast<LParam>(output_ + 1));
    });
    name_->setGeometry(x + 52, 4, 80, 20);
    name_->setEnabled(false);
    Refresh();
}

CStateButton* CTrellOutputLockStrip::Button(Block block) const {
    for (std::size_t i = 0; i < BLOCKS; ++i) {
        if (BUTTONS[i].block == block) return buttons_[i];
    }
    return nullptr;
}

void CTrellOutputLockStrip::SetChannelName(const QString& name) { name_->setText(name); }

void CTrellOutputLockStrip::Refresh() {
    for (std::size_t i = 0; i < BLOCKS; ++i) {
        if (buttons_[i] != nullptr)
            ShowLock(*buttons_[i], state_.Output(output_, BUTTONS[i].block));
    }
    // Asked afresh each time, because a change to a single block may alter the answer for the
    // whole channel.
    ShowLock(*number_, state_.OutputChannel(output_));
    lock_->SetState(state_.Output(output_, Block::Lock) ? 1 : 0);
}

void CTrellOutputLockStrip::OnBlockClicked(Block block) {
    state_.SetOutput(output_, block, !state_.Output(output_, block));
    // Comes before the message so that the row already shows the new lock when the parent reacts.
    Refresh();
    for (const BlockButton& b : BUTTONS) {
        if (b.block == block)
            SendToParent(*this, b.message, STRIP_OUTPUT_SIDE, static_cast<LParam>(output_ + 1));
    }
}

void CTrellOutputLockStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 0));
    painter.setBrush(QColor(0, 0, 0));
    painter.drawEllipse(QPoint(6, HEIGHT / 2), 2, 2);
    // The line ends behind the "AES" button, which covers 396 to 430. In a row without it the line
    // runs on 18 pixels past "Mute", which ends at 392.
    painter.drawLine(6, HEIGHT / 2, 410, HEIGHT / 2);
}
