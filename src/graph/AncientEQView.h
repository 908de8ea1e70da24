#pragma once

#include <QFont>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "bus/NotifyTarget.h"
#include "graph/AncientEQViewMath.h"
#include "graph/GraphicEQLink.h"
#include "platform/CoalescingWorker.h"
#include "platform/qt/MessageWindow.h"

class CSystem;

// The view of a channel's 30-band graphic equaliser: thirty faders with arrows, readouts and
// band captions, dB captions on both sides and a "Flat" button. Knobs are dragged (across
// bands, drawing a line), stepped by arrows with auto-repeat or reset by a double click.
//
// Threads: the widget and its gains live on the GUI thread. Each change hands a copy of the 30
// gains, with the edit of the press that made it, to the sender thread; the sender writes the
// latest copy to that edit's function, so changes faster than the bus are merged and an edit
// never reaches a device activated after it began. The destructor joins the sender before
// anything it can reach is freed.
//
// Messages: the view registers itself with the device manager when it starts and handles the
// active-device change, its function's change and the device-state change itself; it removes
// the registration before it is destroyed.
class CAncientEQView : public MessageWindow<QWidget> {
  public:
    enum PressedPart { NONE = 0, UP = 1, DOWN = 2, KNOB = 3, FLAT = 4 };

    // Function 0 of `channel` (-1: the device's selected channel) on the active device of
    // class `classMask`.
    CAncientEQView(int channel, std::uint16_t classMask, CSystem* system,
                   QWidget* parent = nullptr);
    // The current channel of an equaliser; the creator gives the system before the start.
    explicit CAncientEQView(QWidget* parent = nullptr);
    ~CAncientEQView() override;

    void SetSystem(CSystem* system) { system_ = system; }
    CSystem* GetSystem() const { return system_; }
    int GetChannel() const { return channel_; }
    std::uint16_t GetClassMask() const { return classMask_; }

    // Once the window is in place: starts the worker.
    virtual void OnInitialUpdate() { StartWorker(); }
    // Only the first call acts: links to the system given (unless a link was given), loads
    // when a device of the view's class is active, starts the sender thread and registers
    // for the device messages.
    void StartWorker();
    // The same with a link of the caller's (tests use a fake).
    void StartWorker(std::shared_ptr<GraphicEQLink> link);
    // Shows the function's gains; enabled only when it is not bypassed and the view is not
    // locked. A failed lookup leaves everything as it was.
    virtual void LoadFromDevice();
    // Stores the gain rounded to 0.1 dB; nothing else.
    void SetBandGain(int band, double gain);
    double BandGain(int band) const { return gains_[static_cast<std::size_t>(band)]; }
    // Takes effect at the next LoadFromDevice.
    void SetLocked(bool locked) { locked_ = locked; }

    // Handlers of the private messages; each returns 0. A device of the view's class updates
    // the caption and loads; any other index (or none) disables the view.
    long OnActiveDeviceChanged(unsigned deviceIndex);
    // Reloads unless a button of the view is held.
    long OnGraphicEQChanged();
    // The caption only.
    long OnDeviceStateChanged();
    // In a floater (a tool window of its own), the floater's caption becomes the active
    // device's name; elsewhere nothing changes.
    void UpdateCaption();

    PressedPart Pressed() const { return pressed_; }
    int HighlightedBand() const { return highlighted_; }
    // The repeat timer's step: 1000 ms after the arrow press, then every 25 ms.
    void OnRepeatTimer();

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    // The link given, else one to the system (none without a system).
    GraphicEQLink* EnsureLink();
    GraphicEQLink* Link() const { return link_.get(); }
    // Before the link is made: how many words a stored preset's channel image holds.
    void SetPresetImageWords(std::size_t words) { presetImageWords_ = words; }
    bool IsLocked() const { return locked_; }
    // Clears the run flag and joins the sender. A class that overrides SendToDevice calls it
    // in its own destructor, so that the sender never runs an override of a destroyed part.
    void StopWorker();
    // Writes the gains through the edit; sender thread.
    virtual void SendToDevice(GraphicEQEdit& edit, const EQViewGains& gains);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // "Flat" at the size that fits inside its button, which is smaller than a 14-pixel cell.
    static QFont FittedFlatFont();
    void PressArrow(int band, bool up);
    // Hands the current gains to the sender thread.
    void Report();
    void DrawBand(QPainter& painter, int band) const;
    void DrawDbCaptions(QPainter& painter) const;

    int channel_ = -1;
    std::uint16_t classMask_ = 1;
    // The words of a stored preset's channel image, for a view that reads presets; 0: none.
    std::size_t presetImageWords_ = 0;
    CSystem* system_ = nullptr;
    CNotifyTarget target_;
    bool registered_ = false;
    std::shared_ptr<GraphicEQLink> link_;
    // The edit of the latest press; kept until the next so that a double click goes to the same
    // device.
    std::shared_ptr<GraphicEQEdit> edit_;
    bool undoPending_ = false;

    EQViewGains gains_{};
    bool locked_ = false;
    PressedPart pressed_ = NONE;
    bool dragging_ = false;
    int dragBand_ = 0;
    QPoint dragStart_;
    double dragStartGain_ = 0.0;
    int arrowBand_ = 0;
    std::array<bool, EQ_VIEW_BANDS> upPressed_{};
    std::array<bool, EQ_VIEW_BANDS> downPressed_{};
    bool flatPressed_ = false;
    const QFont flatFont_ = FittedFlatFont();
    int highlighted_ = 0;
    QTimer repeat_;

    CoalescingWorker sender_;
};
