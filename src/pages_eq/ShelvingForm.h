#pragma once

#include "pages_eq/FilterPairForm.h"

class CShelvingFunction;
class CSpinValueCtrl;
class QButtonGroup;
class QCheckBox;

// The "Shelving Filters" page: treble (function 14) and bass (function 13) shelves of the
// selected channel, each with gain, frequency, slope (6 or 12 dB) and on/off. Parameter edits
// glide (bass first, then treble); the on/off checks act at once. Threads: as CFilterPairForm.
class CShelvingForm final : public CFilterPairForm<CShelvingFunction, ShelfSetting> {
  public:
    // In glide order: the filters' indices in the base.
    enum class Shelf { Bass, Treble };

    explicit CShelvingForm(QWidget* parent = nullptr);
    ~CShelvingForm() override;

    // A report of one of the page's controls, by control id.
    void OnCommand(int id);

    CSpinValueCtrl* GainBox(Shelf shelf) const;
    CSpinValueCtrl* FrequencyBox(Shelf shelf) const;
    QCheckBox* OnOff(Shelf shelf) const { return shelf == Shelf::Bass ? bassOn_ : trebleOn_; }
    QButtonGroup* Slopes(Shelf shelf) const {
        return shelf == Shelf::Bass ? bassSlope_ : trebleSlope_;
    }

  protected:
    CShelvingFunction* Filter(int index) const override;
    void ShowFilter(int index, const CShelvingFunction& function,
                    const ShelfSetting& setting) override;

  private:
    void BuildControls();
    void BuildShelf(Shelf shelf, int top);

    QCheckBox* bassOn_ = nullptr;
    QCheckBox* trebleOn_ = nullptr;
    QButtonGroup* bassSlope_ = nullptr;
    QButtonGroup* trebleSlope_ = nullptr;
    CSpinValueCtrl* bassGain_ = nullptr;
    CSpinValueCtrl* bassFrequency_ = nullptr;
    CSpinValueCtrl* trebleGain_ = nullptr;
    CSpinValueCtrl* trebleFrequency_ = nullptr;
};
