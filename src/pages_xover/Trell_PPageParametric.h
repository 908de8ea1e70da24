#pragma once

#include <array>

#include "pages_xover/TrellPropertyPage.h"

class CSpinValueCtrl;
class QCheckBox;
class QComboBox;

// The eight parametric bands P1 to P8 (functions 1 to 8) of one crossover channel: frequency,
// gain, Q and bandwidth boxes, an on check and the form ("Sym", "Asym") per band. Q and
// bandwidth follow each other; every change sends the band at once. A locked band shows its
// values with its controls disabled.
class CTrell_PPageParametric : public CTrellPropertyPage {
  public:
    static constexpr int BANDS = 8;
    static constexpr QSize SIZE{401, 219};  // 267 x 135 dialog units
    // Ids of band k (1 to 8).
    static constexpr int GainId(int k) { return 1087 + 3 * (k - 1); }
    static constexpr int FrequencyId(int k) { return GainId(k) + 1; }
    static constexpr int QId(int k) { return GainId(k) + 2; }
    static constexpr int BandwidthId(int k) { return 1127 + k; }
    static constexpr int OnId(int k) { return 1117 + k; }
    static constexpr int FormId(int k) { return 1281 + k; }

    CTrell_PPageParametric(int channel, CSystem* system, QWidget* parent = nullptr);
    ~CTrell_PPageParametric() override;

    void LoadFromDevice() override;
    // A command of a band's control (value box step, check click, form choice).
    void OnCommand(int id);

    // The controls of band k (1 to 8).
    CSpinValueCtrl* FrequencyBox(int k) const { return frequency_.at(Slot(k)); }
    CSpinValueCtrl* GainBox(int k) const { return gain_.at(Slot(k)); }
    CSpinValueCtrl* QBox(int k) const { return q_.at(Slot(k)); }
    CSpinValueCtrl* BandwidthBox(int k) const { return bandwidth_.at(Slot(k)); }
    QCheckBox* OnCheck(int k) const { return on_.at(Slot(k)); }
    QComboBox* FormCombo(int k) const { return form_.at(Slot(k)); }

  protected:
    bool IsChangeMessage(std::uint32_t message) const override;
    void OnInitControls() override;

  private:
    static std::size_t Slot(int k) { return static_cast<std::size_t>(k - 1); }
    void SendBand(int k);

    std::array<CSpinValueCtrl*, BANDS> frequency_{};
    std::array<CSpinValueCtrl*, BANDS> gain_{};
    std::array<CSpinValueCtrl*, BANDS> q_{};
    std::array<CSpinValueCtrl*, BANDS> bandwidth_{};
    std::array<QCheckBox*, BANDS> on_{};
    std::array<QComboBox*, BANDS> form_{};
};
