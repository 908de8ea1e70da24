/*
 * Draws the analyser's bars, markers and scale, and lets the user pick source, release time and
 * scale from a right-click menu. Bus events arrive through OnMessage: live data goes to levels_,
 * which does the arithmetic, and a repaint follows only if the picture changed. Menu choices go
 * through OnCommand to the device, the profile or levels_. SetSystem has to come before anything
 * can be sent, and SetSender before that if sends are not to block the GUI thread.
 */
#include "app/RTAWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "app/ShellMessages.h"
#include "app/kit/LostDevice.h"
#include "bus/BusConstants.h"
#include "bus/Device.h"
#include "bus/DeviceLookup.h"
#include "bus/SerialMessage.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "controls/SystemColors.h"
#include "platform/MemBlock.h"
#include "platform/Profile.h"
#include "platform/qt/Fonts.h"

namespace {
constexpr int BOTH_CHANNELS = 2;
const char* const RELEASE_CAPTIONS[] = {"Slow", "Medium", "Fast", "Ultra fast"};
const char* const SCALE_CAPTIONS[] = {"0 ... -20", "0 ... -40", "0 ... -80"};
const char* const SOURCE_CAPTIONS[] = {"Input", "Output", "Sidechain"};

// A tap word that is not in the table counts as the first source, Input.
int SourceOfTap(std::uint32_t tap) {
    for (std::size_t i = 0; i < CRTAWnd::TAP_WORDS.size(); ++i) {
        if (CRTAWnd::TAP_WORDS[i] == tap) return static_cast<int>(i);
    }
    return 0;
}
}  // namespace

