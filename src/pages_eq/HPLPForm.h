#pragma once

#include "pages_eq/FilterPairForm.h"

class CPassFilterFunction;
class CSpinValueCtrl;
class QButtonGroup;
class QCheckBox;

// The "HP/LP Filters" page: high-pass (function 11) and low-pass (function 12) of the selected
// channel, each with type, slope, frequency and on/off. A click on a type, slope or frequency
// first applies the slope rules of each filter's type, then sets the targets and wakes the
// page's glide worker (high-pass first, then low-pass); the on/off checks act at once.
// Threads: as CFilterPairForm.
class CHPLPForm final : public CFilterPairForm<CPassFilterFunction, PassSetting> {
  public:
    // In glide order: the filters' indices in the base.
    enum class Pass { High, Low };

    explicit CHPLPForm(QWidget* parent = nullptr);
    ~CHPLPForm() override;

    // Re-applies the slope radios' enabling after the base enables every control.
    bool OnEnableForm(bool enable) override;
    // A report of one of the page's controls, by control id.
    void OnCommand(int id);

    QButtonGroup* Types(Pass pass) const { return pass == Pass::High ? highType_ : lowType_; }
    QButtonGroup* Slopes(Pass pass) const { return pass == Pass::High ? highSlope_ : lowSlope_; }
    QCheckBox* OnOff(Pass pass) const { return pass == Pass::High ? highOn_ : lowOn_; }
    CSpinValueCtrl* FrequencyBox(Pass pass) const {
        return pass == Pass::High ? highFrequency_ : lowFrequency_;
    }

  protected:
    CPassFilterFunction* Filter(int index) const override;
    void ShowFilter(int index, const CPassFilterFunction& function,
                    const PassSetting& setting) override;

  private:
    void BuildControls();
    void BuildFilter(Pass pass, int left);
    // Each filter's slope by its type's rule, and the radios its type offers.
    void ApplySlopeRule(Pass pass);
    void EnableSlopes(Pass pass);

    QButtonGroup* lowType_ = nullptr;
    QButtonGroup* highType_ = nullptr;
    QButtonGroup* highSlope_ = nullptr;
    QButtonGroup* lowSlope_ = nullptr;
    QCheckBox* highOn_ = nullptr;
    QCheckBox* lowOn_ = nullptr;
    CSpinValueCtrl* highFrequency_ = nullptr;
    CSpinValueCtrl* lowFrequency_ = nullptr;
};
