#pragma once

#include <mutex>

#include "graph/AncientEQView.h"

class CSystem;

// The guest's graphic equaliser: the equaliser of the active device's current channel shown
// and edited relative to a reference curve, the one stored in preset 41. A band at 0 dB is the
// reference; the device gets band value + reference.
//
// The client window makes one (hidden) and shows it in place of the equaliser graph while
// guest mode is on: LoadReference, then show(); leaving guest mode hides it again.
//
// Threads: the reference is written on the GUI thread and read by the sender thread, under a
// lock of its own.
class CGraphicEQView : public CAncientEQView {
  public:
    static constexpr int REFERENCE_PRESET = 41;

    // A stored preset's channel image holds `presetImageWords` words (the equaliser's DSP image).
    CGraphicEQView(CSystem* system, std::size_t presetImageWords, QWidget* parent = nullptr);
    ~CGraphicEQView() override;

    // Takes the reference from preset 41 and loads; a failed read keeps the reference it had
    // (0 dB on every band at first).
    void LoadReference();
    void OnInitialUpdate() override;
    // The device's gains less the reference; enabled while the equaliser is not bypassed. A
    // failed lookup leaves everything as it was.
    void LoadFromDevice() override;
    EQViewGains ReferenceGains() const;

  protected:
    void SendToDevice(GraphicEQEdit& edit, const EQViewGains& gains) override;

  private:
    mutable std::mutex referenceMutex_;
    EQViewGains reference_{};
};
