#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "app/kit/Channel.h"
#include "app/kit/TrellFamily.h"
#include "pages_xover/TrellViewRegistration.h"
#include "platform/qt/MessageWindow.h"

class CSystem;

// Base of the crossover block-editor pages: each edits the blocks of one fixed channel (0-3
// inputs, 4-11 outputs) of the active crossover device, whatever channel the device has
// selected; turning to the page by hand selects its channel on the device. The tab caption is
// the channel's letter or number.
//
// The host adds the page to its sheet and calls OnInitDialog once: the controls are set up,
// the page loads from the device, starts what it runs and registers with the device manager.
// The destructor removes the registration before anything else goes. GUI thread only.
class CTrellPropertyPage : public MessageWindow<QWidget> {
  public:
    CTrellPropertyPage(int channel, CSystem* system, QWidget* parent = nullptr);
    ~CTrellPropertyPage() override;
    CTrellPropertyPage(const CTrellPropertyPage&) = delete;
    CTrellPropertyPage& operator=(const CTrellPropertyPage&) = delete;

    int GetChannel() const { return channel_; }
    // "A" to "D" for the inputs, "1" to "8" for the outputs.
    static QString CaptionOf(int channel);
    QString Caption() const { return CaptionOf(channel_); }

    void OnInitDialog();
    bool IsInitialised() const { return initialised_; }
    // The user turned to the page: its channel becomes the device's selected channel.
    void OnSetActive();
    virtual void LoadFromDevice() = 0;
    // The size of the page's dialog template; the sheet fits itself to it.
    QSize sizeHint() const override { return design_; }

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    // The page's controls, before its first load.
    virtual void OnInitControls() {}
    // After the first load: glide workers start here.
    virtual void OnStarted() {}
    // Whether a function change message is one the page reloads on.
    virtual bool IsChangeMessage(std::uint32_t /*message*/) const { return false; }
    // What a page does with the active device changing besides enabling and loading.
    virtual void OnActiveDeviceChanged(unsigned /*index*/) {}
    // Removes the registration; derived destructors call it before they stop their workers,
    // so that no message reaches a page being torn down.
    void Unregister();
    void SetDesignSize(QSize size) {
        design_ = size;
        resize(size);
    }

    CSystem* GetSystem() const { return system_; }
    TrellAccess Access() const { return TrellAccess(system_); }
    Channel PageChannel() const { return Channel::FromGlobal(channel_, TRELL_SLOTS).value(); }
    // Function `id` of the page's channel on the active device, as F; null without one.
    template <class F>
    F* Function(int id) const {
        return Access().Function<F>(PageChannel(), id);
    }
    // Whether a lock item is set for the page's channel on the active device.
    bool IsLocked(int item) const;

  private:
    bool HasActiveDevice() const;

    int channel_;
    CSystem* system_;
    QSize design_;
    TrellViewRegistration views_;
    bool initialised_ = false;
};
