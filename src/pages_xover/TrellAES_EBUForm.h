#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "pages_xover/TrellClientForm.h"
#include "pages_xover/TrellDeviceWatch.h"
#include "pages_xover/TrellInfoPagesLogic.h"
#include "pages_xover/TrellViewRegistration.h"

class QLabel;
class QPushButton;

// The AES/EBU input status of the active crossover processor, in the block diagram's floater:
// per receiver (inputs A/B, inputs C/D) the names of its inputs, a lamp for the sample rate it
// locked to and one for its lock and audio, from the device status word. The two-input models
// have one receiver; the floater narrows to it. GUI thread only.
class CTrellAES_EBUForm : public CTrellClientForm {
  public:
    static constexpr int RECEIVERS = 2;
    static constexpr std::array<const char*, AES_LAMPS> LAMP_CAPTIONS = {
        "<32kHz", "32kHz",  "44,1kHz", "48kHz",          "88.2kHz",
        "96kHz",  ">96kHz", "No lock", "Lock, no audio", "Lock + audio"};

    explicit CTrellAES_EBUForm(QWidget* parent = nullptr);
    ~CTrellAES_EBUForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;
    void OnDeviceStateChanged(WParam wParam, LParam lParam) override;

    const AesReceiverStatus& Receiver(int receiver) const {
        return receivers_.at(static_cast<std::size_t>(receiver));
    }
    // A lamp's colour; empty while it shows the button face.
    std::optional<ColorRef> LampColour(int receiver, int lamp) const;
    QLabel* LampLabel(int receiver, int lamp) const {
        return lampLabels_.at(static_cast<std::size_t>(receiver))
            .at(static_cast<std::size_t>(lamp));
    }
    QLabel* NameLabel(int input) const { return names_.at(static_cast<std::size_t>(input)); }
    std::uint16_t WatchedDevice() const { return watch_.Slot(); }
    // Where a lamp is drawn, left of its label.
    QRect LampRect(int receiver, int lamp) const;

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void ShowStatus(std::uint32_t status);

    TrellViewRegistration views_;
    TrellDeviceWatch watch_;
    std::uint32_t status_ = 0;
    std::array<AesReceiverStatus, RECEIVERS> receivers_{};
    std::array<QPushButton*, 4> inputButtons_{};
    std::array<QLabel*, 4> names_{};
    std::array<std::array<QLabel*, AES_LAMPS>, RECEIVERS> lampLabels_{};
};
