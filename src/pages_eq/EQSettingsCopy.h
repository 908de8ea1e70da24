#pragma once

#include "app/kit/SettingsCopyPort.h"

// The equaliser's settings copy and paste: one block, the ten parametric bands, or every block
// and the delay of the active device's current channel.
class CEQSettingsCopy : public SettingsCopyPort {
  public:
    std::unique_ptr<CClipboardItem> CopyFunction(const CSystem& system,
                                                 std::uint16_t id) const override;
    bool SaysWhenCopyFails(std::uint16_t id) const override;
    std::unique_ptr<CClipboardItem> CopyDelay(const CSystem& system) const override;
    std::unique_ptr<CClipboardItem> CopyAllParametric(const CSystem& system) const override;
    std::unique_ptr<CClipboardItem> CopyAllAbove(const CSystem& system) const override;
    void Paste(const CSystem& system, const CClipboardItem& item) const override;
};
