#pragma once

#include "pages_xover/TrellPropertyPage.h"

class CAncientEQView;
class QCheckBox;

// The graphic equaliser of one crossover input (function 0): the thirty-band view and its
// on/off check. The view edits and follows the equaliser itself; the page gives it the lock
// and refreshes the check when a device or channel becomes active.
class CTrell_PPageInEQ : public CTrellPropertyPage {
  public:
    static constexpr int ID_ON = 1244;
    static constexpr QSize SIZE{837, 341};  // 558 x 210 dialog units

    CTrell_PPageInEQ(int channel, CSystem* system, QWidget* parent = nullptr);
    ~CTrell_PPageInEQ() override;

    void LoadFromDevice() override;

    QCheckBox* OnCheck() const { return on_; }
    CAncientEQView* View() const { return view_; }

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    void OnInitControls() override;
    void OnActiveDeviceChanged(unsigned index) override;

  private:
    void OnClicked();

    QCheckBox* on_ = nullptr;
    CAncientEQView* view_ = nullptr;
};
