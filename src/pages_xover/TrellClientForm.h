#pragma once

#include "app/SystemClientForm.h"

// Base of the crossover pages: only an active device of the crossover class enables the page
// and loads it; any other device, or none, disables it.
class CTrellClientForm : public CSystemClientForm {
  public:
    using CSystemClientForm::CSystemClientForm;

    void OnActiveDeviceChanged(unsigned index) override;
};
