#pragma once

#include <cstdint>
#include <functional>
#include <map>

class CGraphCtrlBase;
class CSystem;
class QWidget;

// The guest's view of a layout, shown in place of the response graph while guest mode is on.
struct GuestView {
    QWidget* widget = nullptr;  // a child of the parent it was made for; null: the layout has none
    // Once the widget is in place: starts the view.
    std::function<void()> start;
    // Reads the guest's reference and the active device's values again.
    std::function<void()> loadReference;
};

// The views below a family's block diagram, by family (the device class): its response graph
// and its guest view. The composition root registers each family's; the client window makes
// them through it, so the shell names no family graph class. GUI thread only.
class LayoutViewRegistry {
  public:
    // A response graph, a child of `parent`, not yet initialised.
    using GraphFactory = std::function<CGraphCtrlBase*(QWidget* parent)>;
    using GuestFactory = std::function<GuestView(CSystem* system, QWidget* parent)>;

    // One of each per family: a second one is a fault of the composition and throws
    // std::logic_error.
    void RegisterGraph(std::uint16_t family, GraphFactory factory);
    void RegisterGuestView(std::uint16_t family, GuestFactory factory);
    // Null (or an empty view) when the family registered none.
    CGraphCtrlBase* CreateGraph(std::uint16_t family, QWidget* parent) const;
    GuestView CreateGuestView(std::uint16_t family, CSystem* system, QWidget* parent) const;

  private:
    std::map<std::uint16_t, GraphFactory> graphs_;
    std::map<std::uint16_t, GuestFactory> guests_;
};
