#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <QWidget>
#include <memory>

#include "XoverFixture.h"
#include "app/Floater.h"
#include "app/kit/PageRegistry.h"

// The crossover pages of the floaters, made through the family's registrations in floaters of
// their own, on the device manager in offline mode with the simulator of the model asked for
// active on channel 0.
class FloaterPageTest : public ::testing::Test {
  protected:
    ~FloaterPageTest() override;

    void Start(std::uint16_t type = DEVICE_TYPE_R40);
    // Offline mode again with another model: the old simulator goes, the new one is active.
    void SwitchModel(std::uint16_t type);
    // A shown floater with the page registered for `kind`, as the page class asked for.
    template <class Page>
    Page* Open(PageKind kind, const QRect& outer) {
        auto* page = dynamic_cast<Page*>(OpenFloater(kind, outer)->Page());
        EXPECT_NE(page, nullptr);
        return page;
    }
    CFloater* OpenFloater(PageKind kind, const QRect& outer);
    // Handles what was posted to the windows.
    static void Flush();
    std::vector<std::uint16_t> SimulatorWords(std::uint32_t address, std::size_t count) {
        return simulator_->ImageWords(address, count);
    }
    CTrellDevice& Device() { return *simulator_; }

    MemoryProfile profile_;
    FakeUiServices ui_;
    std::unique_ptr<CSystem> system_;
    std::uint16_t type_ = DEVICE_TYPE_R40;
    RecordingSimulator* simulator_ = nullptr;
    PageRegistry pages_;
    std::unique_ptr<QWidget> owner_;
};
