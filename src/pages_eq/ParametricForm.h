#pragma once

#include <array>

#include "pages_eq/EQFilterForm.h"
#include "pages_eq/ParametricLogic.h"

class CParametricFunction;
class CSpinValueCtrl;
class QCheckBox;

// The "Parametric Filters" page: bands P1 to P10 (functions 1 to 10 of the selected channel),
// each with frequency, gain, Q and bandwidth boxes and an on/off check. Q and bandwidth are two
// views of one value; every edit is sent at once. GUI thread only.
class CParametricForm final : public CEQFilterForm {
  public:
    explicit CParametricForm(QWidget* parent = nullptr);
    ~CParametricForm() override;

    void LoadFromDevice() override;
    // A report of one of the page's controls (value box or check), by control id.
    void OnCommand(int id);

    CSpinValueCtrl* Box(int band, ParametricRole role) const;
    QCheckBox* OnOff(int band) const { return checks_[static_cast<std::size_t>(band - 1)]; }

  private:
    using Boxes = std::array<CSpinValueCtrl*, PARAMETRIC_BANDS>;

    void BuildControls();
    CParametricFunction* Band(int band) const;
    void SendBand(int band);

    std::array<QCheckBox*, PARAMETRIC_BANDS> checks_{};
    Boxes frequency_{};
    Boxes gain_{};
    Boxes q_{};
    Boxes bandwidth_{};
};
