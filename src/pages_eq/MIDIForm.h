#pragma once

#include <array>

#include "app/SystemClientForm.h"
#include "bus/NotifyTarget.h"
#include "pages_eq/SetupLogic.h"

class CSpinValueCtrl;
class QLabel;

// The "Midi Setup" page: one row per slot of the device manager with the two front-display
// lines and the MIDI channel of the equaliser device in it; rows of other slots are empty and
// disabled. It hears every device class. GUI thread only.
class CMIDIForm : public CSystemClientForm {
  public:
    static constexpr int WIDTH_DU = 202;
    static constexpr int HEIGHT_DU = 269;
    static constexpr int FIRST_BOX_ID = 1251;

    explicit CMIDIForm(QWidget* parent = nullptr);
    ~CMIDIForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;
    void SendMidiChannel(int row);

    CSpinValueCtrl* ChannelBox(int row) const { return boxes_[static_cast<std::size_t>(row)]; }
    QLabel* FirstLine(int row) const { return first_[static_cast<std::size_t>(row)]; }
    QLabel* SecondLine(int row) const { return second_[static_cast<std::size_t>(row)]; }

  private:
    std::array<QLabel*, MIDI_ROWS> first_{};
    std::array<QLabel*, MIDI_ROWS> second_{};
    std::array<CSpinValueCtrl*, MIDI_ROWS> boxes_{};
    CNotifyTarget target_;
    bool registered_ = false;
};
