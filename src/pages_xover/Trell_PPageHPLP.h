#pragma once

#include <array>
#include <memory>
#include <mutex>

#include "bus/DeviceHold.h"
#include "pages_xover/TrellGlide.h"
#include "pages_xover/TrellPropertyPage.h"
#include "pages_xover/TrellSheetLogic.h"
#include "platform/CoalescingWorker.h"

class CSpinValueCtrl;
class CTrellPassFilterFunction;
class QButtonGroup;
class QCheckBox;

// The high-pass (function 11) and low-pass (function 12) filters of one crossover output:
// on check, type ("Butterworth", "Bessel", "Linkwitz-Riley"), slope (6 to 48 dB per octave)
// and frequency of each. The slopes a type does not have are disabled, and choosing such a
// type moves the slope to one it has. Changes glide as on the shelving page; on checks switch
// the bypass at once.
class CTrell_PPageHPLP : public CTrellPropertyPage {
  public:
    static constexpr QSize SIZE{657, 213};  // 438 x 131 dialog units
    enum Filter { HIGH = 0, LOW = 1 };
    // Control ids of each filter.
    struct Ids {
        int on;
        int frequency;
        std::array<int, 3> types;
        std::array<int, PASS_SLOPES> slopes;
    };
    static constexpr std::array<Ids, 2> IDS{{
        {1079, 1078, {1062, 1063, 1064}, {1065, 1066, 1067, 1068, 1069, 1081, 1082, 1083}},
        {1080, 1077, {1070, 1071, 1072}, {1073, 1074, 1075, 1076, 1084, 1085, 1086, 1087}},
    }};

    CTrell_PPageHPLP(int channel, CSystem* system, QWidget* parent = nullptr);
    ~CTrell_PPageHPLP() override;

    void LoadFromDevice() override;
    void OnCommand(int id);
    // Enables the controls by lock and type, and corrects the slope a type does not have.
    void UpdateSlopeButtons();

    CSpinValueCtrl* FrequencyBox(Filter f) const { return parts_[f].frequency; }
    QCheckBox* OnCheck(Filter f) const { return parts_[f].on; }
    QButtonGroup* Types(Filter f) const { return parts_[f].types; }
    QButtonGroup* Slopes(Filter f) const { return parts_[f].slopes; }
    // The slope index the page holds (the glide's), which the radios show after a reload.
    int SlopeIndex(Filter f) const { return parts_[f].slope; }

  protected:
    bool IsChangeMessage(std::uint32_t message) const override;
    void OnInitControls() override;
    void OnStarted() override;

  private:
    struct Part {
        CSpinValueCtrl* frequency = nullptr;
        QCheckBox* on = nullptr;
        QButtonGroup* types = nullptr;
        QButtonGroup* slopes = nullptr;
        bool locked = false;
        int type = -1;
        int slope = -1;
    };
    struct Job {
        std::array<CTrellPassFilterFunction*, 2> functions{};
        std::array<PassValues, 2> targets{};
        // The functions' device, kept while a glide toward them may run (see CDeviceHold).
        std::shared_ptr<CDeviceHold> hold;
    };
    void BuildFilter(Filter f, const QString& title, int left);
    bool IsBusy() const;
    void Glide();

    std::array<Part, 2> parts_{};
    std::mutex mutex_;
    Job job_;  // under mutex_
    CoalescingWorker worker_;
};
