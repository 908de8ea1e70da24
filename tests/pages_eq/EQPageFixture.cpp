/*
 * Brings up either a simulated equaliser or the offline crossover as the active device, and a
 * shown host window for the page under test. Both start methods end in Flush, so the device events
 * are handled before a page is made. Setup that fails throws, which ends the test.
 */
#include "EQPageFixture.h"

#include <QCoreApplication>
#include <QTest>
#include <stdexcept>

#include "model/xover/TrellDeviceFactory.h"

namespace {
SystemServices WithOfflineCrossover() {
    SystemServices services;
    services.makeOfflineDevice = &MakeOfflineDevice;
    return services;
}
}  // namespace

EQPageTest::EQPageTest() : line_(WithOfflineCrossover()) {}

EQPageTest::~EQPageTest() {
    // The host goes first, taking its page with it, so no page outlives the open port.
    host_.reset();
    system_->ClosePort();
}

CEQDevice& EQPageTest::StartEqualiser() {
    device_ = &line_.Register();
    system_->SetActiveDevice(static_cast<std::uint16_t>(line_.Slot()), 0, false);
    Flush();
    return *device_;
}

void EQPageTest::StartCrossover() {
    if (!system_->StartOffline()) throw std::runtime_error("offline mode did not start");
    CDevice* simulator = system_->GetSlot(0);
    simulator->CheckFirmware();
    system_->SetActiveDevice(0, 0, false);
    Flush();
}

QWidget* EQPageTest::Host(int width, int height) {
    host_ = std::make_unique<QWidget>();
    host_->resize(width, height);
    host_->move(20, 20);
    host_->show();
    if (!QTest::qWaitForWindowExposed(host_.get())) throw std::runtime_error("host not shown");
    return host_.get();
}

void EQPageTest::Flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
