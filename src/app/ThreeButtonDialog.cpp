/*
 * Shows a prompt with an optional icon and three buttons whose captions and enabled states the
 * caller chooses. Every button ends the dialog through accept, so the button number kept in
 * result_ is what tells the choices apart.
 */
#include "app/ThreeButtonDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "platform/qt/DialogUnits.h"

namespace {
QStyle::StandardPixmap PixmapOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Exclamation:
            return QStyle::SP_MessageBoxWarning;
        case MessageIcon::Information:
            return QStyle::SP_MessageBoxInformation;
        case MessageIcon::Stop:
            return QStyle::SP_MessageBoxCritical;
        // None does not get here, as the constructor sets no picture for it.
        default:
            return QStyle::SP_MessageBoxQuestion;
    }
}
}  // namespace

CThreeButtonDialog::CThreeButtonDialog(const QString& prompt, Button first, Button second,
                                       Button third, MessageIcon icon, QWidget* parent)
    : QDialog(parent), icon_(icon) {
    setWindowTitle("Warning");
    // Naming the hints one by one leaves a title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(DialogUnitsToPixelsX(220), DialogUnitsToPixelsY(70));

    iconStatic_ = new QLabel(this);
    iconStatic_->setGeometry(DialogRect(7, 7, 21, 20));
    if (icon != MessageIcon::None) {
        iconStatic_->setPixmap(QApplication::style()->standardIcon(PixmapOf(icon)).pixmap(32, 32));
    }
    prompt_ = new QLabel(prompt, this);
    prompt_->setGeometry(DialogRect(34, 7, 179, 28));
    prompt_->setAlignment(Qt::AlignCenter);
    prompt_->setWordWrap(true);

    const std::array<Button, 3> buttons = {first, second, third};
    for (int i = 0; i < 3; ++i) {
        const Button& entry = buttons[static_cast<std::size_t>(i)];
        auto* button = new QPushButton(entry.caption, this);
        // Left edges fall at 7, 78 and 149 units; the last button ends at 213, leaving the same
        // margin of 7 in the width of 220.
        button->setGeometry(DialogRect(7 + 71 * i, 46, 64, 16));
        button->setEnabled(entry.enabled);
        // Buttons in a dialog are auto-default unless told otherwise; turned off, the third button
        // stays the default wherever the focus goes.
        button->setAutoDefault(false);
        // The index is captured by value and passed on as 1 to 3, the numbering ButtonAt uses.
        connect(button, &QPushButton::clicked, this, [this, i] { OnButton(i + 1); });
        buttons_[static_cast<std::size_t>(i)] = button;
    }
    buttons_[2]->setDefault(true);
}

QPushButton* CThreeButtonDialog::ButtonAt(int number) const {
    if (number < 1 || number > 3) return nullptr;
    return buttons_[static_cast<std::size_t>(number - 1)];
}

QString CThreeButtonDialog::GetPrompt() const { return prompt_->text(); }

void CThreeButtonDialog::OnButton(int number) {
    // Stored before accept, so whatever reacts to the dialog's end already finds the number.
    result_ = number;
    accept();
}
