#pragma once

#include "app/SystemClientForm.h"

// Base of the equaliser pages: only an active device of the equaliser class enables the page
// and loads it; any other device, or none, disables it.
class CEQClientForm : public CSystemClientForm {
  public:
    using CSystemClientForm::CSystemClientForm;

    void OnActiveDeviceChanged(unsigned index) override;
};
