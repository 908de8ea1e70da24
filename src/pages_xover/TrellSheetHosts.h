#pragma once

#include "pages_xover/TrellSheetForm.h"

// The four block-editor sheets of the crossover block diagram's floaters.

// "Graphic Equalizer": a page per input.
class CTrell_EQFrom : public CTrellSheetForm {
  public:
    explicit CTrell_EQFrom(CSystem* system, QWidget* parent = nullptr);

  protected:
    CTrellPropertyPage* MakePage(int channel) override;
};

// "HP/LP Filters": a page per output.
class CTrellHPLPForm : public CTrellSheetForm {
  public:
    explicit CTrellHPLPForm(CSystem* system, QWidget* parent = nullptr);

  protected:
    CTrellPropertyPage* MakePage(int channel) override;
};

// "Parametric Filters": a page per input, then per output.
class CTrellParametricForm : public CTrellSheetForm {
  public:
    explicit CTrellParametricForm(CSystem* system, QWidget* parent = nullptr);

  protected:
    CTrellPropertyPage* MakePage(int channel) override;
};

// "Shelving Filters": a page per input, then per output.
class CTrellShelvingForm : public CTrellSheetForm {
  public:
    explicit CTrellShelvingForm(CSystem* system, QWidget* parent = nullptr);

  protected:
    CTrellPropertyPage* MakePage(int channel) override;
};
