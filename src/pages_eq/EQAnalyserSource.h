#pragma once

#include "app/kit/AnalyserSourcePort.h"

// The analyser tap of the active equaliser's routing block.
class CEQAnalyserSource : public AnalyserSourcePort {
  public:
    std::optional<std::uint32_t> Source(const CSystem& system) const override;
    void SetSource(const CSystem& system, std::uint32_t tap) const override;
};
