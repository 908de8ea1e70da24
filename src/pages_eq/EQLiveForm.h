#pragma once

#include <cstdint>

#include "bus/NotifyTarget.h"
#include "pages_eq/EQClientForm.h"

class MemBlock;

// Base of the equaliser pages with a live meter (compressor, system limiter). A page follows
// the device manager's change messages and its live data through one registration, made at the
// initial update; it reloads itself on its function's change message. GUI thread only.
//
// The bus worker posts live data to the page while it runs, through the page's own virtual
// Post: the most-derived page must call StopNotifications first in its destructor, before any
// part of it is torn down, and is final so that nothing derives past it.
class CEQLiveForm : public CEQClientForm {
  public:
    ~CEQLiveForm() override;

    void OnInitialUpdate() override;
    // One live-data reply of the active device.
    virtual void OnLiveData(const MemBlock& reply) = 0;

  protected:
    CEQLiveForm(QWidget* parent, std::uint32_t changeMessage);

    // Leaves both of the device manager's lists; once it returns nothing more is posted to the
    // page. Again later it does nothing.
    void StopNotifications();

    LResult OnMessage(const PostedMessage& message) override;

  private:
    std::uint32_t changeMessage_;
    CNotifyTarget target_;
    bool registered_ = false;
};
