#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "bus/NotifyTarget.h"
#include "pages_eq/EQClientForm.h"

// Base of the equaliser's filter pages (parametric, shelving, pass filters). A page follows the
// device manager through one registration, made at its first initial update and removed before
// it goes, and reloads itself on each of its filters' change messages. Without an active
// equaliser it starts disabled. GUI thread only.
class CEQFilterForm : public CEQClientForm {
  public:
    ~CEQFilterForm() override;

    void OnInitialUpdate() override;

  protected:
    CEQFilterForm(QWidget* parent, std::initializer_list<std::uint32_t> changeMessages);

    LResult OnMessage(const PostedMessage& message) override;
    // Takes the page off the device manager's list; later calls change nothing.
    void RemoveRegistration();

  private:
    std::vector<std::uint32_t> changeMessages_;
    CNotifyTarget target_;
    bool registered_ = false;
};
