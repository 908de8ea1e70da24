/*
 * Builds a CSystem on the fixture's own fakes and keeps its recording view registered until just
 * before destroying it.
 */
#include "support/TestSystem.h"

#include <utility>

TestSystem::TestSystem(SystemServices services) {
    services.profile = &profile;
    services.ui = &ui;
    if (services.resources == nullptr) services.resources = &resources;
    system = std::make_unique<CSystem>(std::move(services));
    system->AddView(&all);
}

TestSystem::~TestSystem() {
    system->RemoveView(&all);
    system.reset();
}
