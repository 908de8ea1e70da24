/*
 * Shows one line of large red text across the whole page; font and colour are set at the initial
 * update, the size at each resize.
 */
#include "app/SoloForm.h"

#include <QLabel>
#include <QPalette>

#include "platform/qt/Fonts.h"

CSoloForm::CSoloForm(QWidget* parent) : FormPage(parent), label_(new QLabel(TEXT, this)) {
    label_->setAlignment(Qt::AlignCenter);
}

void CSoloForm::OnInitialUpdate() {
    QFont font = MakeFont("Courier New", FONT_HEIGHT);
    font.setWeight(QFont::ExtraBold);
    label_->setFont(font);
    // Red text straight on the page's background.
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label_->setPalette(palette);
    label_->setAutoFillBackground(false);
}

void CSoloForm::resizeEvent(QResizeEvent* event) {
    FormPage::resizeEvent(event);
    // The label fills the page, so its centred text stays in the middle.
    label_->setGeometry(rect());
}
