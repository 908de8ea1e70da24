/*
 * Binds one overview tile to a device, follows that device's status messages and reports clicks to
 * the overview. Selection by mouse and selection requested by the device take the same path: a
 * posted UWM_DEVICE_TILE_CLICKED with the tile index and a channel. The device pointer is valid
 * only while the tile is registered as its view, so SetDevice and the destructor must keep
 * registration and pointer in step.
 */
#include "app/DeviceView.h"

#include <QMouseEvent>
#include <QPainter>
#include <memory>

#include "app/CommandIds.h"
#include "app/DeviceTilePainter.h"
#include "app/ShellMessages.h"
#include "app/kit/LostDevice.h"
#include "bus/BusConstants.h"
#include "bus/Device.h"
#include "bus/DeviceState.h"
#include "bus/UndoRecord.h"
#include "bus/WindowMessages.h"
#include "platform/qt/Fonts.h"

CDeviceView::CDeviceView(int index, MessageTarget& overview, QWidget* parent)
    : MessageWindow<QWidget>(parent),
      index_(index),
      overview_(overview),
      font_(MakeFont("LCD5X8H", 8)) {
    commands_.OnUpdate(ID_EDIT_UNDO, [this](CommandUi& ui) {
        ui.Enable(device_ && device_->IsValid() && device_->HasUndo());
    });
    commands_.OnCommand(ID_EDIT_UNDO, [this] {
        if (device_ == nullptr) return;
        // The record leaves the device and belongs to this scope, so it is destroyed once its undo
        // has run. An empty one does nothing.
        if (std::unique_ptr<CUndoRecord> record = device_->TakeUndo()) record->Undo();
    });
}

CDeviceView::~CDeviceView() {
    if (device_) device_->RemoveView(this);
}

void CDeviceView::SetDevice(CDevice* device) {
    // Binding the same device again only refreshes the flags.
    if (device_ != device) {
        // The old pointer must not be used after this call, so it is replaced on the very next
        // line.
        if (device_) device_->RemoveView(this);  // may delete a replaced device
        device_ = device;
        if (device_) device_->AddView(this);
    }
    const bool valid = device_ && device_->IsValid();
    // A null or invalid device shows status 0 and disables the tile, so a status from the former
    // device does not linger.
    status_ = valid ? device_->GetStatus() : 0;
    setEnabled(valid);
    update();
}

LResult CDeviceView::OnMessage(const PostedMessage& message) {
    if (message.message == UWM_DEVICE_STATUS_CHANGED) {
        OnDeviceStatusChanged(message.wParam, message.lParam);
    }
    return 0;
}

void CDeviceView::OnDeviceStatusChanged(WParam wParam, LParam lParam) {
    const WorkDevice mark(device_ ? device_->GetSystem() : nullptr, device_);
    IgnoreLostDevice(mark, "following a tile's status", [&] {
        // Other values of wParam leave the state alone and only lead to the repaint below.
        if (wParam == 0 && device_ != nullptr) {
            status_ = static_cast<std::uint32_t>(lParam);
            std::uint16_t channel = device_->GetSelectedChannel();
            // The channel starts as the selected one and is passed by address, so the posted
            // message carries whatever it holds after the call.
            const bool request = device_->GetSelectRequest(&channel);
            if (request) {
                // Set at once, without waiting for the overview to handle the posted message, so
                // the settings check below already takes the branch of a selected tile.
                selected_ = true;
                overview_.Post(UWM_DEVICE_TILE_CLICKED, static_cast<WParam>(index_), channel);
            }
            if (device_->IsSettingsChanged()) {
                if (selected_) {
                    // Only the selected tile pays for a full reload right away; the others merely
                    // mark their configuration as not loaded.
                    device_->ReloadConfiguration();
                } else {
                    // Read again at the next selection; the state values are fresh now.
                    device_->SetConfigurationLoaded(0);
                    if (CDeviceState* state = device_->GetState()) state->ReadStateBlock();
                }
                // The change is acknowledged after either branch has dealt with it, so the flag
                // still stands while the reading is under way.
                device_->AcknowledgeChange();
            }
        }
    });
    // Outside the guarded work, so the tile is redrawn even when that work was skipped.
    repaint();
}

void CDeviceView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const TileColors colors = TileColors::From(palette());
    const QRect r = rect();
    painter.fillRect(r, colors.face);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(colors.darkShadow);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.setFont(font_);
    painter.setBackgroundMode(Qt::TransparentMode);
    // Drawing asks whether the device is present, while enabling and clicks ask whether it is
    // valid. Without a present device the tile is just its face and frame.
    if (device_ && device_->IsPresent()) {
        DeviceTilePainter(colors, tiles_).DrawTile(painter, *device_, r, selected_);
    }
}

void CDeviceView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) OnLButtonDown(event->position().toPoint().y());
    MessageWindow<QWidget>::mousePressEvent(event);
}

void CDeviceView::OnLButtonDown(int y) {
    const WorkDevice mark(device_ ? device_->GetSystem() : nullptr, device_);
    IgnoreLostDevice(mark, "a click on a tile", [&] {
        if (device_ == nullptr || !device_->IsValid()) return;
        const auto index = static_cast<WParam>(index_);
        // A device of a family without a tile takes no clicks.
        const DeviceTilePort* port = tiles_ ? tiles_->For(device_->GetDeviceClass()) : nullptr;
        if (port == nullptr) return;
        // The port learns only which half was hit and chooses the channel. In a tile 41 high the
        // half is 20, so y 19 is the upper half and y 20 the lower.
        const int channel = port->ClickedChannel(*device_, y >= height() / 2);
        overview_.Post(UWM_DEVICE_TILE_CLICKED, index, static_cast<LParam>(channel));
    });
}
