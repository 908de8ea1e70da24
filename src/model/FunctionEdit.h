#pragma once

#include <memory>

#include "bus/DeviceHold.h"
#include "model/DSPFunction.h"

class CDevice;

// One edit of a function by a control's sender thread: the function found when the edit began,
// a snapshot of it taken then for the undo record, and a hold on its device. Sends go to that
// function whatever is made active later; the device is kept alive until the edit goes, so
// that a device replaced in its slot meanwhile is not deleted under a send.
class CFunctionEdit {
  public:
    explicit CFunctionEdit(CDSPFunction* function);
    ~CFunctionEdit();
    CFunctionEdit(const CFunctionEdit&) = delete;
    CFunctionEdit& operator=(const CFunctionEdit&) = delete;

    // The snapshot becomes the device's undo record; once only.
    void StoreUndo();

  private:
    CDSPFunction* function_;
    CDevice* device_;
    CDeviceHold hold_;
    std::unique_ptr<CDSPFunction> snapshot_;  // goes first, while the device is still held
};
