/*
 * Sets up a system with an offline recording simulator and opens floating pages on it. Start must
 * run first, since it registers the pages and makes both the system and the owner window.
 * SwitchModel may then change the device type.
 */
#include "FloaterPageFixture.h"

#include <QCoreApplication>
#include <QTest>

#include "pages_xover/TrellPages.h"

FloaterPageTest::~FloaterPageTest() {
    // The pages let go of the device manager before it goes.
    owner_.reset();
    if (system_) system_->ClosePort();
}

void FloaterPageTest::Start(std::uint16_t type) {
    type_ = type;
    RegisterTrellPages(pages_);
    SystemServices services;
    services.profile = &profile_;
    services.ui = &ui_;
    // Reads type_ when a device is made, not when the lambda is, so SwitchModel sets type_ before
    // StartOffline.
    services.makeOfflineDevice = [this](CSystem* system) {
        simulator_ = new RecordingSimulator(system, type_);
        return simulator_;
    };
    system_ = std::make_unique<CSystem>(services);
    SwitchModel(type);
    owner_ = std::make_unique<QWidget>();
    owner_->resize(100, 100);
    owner_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner_.get()));
}

void FloaterPageTest::SwitchModel(std::uint16_t type) {
    type_ = type;
    ASSERT_TRUE(system_->StartOffline());
    // As the device overview does with every device it sees.
    simulator_->CheckFirmware();
    ASSERT_TRUE(simulator_->IsValid());
    // Activation follows the firmware check, and Clear comes last, so tests see no start-up
    // frames.
    system_->SetActiveDevice(0, 0, false);
    Flush();
    simulator_->Clear();
}

CFloater* FloaterPageTest::OpenFloater(PageKind kind, const QRect& outer) {
    auto* floater = new CFloater("page", FloaterPage(&pages_, {DEVICE_CLASS_XO, kind}),
                                 system_.get(), owner_.get());
    floater->Create("page", {}, outer);
    floater->show();
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(floater));
    Flush();
    return floater;
}

void FloaterPageTest::Flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
