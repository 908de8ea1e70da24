#include "EQPageFixture.h"

#include <QCoreApplication>
#include <QTest>
#include <stdexcept>

#include "bus/WindowMessages.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceFactory.h"
#include "model/eq/EQDeviceState.h"
#include "model/xover/TrellDeviceFactory.h"
#include "platform/posix/PosixSerialPort.h"
#include "support/StandInResources.h"

EQPageTest::EQPageTest() : peer_(0x0042), all_(&windows_, CLASS_MASK_ALL) {
    const auto block = CEQDeviceState::DefaultStateBlock();
    peer_.SetWords(SimulatedEqualiserPeer::STATE_BLOCK, {block.begin(), block.end()});
    AddStandInImages(resources_);
    SystemServices services;
    services.profile = &profile_;
    services.ui = &ui_;
    services.resources = &resources_;
    services.makePort = [] { return std::make_unique<PosixSerialPort>(); };
    services.makeDevice = &MakeEQDevice;
    services.makeOfflineDevice = &MakeOfflineDevice;
    system_ = std::make_unique<CSystem>(services);
    system_->SetScanDuration(std::chrono::milliseconds(0));
    system_->AddView(&all_);
}

EQPageTest::~EQPageTest() {
    host_.reset();
    system_->RemoveView(&all_);
    system_->ClosePort();
}

CEQDevice& EQPageTest::StartEqualiser() {
    if (!system_->OpenPort(peer_.SlavePath())) throw std::runtime_error("line did not open");
    if (!windows_.WaitFor(UWM_DEVICE_ADDED)) throw std::runtime_error("no registration");
    const auto added = windows_.Messages(UWM_DEVICE_ADDED);
    const int slot = static_cast<int>(added.front().wParam);
    device_ = dynamic_cast<CEQDevice*>(system_->GetSlot(slot));
    if (device_ == nullptr) throw std::runtime_error("no equaliser registered");
    device_->CheckFirmware();
    if (!device_->IsValid()) throw std::runtime_error("firmware check failed");
    device_->DownloadDSPFirmware();
    device_->LoadConfiguration(true);
    system_->SetActiveDevice(static_cast<std::uint16_t>(slot), 0, false);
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
