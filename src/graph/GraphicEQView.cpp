/*
 * Shows the active device's equaliser gains relative to a reference curve and sends edits back
 * with that curve added on again. LoadReference refreshes the curve, then LoadFromDevice subtracts
 * it from what the link reads; SendToDevice is the inverse. Both work on the copy ReferenceGains
 * takes under its mutex, so one load or send never mixes two references.
 */
#include "graph/GraphicEQView.h"

#include "bus/BusConstants.h"

CGraphicEQView::CGraphicEQView(CSystem* system, std::size_t presetImageWords, QWidget* parent)
    : CAncientEQView(-1, DEVICE_CLASS_EQ, system, parent) {
    SetPresetImageWords(presetImageWords);
}

// The sender runs this class's SendToDevice: it stops before this part goes.
CGraphicEQView::~CGraphicEQView() { StopWorker(); }

void CGraphicEQView::OnInitialUpdate() {
    LoadReference();
    CAncientEQView::OnInitialUpdate();
}

void CGraphicEQView::LoadReference() {
    if (GraphicEQLink* link = EnsureLink()) {
        if (const std::optional<EQViewGains> gains = link->ReadPresetGains(REFERENCE_PRESET)) {
            std::lock_guard lock(referenceMutex_);
            reference_ = *gains;
        }
    }
    // Reached even when the preset read failed, so the bands are reloaded against the reference
    // already held.
    LoadFromDevice();
}

EQViewGains CGraphicEQView::ReferenceGains() const {
    std::lock_guard lock(referenceMutex_);
    return reference_;
}

void CGraphicEQView::LoadFromDevice() {
    GraphicEQLink* link = EnsureLink();
    if (link == nullptr) return;
    const std::optional<GraphicEQLink::Reading> reading = link->Read();
    if (!reading) return;
    const EQViewGains reference = ReferenceGains();
    for (int b = 0; b < EQ_VIEW_BANDS; ++b) {
        const auto k = static_cast<std::size_t>(b);
        // A device gain of 3 against a reference of -2 gives a band value of 5; SendToDevice turns
        // 5 back into 3.
        SetBandGain(b, reading->gains[k] - reference[k]);
    }
    setEnabled(!reading->bypassed);
    update();
}

void CGraphicEQView::SendToDevice(GraphicEQEdit& edit, const EQViewGains& gains) {
    const EQViewGains reference = ReferenceGains();
    EQViewGains device{};
    for (std::size_t k = 0; k < device.size(); ++k) device[k] = gains[k] + reference[k];
    edit.SendGains(device);
}
