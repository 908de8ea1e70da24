/*
 * Paints the about picture from scratch on each paint event and leaves the version text to a child
 * label laid over it. The constructor formats the version once through VersionText, and both the
 * label and GetVersionText use that stored result. A left press accepts the dialog, and the label
 * lets the mouse through so that presses on it arrive here too.
 */
#include "app/AboutDlg.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>

#include "platform/qt/Fonts.h"

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent), versionText_(VersionText(CORVANIX_VERSION)), version_(new QLabel(this)) {
    setWindowTitle("About Corvanix");
    setFixedSize(WIDTH, HEIGHT);
    version_->setText(versionText_);
    version_->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    // This leaves a margin of 10 pixels at the right (230 + 120 = 350 of 360) and 8 at the bottom
    // (192 + 20 = 212 of 220).
    version_->setGeometry(WIDTH - 130, HEIGHT - 28, 120, 20);
    QPalette palette = version_->palette();
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    version_->setPalette(palette);
    // The label is part of the picture: clicks on it close the dialog too.
    version_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString CAboutDlg::VersionText(const QString& version) {
    if (version.isEmpty()) return {};
    const QStringList parts = version.split('.');
    if (parts.size() != 4) return "??";
    QStringList numbers;
    for (const QString& part : parts) {
        bool ok = false;
        const unsigned value = part.toUInt(&ok);
        // An empty part, as in "1..2.3", fails the conversion, and a part above 65535 is refused
        // as well.
        if (!ok || value > 0xFFFF) return "??";
        numbers << QString::number(value);
    }
    return 'v' + numbers.join('.');
}

void CAboutDlg::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, HEIGHT);
    sky.setColorAt(0, QColor(20, 32, 64));
    sky.setColorAt(1, QColor(4, 8, 20));
    painter.fillRect(rect(), sky);

    // A loudspeaker: cabinet, woofer and tweeter.
    const QRect cabinet(36, 40, 84, 140);
    painter.setPen(QPen(QColor(90, 100, 120), 2));
    painter.setBrush(QColor(36, 40, 52));
    painter.drawRoundedRect(cabinet, 6, 6);
    painter.setBrush(QColor(14, 16, 22));
    painter.drawEllipse(QPoint(cabinet.center().x(), cabinet.top() + 30), 14, 14);
    painter.drawEllipse(QPoint(cabinet.center().x(), cabinet.bottom() - 44), 32, 32);
    painter.setBrush(QColor(60, 66, 80));
    painter.drawEllipse(QPoint(cabinet.center().x(), cabinet.bottom() - 44), 10, 10);

    // Sound leaving it.
    painter.setBrush(Qt::NoBrush);
    // Three arcs of radius 14, 26 and 38, fading outwards with alpha 220, 160 and 100.
    for (int i = 0; i < 3; ++i) {
        painter.setPen(QPen(QColor(204, 162, 0, 220 - 60 * i), 3));
        const int r = 14 + 12 * i;
        // The squares share one centre, 8 pixels right of the cabinet at woofer height. Qt counts
        // angles in sixteenths of a degree, so the arc runs from -50 to +50 degrees and opens to
        // the right.
        painter.drawArc(QRect(cabinet.right() - r + 8, cabinet.bottom() - 44 - r, 2 * r, 2 * r),
                        -50 * 16, 100 * 16);
    }

    QFont title = MakeFont("Arial", 34);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(240, 240, 240));
    painter.drawText(QRect(178, 60, WIDTH - 186, 50), Qt::AlignLeft | Qt::AlignVCenter, "Corvanix");
}

void CAboutDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) accept();
    QDialog::mousePressEvent(event);
}
