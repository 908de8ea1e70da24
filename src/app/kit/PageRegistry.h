#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <map>

#include "app/Floater.h"
#include "app/kit/FamilyPorts.h"
#include "app/kit/LayoutViews.h"

class CommandTarget;
class PageHost;
class CSettingsClipboard;
class CSystem;
class CSystemClientForm;
class PageRegistry;
class QWidget;

// The places where the shell and the pages put a family's page; which page a family makes for
// each is its own business.
enum class PageKind : std::uint8_t {
    BlockDiagram,  // the main window's block diagram of the family
    // The block pages of the block diagram's floaters.
    Delay,
    GraphicEQ,
    Parametric,
    Shelving,
    HighLowPass,
    Gain,
    Limiter,
    AesEbuStatus,
    Compressor,
    SystemLimiter,
    // The main window's floaters that show a family's page.
    DeviceSetup,
    DeviceInfo,
    MidiSetup,
};

struct PageKey {
    std::uint16_t family;  // the device class
    PageKind kind;
    auto operator<=>(const PageKey&) const = default;
};

// A page made for a place: the page, and the commands it answers on the main route (null for
// none).
struct ShellPage {
    CSystemClientForm* page = nullptr;
    CommandTarget* commands = nullptr;
};

// What a page is made with: the device manager, the parent window, and the registry for the
// pages it hosts itself.
struct PageContext {
    CSystem* system = nullptr;
    QWidget* parent = nullptr;
    const PageRegistry* pages = nullptr;
    // The program's settings clipboard, for the pages that copy and paste; may be null.
    CSettingsClipboard* clipboard = nullptr;
};

// The device pages of the program by (family, kind). The composition root registers each
// family's pages before the shell is built; the client window and the floaters create pages
// through it, so the shell names no page class. GUI thread only.
class PageRegistry {
  public:
    using Factory = std::function<ShellPage(const PageContext& context)>;

    // One factory per key: a second one for a key is a fault of the composition and throws
    // std::logic_error.
    void Register(PageKey key, Factory factory);
    bool Has(PageKey key) const { return factories_.count(key) != 0; }
    // The page registered for the key, made with the system, parent and host given; an empty
    // page when none is registered.
    ShellPage Create(PageKey key, CSystem* system, QWidget* parent,
                     CSettingsClipboard* clipboard = nullptr, PageHost* host = nullptr) const;

    // What the shell asks of the families besides their pages, registered with them.
    FamilyPorts& Ports() { return ports_; }
    const FamilyPorts& Ports() const { return ports_; }

    // The response graphs and guest views of the families' layouts, registered with the pages.
    LayoutViewRegistry& Layouts() { return layouts_; }
    const LayoutViewRegistry& Layouts() const { return layouts_; }

  private:
    std::map<PageKey, Factory> factories_;
    LayoutViewRegistry layouts_;
    FamilyPorts ports_;
};

// A floater's page factory that makes the page registered for the key; a floater given it
// stays empty while none is (or without a registry).
CFloater::PageFactory FloaterPage(const PageRegistry* pages, PageKey key);
