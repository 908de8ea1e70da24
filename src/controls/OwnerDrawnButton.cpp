/*
 * Draws a push button's panel through its own style, then the caption on top, embossed when
 * disabled and over an optional fill when enabled.
 */
#include "controls/OwnerDrawnButton.h"

#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "controls/SystemColors.h"
#include "platform/qt/TextContrast.h"

void DrawOwnerDrawnButton(QPainter& painter, const QPushButton& button,
                          const std::optional<QColor>& fill) {
    QStyleOptionButton option;
    option.initFrom(&button);
    // initFrom copies general widget state such as enabled and focus, but not whether the button
    // is down.
    option.state |= button.isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    button.style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, &button);

    const QRect item = button.rect();
    const QString text = button.text();
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    painter.save();
    painter.setFont(button.font());
    if (!button.isEnabled()) {
        painter.setPen(Qt::white);
        // Moving only the left and top edges by 2 shifts the centre by 1, so the white copy peeks
        // out one pixel right of and below the grey text drawn over it.
        painter.drawText(item.adjusted(2, 2, 0, 0), flags, text);
        painter.setPen(GetSystemColor(SystemColor::GrayText, button.palette()));
        painter.drawText(item, flags, text);
    } else {
        if (fill) painter.fillRect(item.adjusted(2, 2, -2, -2), *fill);
        painter.setPen(fill ? ReadableTextColor(*fill) : QColor(Qt::black));
        painter.drawText(item, flags, text);
    }
    painter.restore();
}
