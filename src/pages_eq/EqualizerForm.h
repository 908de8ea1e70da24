#pragma once

#include "bus/NotifyTarget.h"
#include "pages_eq/EQClientForm.h"

class CAncientEQView;

// The page of the "Graphic Equalizer" floater: one graphic-equaliser view that shows and
// edits the active equaliser's graphic equaliser of its current channel. The view follows the
// devices itself; the page only enables and disables itself with the active device.
class CEqualizerForm : public CEQClientForm {
  public:
    static constexpr int VIEW_ID = 1;

    explicit CEqualizerForm(QWidget* parent = nullptr);
    ~CEqualizerForm() override;

    void OnInitialUpdate() override;
    CAncientEQView* View() const { return view_; }

  private:
    CAncientEQView* view_ = nullptr;
    CNotifyTarget target_;
    bool registered_ = false;
};
