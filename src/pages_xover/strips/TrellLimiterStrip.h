#pragma once

#include <QFont>
#include <QString>

#include "pages_xover/TrellGainLogic.h"
#include "pages_xover/strips/TrellMuteStrip.h"
#include "platform/qt/ColorRef.h"

class CSpinValueCtrl;
class CStateButton;
class CTrellRelMeter;
class CTrellScaledBarIndicator;
class QCheckBox;

// One output of the crossover limiter page: label and name, clip and overshoot lamps, the
// level meter relative to the threshold, the gain-reduction bar, the boxes of overshoot,
// threshold (in dBU), attack and release, automatic release and mute. It tells the page what
// the user does (UWM_LIMITER_CHANGED for the switch, UWM_LIMITER_EDITED for a box, lParam its
// record; UWM_STRIP_MUTE_TOGGLED), wParam the channel; it never touches the device. GUI
// thread only.
class CTrellLimiterStrip : public CTrellMuteStrip {
  public:
    static constexpr int BAR_ID = 1;
    static constexpr int METER_ID = 2;
    static constexpr int MUTE_ID = 3;
    static constexpr int AUTO_RELEASE_ID = 4;
    static constexpr int THRESHOLD_ID = 5;
    static constexpr int ATTACK_ID = 6;
    static constexpr int RELEASE_ID = 7;
    static constexpr int OV_ID = 8;
    static constexpr QRect CLIP_LAMP{17, 58, 13, 12};
    static constexpr QRect OV_LAMP{64, 58, 13, 12};

    CTrellLimiterStrip(int width, int height, QWidget* parent);

    void SetChannel(int channel, const QString& name, bool muted, const LimiterRecord& record,
                    const QFont* font, ColorRef linkColour);
    // Levels in dB; the meter shows them relative to the threshold.
    void SetLevels(double bar, double peak, bool clip, bool ov);
    void SetReduction(double reduction);
    void EnableControls(bool limiterLocked, bool muteLocked, bool ovHidden);

    const LimiterRecord& Record() const { return record_; }
    bool IsClipLit() const { return clip_; }
    bool IsOvLit() const { return ov_; }
    bool IsOvHidden() const { return ovHidden_; }
    QCheckBox* AutoReleaseBox() const { return autoRelease_; }
    CTrellRelMeter* Meter() const { return meter_; }
    CTrellScaledBarIndicator* ReductionBar() const { return bar_; }
    CSpinValueCtrl* OvBox() const { return ovBox_; }
    CSpinValueCtrl* ThresholdBox() const { return thresholdBox_; }
    CSpinValueCtrl* AttackBox() const { return attackBox_; }
    CSpinValueCtrl* ReleaseBox() const { return releaseBox_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    CSpinValueCtrl* AddBox(int id, int top, const char* label, const char* unit);
    void BuildRecord();
    void OnAutoReleaseClicked();
    void OnBoxCommand();
    void ShowReleaseEnabled();

    QCheckBox* autoRelease_ = nullptr;
    CTrellRelMeter* meter_ = nullptr;
    CTrellScaledBarIndicator* bar_ = nullptr;
    bool automatic_ = false;
    LimiterRecord record_ = EmptyLimiterRecord();
    CSpinValueCtrl* ovBox_ = nullptr;
    CSpinValueCtrl* thresholdBox_ = nullptr;
    CSpinValueCtrl* attackBox_ = nullptr;
    CSpinValueCtrl* releaseBox_ = nullptr;
    bool clip_ = false;
    bool ov_ = false;
    bool ovHidden_ = false;
    bool limiterLocked_ = false;
};
