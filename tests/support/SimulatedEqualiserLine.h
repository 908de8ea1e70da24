#pragma once

#include "model/eq/EQDevice.h"
#include "support/PtyLine.h"
#include "support/SimulatedEqualiserPeer.h"

// Gives a simulated M20 the state block of a processor fresh from the factory.
void LoadFactoryState(SimulatedEqualiserPeer& peer);

// The product's port and bus worker against a simulated M20 (serial 0x0042) in its factory
// state on a pseudo-terminal; `services` may bring an offline device or another port.
class SimulatedEqualiserLine : public PtyLine<SimulatedEqualiserPeer> {
  public:
    explicit SimulatedEqualiserLine(SystemServices services = {});

    enum class Dsp { Download, Keep };
    // Opens the line, waits for the registration, checks the firmware, downloads the DSP
    // programs unless told to keep them and loads the configuration; throws on a failure.
    CEQDevice& Register(Dsp dsp = Dsp::Download);
};
