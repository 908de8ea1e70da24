#pragma once

#include <memory>
#include <optional>

// What the gain slider needs of the equaliser device it controls. The page that hosts the
// slider fills it from the model; the slider never names a model class.

// One edit of the gain of one device: the gain function of the device that was active when
// the edit began, with an undo snapshot taken then. Later sends of the edit go to that device
// even when another has been made active since.
class GainEdit {
  public:
    virtual ~GainEdit() = default;
    // Writes the gain function's gains: the first 0 dB, the second `db`. Called on the slider's
    // sender thread; may throw (the slider swallows it, as when the device has gone).
    virtual void SendGain(double db) = 0;
    // Stores the undo record of the edit (the function and the snapshot) in its device. GUI
    // thread.
    virtual void StoreUndo() = 0;
};

class GainLink {
  public:
    virtual ~GainLink() = default;
    // The second gain of the active equaliser device's gain function; none when no device is
    // active or the lookup fails. GUI thread.
    virtual std::optional<double> ReadGain() = 0;
    // Begins an edit of the device active now; null when there is none. GUI thread.
    virtual std::shared_ptr<GainEdit> BeginEdit() = 0;
};
