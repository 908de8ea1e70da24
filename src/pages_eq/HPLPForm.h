#pragma once

#include <mutex>

#include "bus/NotifyTarget.h"
#include "pages_eq/EQClientForm.h"
#include "pages_eq/GlideSteps.h"
#include "pages_eq/GlideWorker.h"
#include "pages_eq/ValueBoxWatch.h"

class CPassFilterFunction;
class CSpinValueCtrl;
class QButtonGroup;
class QCheckBox;

// The "HP/LP Filters" page: high-pass (function 11) and low-pass (function 12) of the selected
// channel, each with type, slope, frequency and on/off. A click on a type, slope or frequency
// first applies the slope rules of each filter's type, then sets the targets and wakes the
// page's glide worker; the on/off checks act at once.
//
// Threads: as CShelvingForm. The worker reads only the targets, under their lock, and glides
// the filters found at the edit; the destructor removes the registration and joins the worker.
class CHPLPForm : public CEQClientForm {
  public:
    enum class Pass { High, Low };

    explicit CHPLPForm(QWidget* parent = nullptr);
    ~CHPLPForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;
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
    const CGlideWorker& Worker() const { return worker_; }

  protected:
    LResult OnMessage(const PostedMessage& message) override;

  private:
    struct Targets {
        CPassFilterFunction* high = nullptr;
        CPassFilterFunction* low = nullptr;
        PassSetting highSetting;
        PassSetting lowSetting;
    };

    void BuildControls();
    void BuildFilter(Pass pass, int left);
    CPassFilterFunction* Function(Pass pass) const;
    static PassSetting Setting(const CPassFilterFunction& function);
    // Each filter's slope by its type's rule, and the radios its type offers.
    void ApplySlopeRule(Pass pass);
    void EnableSlopes(Pass pass);
    // Worker thread: high-pass first, then low-pass.
    void RunGlide();
    void GlideFilter(Pass pass);
    std::optional<PassSetting> TargetOf(Pass pass, const CPassFilterFunction* function) const;

    QButtonGroup* lowType_ = nullptr;
    QButtonGroup* highType_ = nullptr;
    QButtonGroup* highSlope_ = nullptr;
    QButtonGroup* lowSlope_ = nullptr;
    QCheckBox* highOn_ = nullptr;
    QCheckBox* lowOn_ = nullptr;
    CSpinValueCtrl* highFrequency_ = nullptr;
    CSpinValueCtrl* lowFrequency_ = nullptr;
    CGlideWorker worker_;
    CNotifyTarget target_;
    bool registered_ = false;
    CValueBoxWatch boxes_;

    mutable std::mutex targetsMutex_;
    Targets targets_;  // under targetsMutex_
};
