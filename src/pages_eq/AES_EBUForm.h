#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "bus/NotifyTarget.h"
#include "pages_eq/EQClientForm.h"
#include "pages_eq/SetupLogic.h"

class CDevice;
class QButtonGroup;
class QLabel;

// The "AES/EBU" page: the output sample rate of the expansion board and the lamps of its
// input's rate and lock, from the device's status. The page registers its window with the
// device it shows, at most one at a time. GUI thread only.
class CAES_EBUForm : public CEQClientForm {
  public:
    static constexpr int WIDTH_DU = 216;
    static constexpr int HEIGHT_DU = 190;

    explicit CAES_EBUForm(QWidget* parent = nullptr);
    ~CAES_EBUForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;

    std::uint32_t Status() const { return status_; }
    int InputRate() const { return inputRate_; }
    int OutputRate() const { return outputRate_; }
    std::uint16_t RegisteredIndex() const { return registeredIndex_; }
    QButtonGroup* OutputRateGroup() const { return outputRates_; }
    // Each lamp's colour as painted; empty: dark.
    std::array<std::optional<ColorRef>, AES_LAMPS> Lamps() const { return AesLamps(status_); }
    // The lamp beside label i (rates 0 to 6, then no lock, lock no audio, lock + audio), in
    // page pixels.
    QRect LampRect(int lamp) const;

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void Unregister();
    void OnOutputRate(int rate);

    std::array<QLabel*, AES_LAMPS> lampLabels_{};
    QButtonGroup* outputRates_ = nullptr;
    int outputRate_ = -1;
    std::uint16_t registeredIndex_ = 0xFFFF;
    CDevice* device_ = nullptr;
    int inputRate_ = 7;
    std::uint32_t status_ = 0;
    CNotifyTarget target_;
    bool registered_ = false;
};