CRTAWnd::CRTAWnd(QWidget* parent) : MessageWindow<QWidget>(parent) {
    setObjectName(QString::number(ID));
    // Qt no longer clears the background, so paintEvent has to cover the whole client area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Null without a system or a source table, so callers must test the result.
const AnalyserSourcePort* CRTAWnd::ActiveSource() const {
    if (system_ == nullptr || sources_ == nullptr) return nullptr;
    return sources_->For(system_->GetActiveDeviceClass());
}

void CRTAWnd::SetSystem(CSystem* system) {
    system_ = system;
    if (system_ == nullptr) return;
    // Mode 3 (Ultra fast) is the default. A stored number out of range is ignored by levels_,
    // which then keeps its present mode.
    levels_.SetReleaseMode(system_->GetProfile().GetProfileInt("RTA", "mode", 3));
    if (const CDevice* device = FindDevice(system_, -1, DEVICE_CLASS_EQ)) {
        channelMode_ = device->GetSelectedChannel();
        SetReleaseMode(levels_.GetReleaseMode());
    }
}

void CRTAWnd::SetData(const MemBlock* reply) {
    if (reply == nullptr) return;
    // Live data comes with every turn of the bus worker: only a change the plot shows repaints.
    const CRTALevels::Picture before = levels_.Drawn();
    // The picture before has to be taken ahead of SetData, which overwrites the levels. A reply
    // that is too short gives false and skips the comparison.
    if (levels_.SetData(*reply) && levels_.Drawn() != before) update();
}

// An invalid mode leaves levels_ as it was, so the mode in force is stored and sent again. The
// mode is saved even when there is no device to send it to.
void CRTAWnd::SetReleaseMode(int mode) {
    levels_.SetReleaseMode(mode);
    if (system_ == nullptr) return;
    system_->GetProfile().WriteProfileInt("RTA", "mode", levels_.GetReleaseMode());
    CDevice* device = FindDevice(system_, -1, CLASS_MASK_ALL);
    if (device == nullptr) return;
    auto message = std::make_unique<CSerialMessage>(device);
    message->BuildAnalyzerRelease(
        CRTALevels::RELEASES[static_cast<std::size_t>(levels_.GetReleaseMode())].coefficient);
    if (sender_) {
        // The sender takes over the message. Without one, the branch below sends it from here and
        // waits for the bus.
        sender_(std::move(message), device);
    } else {
        system_->SendAndWait(message.get());
    }
}

LResult CRTAWnd::OnMessage(const PostedMessage& message) {
    switch (message.message) {
        case UWM_LIVE_DATA:
            // lParam carries a pointer to the reply, which is read during this call and not kept.
            SetData(reinterpret_cast<const MemBlock*>(message.lParam));
            return 0;
        case UWM_ACTIVE_DEVICE_CHANGED:
            return OnActiveDeviceChanged(message.wParam);
        case UWM_RTA_SHOW:
            setVisible(message.wParam != 0);
            return 0;
        case UWM_RTA_DESTROY:
            // The handler runs first, so the owner can drop its registrations while the window
            // still exists.
            if (onDestroy_) onDestroy_();
            deleteLater();
            return 0;
        default:
            return 0;
    }
}

LResult CRTAWnd::OnActiveDeviceChanged(WParam index) {
    if (index >= static_cast<WParam>(MAX_DEVICES)) return 0;
    // Every equaliser made active gets the stored release time.
    if (const CDevice* device = FindDevice(system_, static_cast<int>(index), DEVICE_CLASS_EQ)) {
        // The channel mode is taken over from the device here and in SetSystem; paintEvent uses it
        // to choose the entries it draws.
        channelMode_ = device->GetSelectedChannel();
        IgnoreLostDevice(WorkDevice(system_, device), "sending the analyser's release time",
                         [this] { SetReleaseMode(levels_.GetReleaseMode()); });
    }
    return 0;
}

void CRTAWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) OnRightClick(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

// Each item's id is its group's first id plus its index, which OnCommand subtracts again. The loop
// counts, the caption tables and the ranges in OnCommand must therefore change together.
MenuEntries CRTAWnd::BuildMenu() const {
    MenuEntries rta;
    for (int i = 0; i < 3; ++i) {
        rta.push_back(MenuEntry::Item(ID_SOURCE_FIRST + i, SOURCE_CAPTIONS[i], true, source_ == i));
    }
    rta.push_back(MenuEntry::Separator());
    MenuEntries release;
    for (int i = 0; i < 4; ++i) {
        release.push_back(MenuEntry::Item(ID_RELEASE_FIRST + i, RELEASE_CAPTIONS[i], true,
                                          levels_.GetReleaseMode() == i));
    }
    rta.push_back(MenuEntry::Popup("Release time", std::move(release)));
    MenuEntries scale;
    for (int i = 0; i < 3; ++i) {
        scale.push_back(MenuEntry::Item(ID_SCALE_FIRST + i, SCALE_CAPTIONS[i], true,
                                        levels_.GetScaleIndex() == i));
    }
    rta.push_back(MenuEntry::Popup("Scale", std::move(scale)));
    return rta;
}

void CRTAWnd::OnRightClick(QPoint screenPoint) {
    // No active equaliser, no menu.
    const AnalyserSourcePort* port = ActiveSource();
    const std::optional<std::uint32_t> tap = port ? port->Source(*system_) : std::nullopt;
    if (!tap) return;
    // Read anew from the device each time, so the check mark follows its present source and not
    // the last choice made here.
    source_ = SourceOfTap(*tap);
    lastMenu_ = BuildMenu();
    // A runner that has been set replaces the real popup. Either way, 0 means nothing was chosen.
    const int chosen =
        runMenu_ ? runMenu_(lastMenu_, screenPoint) : RunPopupMenu(lastMenu_, screenPoint, this);
    if (chosen != 0) OnCommand(chosen);
}

// The id's range picks the group and its offset the entry: ID_RELEASE_FIRST + 2 sets mode 2, Fast.
void CRTAWnd::OnCommand(int id) {
    if (id >= ID_SOURCE_FIRST && id < ID_SOURCE_FIRST + 3) {
        source_ = id - ID_SOURCE_FIRST;
        if (const AnalyserSourcePort* port = ActiveSource()) {
            IgnoreLostDevice(WorkDevice(system_), "choosing the analyser's source", [&] {
                port->SetSource(*system_, TAP_WORDS[static_cast<std::size_t>(source_)]);
            });
        }
    } else if (id >= ID_RELEASE_FIRST && id < ID_RELEASE_FIRST + 4) {
        SetReleaseMode(id - ID_RELEASE_FIRST);
    } else if (id >= ID_SCALE_FIRST && id < ID_SCALE_FIRST + 3) {
        // The scale is not written to the profile. It needs its own update(), since only SetData
        // compares pictures.
        levels_.SetScale(id - ID_SCALE_FIRST);
        update();
    }
}

// Paints from back to front: face and edges, black plot, dark lines, lit lines, markers, then the
// labels. Later layers cover earlier ones, so the order matters.
void CRTAWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, GetSystemColor(SystemColor::ButtonFace, palette()));
    painter.setPen(Qt::white);
    painter.drawLine(client.topLeft(), client.topRight());
    painter.drawLine(client.topLeft(), client.bottomLeft());
    painter.setPen(GetSystemColor(SystemColor::DarkShadow3D, palette()));
    painter.drawLine(client.bottomLeft(), client.bottomRight());
    painter.drawLine(client.topRight(), client.bottomRight());

    // The plot: 32 pixels in at the left, 1 at the top, 14 at the right, 2 at the bottom.
    const QRect plot = client.adjusted(32, 1, -14, -2);
    painter.fillRect(plot, Qt::black);
    const bool both = channelMode_ == BOTH_CHANNELS;
    const int columns = both ? CRTALevels::ENTRIES : CRTALevels::BANDS;
    // Each column is its lit part plus a 2-pixel gap, and the + 2 is there because the last column
    // needs no gap. A plot 298 pixels wide gives 300 / 30 = 10 per column, 8 of them lit; with
    // both channels it is 300 / 60 = 5, 3 of them lit.
    const int width = (plot.width() + 2) / columns;
    const int lit = width - 2;
    const int bottom = plot.bottom();
    const CRTALevels::Scale& scale = levels_.GetScale();
    // The lines of a full column, 40 on each scale, drawn dark behind the lit ones.
    const int background = levels_.LineCount(scale.top);
    for (int c = 0; c < columns; ++c) {
        // With both channels the columns alternate between them: column 5 is band 2 of the second
        // channel. With one channel column 5 is band 5, entry 10 for the first channel or 11 when
        // channelMode_ is 1.
        const int entry = both ? c : 2 * c + (channelMode_ == 1 ? 1 : 0);
        const int left = plot.left() + c * width;
        painter.setPen(QColor(0, 96, 16));
        for (int line = 0; line < background; ++line)
            painter.drawLine(left, bottom - 3 * line, left + lit - 1, bottom - 3 * line);
        const bool first = entry % 2 == 0;
        // The first channel is lit in bright green with a white marker, the second in a darker
        // green with a cyan one.
        if (levels_.Current(entry) > scale.bottom) {
            painter.setPen(first ? QColor(0, 240, 48) : QColor(0, 192, 37));
            const int lines = levels_.LineCount(levels_.Current(entry));
            for (int line = 0; line < lines; ++line)
                painter.drawLine(left, bottom - 3 * line, left + lit - 1, bottom - 3 * line);
        }
        painter.setPen(first ? QColor(Qt::white) : QColor(0, 255, 255));
        const int y = bottom - levels_.MarkerRise(entry);
        painter.drawLine(left, y, left + lit - 1, y);
    }
    PaintScale(painter);
}

