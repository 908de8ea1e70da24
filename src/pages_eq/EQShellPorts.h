#pragma once

struct FamilyPorts;

// Registers the equaliser's shell ports (its overview tile, its settings copy and paste, its
// analyser's tap), for the composition root.
void RegisterEQShellPorts(FamilyPorts& ports);
