#pragma once

#include <memory>

#include "bus/NotifyTarget.h"
#include "bus/System.h"
#include "platform/Profile.h"
#include "support/FakeUiServices.h"
#include "support/MemoryResourceStore.h"
#include "support/RecordingTarget.h"

// A CSystem on test services: an in-memory profile, fake UI services, an in-memory resource
// store (unless `services` names another) and a window that records what every device class is
// told. `services` brings the port and device factories.
class TestSystem {
  public:
    explicit TestSystem(SystemServices services);
    ~TestSystem();
    TestSystem(const TestSystem&) = delete;
    TestSystem& operator=(const TestSystem&) = delete;

    MemoryProfile profile;
    FakeUiServices ui;
    MemoryResourceStore resources;
    RecordingTarget windows;
    CNotifyTarget all{&windows, CLASS_MASK_ALL};
    std::unique_ptr<CSystem> system;
};
