#pragma once

#include <QTest>
#include <QWidget>

#include "XoverFixture.h"
#include "model/xover/TrellDevice.h"

// Right press and release on a control, as the user opens a context menu.
inline void RightClick(QWidget* control) {
    QTest::mousePress(control, Qt::RightButton);
    QTest::mouseRelease(control, Qt::RightButton);
}

// The entries of a menu, kinds and states written out, for readable comparisons.
std::string Describe(const MenuEntries& menu);

// Owner locks as the preset-owner dialog would store them: into the device's block, written
// to the simulator, announced to the pages.
void StoreInputLocks(CTrellDevice& device, int input, const CTrellOwnerLocks::InputRecord& record);
void StoreOutputLocks(CTrellDevice& device, int output,
                      const CTrellOwnerLocks::OutputRecord& record);
void StoreGlobalLocks(CTrellDevice& device, std::uint8_t locks);
