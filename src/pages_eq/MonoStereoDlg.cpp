/*
 * Shows a fixed-size warning with two copy buttons and Cancel, and turns the outcome into an
 * optional direction. Ask is the usual way in: it keeps "right to left" (false) apart from "no
 * copy" (empty).
 */
#include "pages_eq/MonoStereoDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

CMonoStereoDlg::CMonoStereoDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Dialog"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setGeometry(12, 12, 32, 32);
    auto* text = new QLabel(
        QStringLiteral(
            "WARNING !\n\nSwitching from mono to stereo requires channel settings to be copied."),
        this);
    text->setWordWrap(true);
    text->setGeometry(56, 12, 260, 64);
    // Puts the buttons in one row, from 88 to 112 in a dialog 124 pixels high.
    const auto button = [this](const QString& caption, int x, int width) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(x, 88, width, 24);
        return b;
    };
    QPushButton* leftToRight = button(QStringLiteral("Copy Left to Right"), 12, 120);
    QPushButton* rightToLeft = button(QStringLiteral("Copy Right to Left"), 138, 120);
    QPushButton* cancel = button(QStringLiteral("Cancel"), 264, 60);
    connect(leftToRight, &QPushButton::clicked, this, [this] {
        // Stored before accept, since Ask reads it once exec has returned.
        direction_ = true;
        accept();
    });
    connect(rightToLeft, &QPushButton::clicked, this, [this] {
        direction_ = false;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(336, 124);
}

std::optional<bool> CMonoStereoDlg::Ask(QWidget* parent) {
    CMonoStereoDlg dialog(parent);
    // Escape and the window's close button also reject, so they count as Cancel. Direction must
    // not be read then: its initial false would look like a choice.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Direction();
}
