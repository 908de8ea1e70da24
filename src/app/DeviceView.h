#pragma once

#include <QFont>
#include <QWidget>
#include <cstdint>

#include "app/kit/FamilyPorts.h"
#include "platform/qt/CommandTarget.h"
#include "platform/qt/MessageWindow.h"

class CDevice;

// One tile of the device overview: shows the device in its slot and makes it the active
// device when clicked. The tile registers with the device it shows, which keeps a replaced
// device alive until the tile lets go. GUI thread only.
class CDeviceView : public MessageWindow<QWidget> {
  public:
    // Clicks are posted to `overview` as UWM_DEVICE_TILE_CLICKED.
    CDeviceView(int index, MessageTarget& overview, QWidget* parent);
    ~CDeviceView() override;

    // Moves the tile's registration to `device`; the tile is enabled while the device is valid.
    void SetDevice(CDevice* device);
    CDevice* GetDevice() const { return device_; }
    int Index() const { return index_; }
    bool IsSelected() const { return selected_; }
    void SetSelected(bool selected) { selected_ = selected; }
    std::uint32_t Status() const { return status_; }
    // Who draws a device of each family; null: the tile shows no device.
    void SetTilePorts(const PortTable<DeviceTilePort>* tiles) { tiles_ = tiles; }
    // The tile's own commands: the undo of its device.
    CommandTarget& Commands() { return commands_; }

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void OnDeviceStatusChanged(WParam wParam, LParam lParam);
    void OnLButtonDown(int y);

    int index_;
    MessageTarget& overview_;
    CDevice* device_ = nullptr;
    bool selected_ = false;
    std::uint32_t status_ = 0;
    QFont font_;
    CommandTarget commands_;
    const PortTable<DeviceTilePort>* tiles_ = nullptr;
};