// Writes five labels from the bottom up, a quarter of the scale apart: -80, -60, -40, -20 and 0 on
// the widest one.
void CRTAWnd::PaintScale(QPainter& painter) {
    const CRTALevels::Scale& scale = levels_.GetScale();
    painter.setFont(MakeFont("LCD5X8H", 8));
    painter.setPen(QColor(0, 128, 0));
    const int first = static_cast<int>(std::trunc(scale.bottom));
    const int step = static_cast<int>(std::trunc((scale.top - scale.bottom) * 0.25));
    const int clientBottom = rect().bottom() + 1;
    // Kept as a double so that the fractions of 28.1 add up and only the drawn position is cut: in
    // a client 125 pixels high the boxes end at 124, 95, 67, 39 and 11.
    double labelBottom = clientBottom - 1;
    // This is the plot's bottom line. Ticks go up by 30 pixels, ten lines of 3, so each stands a
    // quarter of the 40 lines above the last and matches its label.
    int tickY = clientBottom - 3;
    for (int i = 0; i < 5; ++i) {
        const int boxBottom = static_cast<int>(labelBottom);
        painter.drawText(QRect(1, boxBottom - 10, 20, 10), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(first + i * step));
        painter.drawLine(31, tickY, 27, tickY);
        labelBottom -= 28.1;
        tickY -= 30;
    }
}
