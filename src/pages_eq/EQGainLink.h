#pragma once

#include "controls/GainLink.h"

class CSystem;

// The level control's link to the model: the gain function (17) of the active equaliser's
// selected channel. An edit keeps the device it began on, and holds it, until it goes.
class EQGainLink : public GainLink {
  public:
    explicit EQGainLink(CSystem* system) : system_(system) {}

    std::optional<double> ReadGain() override;
    std::shared_ptr<GainEdit> BeginEdit() override;

  private:
    class Edit;
    CSystem* system_;
};
