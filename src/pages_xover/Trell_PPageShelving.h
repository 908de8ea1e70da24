#pragma once

#include <memory>
#include <mutex>

#include "bus/DeviceHold.h"
#include "pages_xover/TrellGlide.h"
#include "pages_xover/TrellPropertyPage.h"
#include "platform/CoalescingWorker.h"

class CShelvingFunction;
class CSpinValueCtrl;
class QButtonGroup;
class QCheckBox;

// The bass (function 13) and treble (function 14) shelving filters of one crossover channel:
// gain and frequency boxes, the on check and the slope ("6dB", "12dB") of each. Value and
// slope changes are not sent directly: the page's glide worker moves the functions toward
// them in bounded steps. On checks switch the bypass at once.
//
// Threads: the controls live on the GUI thread; each change hands the targets, with the
// functions of the device active then, to the worker under a lock.
class CTrell_PPageShelving : public CTrellPropertyPage {
  public:
    static constexpr QSize SIZE{273, 172};  // 182 x 106 dialog units
    enum : int {
        ID_BASS_GAIN = 1070,
        ID_BASS_FREQUENCY = 1071,
        ID_TREBLE_GAIN = 1072,
        ID_TREBLE_FREQUENCY = 1073,
        ID_BASS_ON = 1081,
        ID_TREBLE_ON = 1082,
        ID_TREBLE_SLOPE = 1280,  // and 1281
        ID_BASS_SLOPE = 1282,    // and 1283
    };

    CTrell_PPageShelving(int channel, CSystem* system, QWidget* parent = nullptr);
    ~CTrell_PPageShelving() override;

    void LoadFromDevice() override;
    void OnCommand(int id);

    CSpinValueCtrl* BassGain() const { return bassGain_; }
    CSpinValueCtrl* BassFrequency() const { return bassFrequency_; }
    CSpinValueCtrl* TrebleGain() const { return trebleGain_; }
    CSpinValueCtrl* TrebleFrequency() const { return trebleFrequency_; }
    QCheckBox* BassOn() const { return bassOn_; }
    QCheckBox* TrebleOn() const { return trebleOn_; }
    QButtonGroup* BassSlope() const { return bassSlope_; }
    QButtonGroup* TrebleSlope() const { return trebleSlope_; }
    bool IsGliding() const { return worker_.IsRunning(); }

  protected:
    bool IsChangeMessage(std::uint32_t message) const override;
    void OnInitControls() override;
    void OnStarted() override;

  private:
    struct Job {
        CShelvingFunction* bass = nullptr;
        CShelvingFunction* treble = nullptr;
        ShelfValues bassTarget;
        ShelfValues trebleTarget;
        // The functions' device, kept while a glide toward them may run (see CDeviceHold).
        std::shared_ptr<CDeviceHold> hold;
    };
    bool IsBusy() const;
    void Glide();
    static void GlideOne(CShelvingFunction* function, const std::function<ShelfValues()>& target,
                         const std::function<bool()>& keepGoing);

    CSpinValueCtrl* bassGain_ = nullptr;
    CSpinValueCtrl* bassFrequency_ = nullptr;
    CSpinValueCtrl* trebleGain_ = nullptr;
    CSpinValueCtrl* trebleFrequency_ = nullptr;
    QCheckBox* bassOn_ = nullptr;
    QCheckBox* trebleOn_ = nullptr;
    QButtonGroup* bassSlope_ = nullptr;
    QButtonGroup* trebleSlope_ = nullptr;

    std::mutex mutex_;
    Job job_;  // under mutex_
    CoalescingWorker worker_;
};
