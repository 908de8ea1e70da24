#pragma once

#include <cstdint>

#include "bus/NotifyTarget.h"
#include "pages_eq/EQClientForm.h"

class MemBlock;

// Base of the equaliser pages with a live meter (compressor, system limiter). A page follows
// the device manager's change messages and its live data through one registration, made at the
// initial update and removed before the page goes; it reloads itself on its function's change
// message. GUI thread only.
class CEQLiveForm : public CEQClientForm {
  public:
    ~CEQLiveForm() override;

    void OnInitialUpdate() override;
    // One live-data reply of the active device.
    virtual void OnLiveData(const MemBlock& reply) = 0;

  protected:
    CEQLiveForm(QWidget* parent, std::uint32_t changeMessage);

    LResult OnMessage(const PostedMessage& message) override;

  private:
    std::uint32_t changeMessage_;
    CNotifyTarget target_;
    bool registered_ = false;
};
