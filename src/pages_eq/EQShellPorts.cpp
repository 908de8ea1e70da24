/*
 * Hands the tile painter, the settings copy and the analyser source to the shell's registries,
 * each object owned by its registry and all three keyed by DEVICE_CLASS_EQ.
 */
#include "pages_eq/EQShellPorts.h"

#include <memory>

#include "app/kit/FamilyPorts.h"
#include "bus/BusConstants.h"
#include "pages_eq/EQAnalyserSource.h"
#include "pages_eq/EQSettingsCopy.h"
#include "pages_eq/EQTilePainter.h"

void RegisterEQShellPorts(FamilyPorts& ports) {
    ports.tiles.Register(DEVICE_CLASS_EQ, std::make_unique<CEQTilePainter>());
    ports.settingsCopies.Register(DEVICE_CLASS_EQ, std::make_unique<CEQSettingsCopy>());
    ports.analyserSources.Register(DEVICE_CLASS_EQ, std::make_unique<CEQAnalyserSource>());
}
