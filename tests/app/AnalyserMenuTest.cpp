// The analyser's menu on a simulated M20 over a pseudo-terminal: the measuring point read from
// and written to the routing function, and the check marks of the menu.
#include <gtest/gtest.h>

#include <QTest>

#include "app/RTAWnd.h"
#include "bus/NotifyTarget.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceFactory.h"
#include "model/eq/EQDeviceState.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/RoutingFunction.h"
#include "platform/posix/PosixSerialPort.h"
#include "platform/qt/PopupMenu.h"
#include "support/FakeUiServices.h"
#include "support/MemoryResourceStore.h"
#include "support/RecordingTarget.h"
#include "support/SimulatedEqualiserPeer.h"
#include "support/StandInResources.h"

namespace {
class AnalyserMenu : public ::testing::Test {
  protected:
    AnalyserMenu() : peer_(0x0042), all_(&windows_, CLASS_MASK_ALL) {
        const auto block = CEQDeviceState::DefaultStateBlock();
        peer_.SetWords(SimulatedEqualiserPeer::STATE_BLOCK, {block.begin(), block.end()});
        AddStandInImages(resources_);
        SystemServices services;
        services.profile = &profile_;
        services.ui = &ui_;
        services.resources = &resources_;
        services.makePort = [] { return std::make_unique<PosixSerialPort>(); };
        services.makeDevice = &MakeEQDevice;
        system_ = std::make_unique<CSystem>(services);
        system_->SetScanDuration(std::chrono::milliseconds(0));
        system_->AddView(&all_);
    }
    ~AnalyserMenu() override {
        system_->RemoveView(&all_);
        system_->ClosePort();
    }
    void SetUp() override {
        ASSERT_TRUE(system_->OpenPort(peer_.SlavePath()));
        ASSERT_TRUE(windows_.WaitFor(UWM_DEVICE_ADDED));
        const int slot = static_cast<int>(windows_.Messages(UWM_DEVICE_ADDED).front().wParam);
        device_ = dynamic_cast<CEQDevice*>(system_->GetSlot(slot));
        ASSERT_NE(device_, nullptr);
        device_->CheckFirmware();
        ASSERT_TRUE(device_->IsValid());
        device_->LoadConfiguration(true);
        system_->SetActiveDevice(static_cast<std::uint16_t>(slot), 0, false);
    }
    CRoutingFunction* Routing() {
        return dynamic_cast<CRoutingFunction*>(
            system_->GetFunction(-1, 0xFFFF, eq::FUNC_ROUTING, DEVICE_CLASS_EQ));
    }

    SimulatedEqualiserPeer peer_;
    MemoryProfile profile_;
    FakeUiServices ui_;
    MemoryResourceStore resources_;
    RecordingTarget windows_;
    CNotifyTarget all_;
    std::unique_ptr<CSystem> system_;
    CEQDevice* device_ = nullptr;
};

bool Checked(const MenuEntries& menu, int id) {
    const MenuEntry* item = FindMenuItem(menu, id);
    return item != nullptr && item->checked;
}
}  // namespace

TEST_F(AnalyserMenu, TheSourceFollowsTheRoutingFunctionsTapWord) {
    CRTAWnd window;
    window.SetSystem(system_.get());
    window.resize(824, 124);
    int answer = 0;
    window.SetMenuRunner([&](const MenuEntries&, QPoint) { return answer; });

    struct Case {
        std::uint32_t tap;
        int source;
    };
    for (const Case& c : {Case{2, 0}, Case{61, 1}, Case{0, 2}, Case{7, 0}}) {
        ASSERT_NE(Routing(), nullptr);
        Routing()->SetAnalyzerSource(c.tap);
        QTest::mouseClick(&window, Qt::RightButton);
        EXPECT_EQ(window.GetSource(), c.source) << c.tap;
        EXPECT_TRUE(Checked(window.LastMenu(), CRTAWnd::ID_SOURCE_FIRST + c.source)) << c.tap;
    }
    EXPECT_TRUE(Checked(window.LastMenu(), CRTAWnd::ID_RELEASE_FIRST + 3)) << "Ultra fast";
    EXPECT_TRUE(Checked(window.LastMenu(), CRTAWnd::ID_SCALE_FIRST + 2)) << "0 ... -80";
    EXPECT_NE(FindMenuText(window.LastMenu(), "Release time"), nullptr);
    EXPECT_NE(FindMenuText(window.LastMenu(), "Sidechain"), nullptr);

    // Choosing "Output" writes its tap word; choosing a scale only redraws.
    answer = CRTAWnd::ID_SOURCE_FIRST + 1;
    QTest::mouseClick(&window, Qt::RightButton);
    EXPECT_EQ(Routing()->GetAnalyzerSource(), 61u);
    EXPECT_EQ(window.GetSource(), 1);
    answer = CRTAWnd::ID_SCALE_FIRST;
    QTest::mouseClick(&window, Qt::RightButton);
    EXPECT_EQ(window.Levels().GetScaleIndex(), 0);
    EXPECT_EQ(Routing()->GetAnalyzerSource(), 61u);
    answer = 0;
    QTest::mouseClick(&window, Qt::RightButton);
    EXPECT_TRUE(Checked(window.LastMenu(), CRTAWnd::ID_SOURCE_FIRST + 1));
    EXPECT_TRUE(Checked(window.LastMenu(), CRTAWnd::ID_SCALE_FIRST));
}
