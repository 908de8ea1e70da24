#pragma once

#include <QSize>
#include <QString>
#include <cstdint>

class CSystem;

// The main window's floaters that a page of the main window may show.
enum class FloaterKind : std::uint8_t {
    Presets,      // "Device Presets"
    DeviceSetup,  // the page's family's "Device Setup"
};

// What a page asks of the window that hosts it (the client window for the main window's pages,
// its floater for a floater's page), instead of looking for that window itself. The host
// outlives its pages. GUI thread only.
class PageHost {
  public:
    virtual ~PageHost() = default;
    // Shows the presets floater and brings it to the front.
    virtual void ShowPresets() = 0;
    // Shows the floater when hidden, hides it when shown.
    virtual void ToggleFloater(FloaterKind kind) = 0;
    // A page that fits its floater to itself: from now on the client area has this size.
    virtual void FitToContent(const QSize& size) = 0;
    // A page whose layout follows its device: a new outer size (with the frame), or only a new
    // outer width; the position stays.
    virtual void SetOuterSize(const QSize& size) = 0;
    virtual void SetOuterWidth(int width) = 0;
    // The caption that names the active device.
    virtual void SetCaption(const QString& caption) = 0;
    // The device manager of the window; the page's own when it was given none.
    virtual CSystem* GetSystem() const = 0;
};
