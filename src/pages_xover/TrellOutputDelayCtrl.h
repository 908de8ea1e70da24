#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/xover/TrellOwnerLocks.h"
#include "pages_xover/TrellDelayUnits.h"
#include "platform/qt/MessageWindow.h"

class CFigure;
class CNumEdit;
class CTrellStepButtons;

// One output row of the crossover delay page: channel delay and align delay entries with step
// buttons, the output's name and number, and the total delay from its input, all in the row's
// unit at the row's temperature. An edit's typed value waits (red) until the page applies it;
// every change of the values is reported to the page (UWM_OUTPUT_DELAY_CHANGED, the output
// from 0), which sends them. GUI thread only.
class CTrellOutputDelayCtrl : public MessageWindow<QWidget> {
  public:
    static constexpr int ID_DELAY_EDIT = 1;
    static constexpr int ID_DELAY_SPIN = 2;
    static constexpr int ID_ALIGN_EDIT = 3;
    static constexpr int ID_ALIGN_SPIN = 4;
    static constexpr QSize SIZE{440, 36};

    // `number`: the output, 1 to 8.
    CTrellOutputDelayCtrl(int number, QWidget* parent);
    ~CTrellOutputDelayCtrl() override;

    int Number() const { return number_; }
    void SetValues(std::uint32_t delay, std::uint16_t align, std::int64_t total);
    void GetValues(std::uint32_t& delay, std::uint16_t& align) const {
        delay = delay_;
        align = align_;
    }
    std::int64_t Total() const { return total_; }
    void SetUnit(DelayUnit unit);
    void SetTemperature(double celsius);
    void SetChannelName(const QString& name);
    // Delay edit and steps while LOCK_DELAY is clear, align's while LOCK_ALIGN is.
    void ApplyLocks(const CTrellOwnerLocks::OutputRecord& locks);
    // Applies the pending entry, if any.
    void Apply();
    // The start dot, in screen coordinates.
    QPoint GetStartPoint() const;

    CNumEdit* DelayEdit() const { return delayEdit_; }
    CNumEdit* AlignEdit() const { return alignEdit_; }
    CTrellStepButtons* DelaySpin() const { return delaySpin_; }
    CTrellStepButtons* AlignSpin() const { return alignSpin_; }
    bool IsPending() const { return pending_; }
    // The total as the row shows it.
    TotalText TotalShown() const;

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // Limits, shows with a provisional total and reports to the page.
    void SetDelays(std::int64_t delay, std::int64_t align);
    void Show();
    void ShowPending();

    int number_;
    QString name_;
    std::uint32_t delay_ = 0;
    std::uint16_t align_ = 0;
    std::int64_t total_ = NO_TOTAL;
    DelayUnit unit_ = DelayUnit::Samples;
    double temperature_ = ROW_TEMPERATURE;
    bool pending_ = false;
    int pendingId_ = 0;
    CNumEdit* delayEdit_;
    CNumEdit* alignEdit_;
    CTrellStepButtons* delaySpin_;
    CTrellStepButtons* alignSpin_;
    std::vector<std::unique_ptr<CFigure>> figures_;
};
