#pragma once

// What guest mode changes in the equaliser layout, given to the client window by whoever
// creates the equaliser graph and the graphic-equaliser view. GUI thread only.
class CGuestViewSwitch {
  public:
    virtual ~CGuestViewSwitch() = default;
    // The equaliser block-diagram page's compressor-access flag for the guest.
    virtual void SetCompressorAccess(bool allowed) = 0;
    // The graphic-equaliser view reads the active device.
    virtual void LoadGuestView() = 0;
    // Guest: the graph hidden and the graphic-equaliser view shown; otherwise the reverse.
    virtual void ShowGuestView(bool guest) = 0;
};
