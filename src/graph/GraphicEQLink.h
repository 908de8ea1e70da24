#pragma once

#include <memory>
#include <optional>
#include <string>

#include "graph/AncientEQViewMath.h"

// What the graphic-equaliser view needs of the equaliser it edits. The host fills it from the
// model (the graphic-equaliser function of its channel on the active device); a test fills it
// with a fake.

// One edit: the graphic-equaliser function of the device that was active when the edit began,
// with an undo snapshot taken then. Later sends of the edit go to that function even when
// another device has been made active since.
class GraphicEQEdit {
  public:
    virtual ~GraphicEQEdit() = default;
    // Writes the 30 gains into the function (which sends them and broadcasts the change).
    // Called on the view's sender thread; may throw (the view swallows it).
    virtual void SendGains(const EQViewGains& gains) = 0;
    // Stores the undo record of the edit (the function and the snapshot) in its device. GUI
    // thread.
    virtual void StoreUndo() = 0;
};

class GraphicEQLink {
  public:
    struct Reading {
        EQViewGains gains{};
        bool bypassed = false;
    };
    virtual ~GraphicEQLink() = default;
    // The function's gains and bypass flag on the active device; none when the lookup fails.
    // GUI thread.
    virtual std::optional<Reading> Read() = 0;
    // Whether the device at this index is of the view's class. GUI thread.
    virtual bool IsOfViewClass(unsigned deviceIndex) = 0;
    // Whether a device of the view's class is active now. GUI thread.
    virtual bool HasActiveDevice() = 0;
    // Begins an edit of the function on the device active now; null without one. GUI thread.
    virtual std::shared_ptr<GraphicEQEdit> BeginEdit() = 0;
    // The active device's display name; none without a device. GUI thread.
    virtual std::optional<std::string> ActiveDeviceName() { return std::nullopt; }
    // The 30 gains that the stored preset's image of the selected channel holds for the
    // graphic equaliser of the active device's first channel; none when the device, the
    // function or the preset cannot be read. GUI thread.
    virtual std::optional<EQViewGains> ReadPresetGains(int /*preset*/) { return std::nullopt; }
};
