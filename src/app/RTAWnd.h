#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/RTALevels.h"
#include "app/kit/FamilyPorts.h"
#include "platform/qt/MessageWindow.h"
#include "platform/qt/PopupMenu.h"

class CDevice;
class CSerialMessage;
class CSystem;
class MemBlock;

// The real-time analyser: one LED-like bar per band and channel of the active equaliser with
// a slowly following marker, at the bottom of the equaliser layout. A right click offers the
// measuring point, the release time of the processor's detectors and the scale. The window
// lives on the GUI thread; live data and device events reach it as posted messages, and the
// release time goes to the processor through the sender its thread gives it.
class CRTAWnd : public MessageWindow<QWidget> {
  public:
    static constexpr int ID = 3;
    // Commands of the analyser's menu.
    static constexpr int ID_SOURCE_FIRST = 32830;   // "Input", "Output", "Sidechain"
    static constexpr int ID_RELEASE_FIRST = 32869;  // "Slow" to "Ultra fast"
    static constexpr int ID_SCALE_FIRST = 32874;    // "0 ... -20" to "0 ... -80"
    // The routing function's analyser tap word of each source.
    static constexpr std::array<std::uint32_t, 3> TAP_WORDS{2, 61, 0};

    // Hands a release message for a device to whoever sends it; the message is the
    // sender's from then on.
    using Sender = std::function<void(std::unique_ptr<CSerialMessage>, CDevice*)>;

    explicit CRTAWnd(QWidget* parent = nullptr);

    // The release mode from the profile; an active equaliser's channel mode and release time.
    void SetSystem(CSystem* system);
    // Where the active device's analyser listens, by family; without it the window has no
    // menu.
    void SetSourcePorts(const PortTable<AnalyserSourcePort>* sources) { sources_ = sources; }
    void SetSender(Sender sender) { sender_ = std::move(sender); }
    void SetMenuRunner(MenuRunner runner) { runMenu_ = std::move(runner); }
    // Runs before the window destroys itself (UWM_RTA_DESTROY): its registrations go first.
    void SetDestroyHandler(std::function<void()> handler) { onDestroy_ = std::move(handler); }

    void SetData(const MemBlock* reply);
    // Stores the mode in the profile and sends its release time to the active device.
    void SetReleaseMode(int mode);
    void OnCommand(int id);

    const CRTALevels& Levels() const { return levels_; }
    int GetSource() const { return source_; }
    int GetChannelMode() const { return channelMode_; }
    const MenuEntries& LastMenu() const { return lastMenu_; }

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    // The analyser source port of the active device's family; null without one.
    const AnalyserSourcePort* ActiveSource() const;
    LResult OnActiveDeviceChanged(WParam index);
    void OnRightClick(QPoint screenPoint);
    MenuEntries BuildMenu() const;
    void PaintScale(QPainter& painter);

    CRTALevels levels_;
    int source_ = 0;
    int channelMode_ = 1;
    CSystem* system_ = nullptr;
    const PortTable<AnalyserSourcePort>* sources_ = nullptr;
    Sender sender_;
    MenuRunner runMenu_;
    std::function<void()> onDestroy_;
    MenuEntries lastMenu_;
};
