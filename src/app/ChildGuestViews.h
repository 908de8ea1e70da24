#pragma once

#include "app/GuestViewSwitch.h"

class CChildView;

// The client window's own guest-mode swap: the equaliser graph and the graphic-equaliser view
// at the graph rectangle, and the compressor access of the equaliser block diagram.
class CChildGuestViews : public CGuestViewSwitch {
  public:
    explicit CChildGuestViews(CChildView& view) : view_(view) {}

    void SetCompressorAccess(bool allowed) override;
    void LoadGuestView() override;
    void ShowGuestView(bool guest) override;

  private:
    CChildView& view_;
};
