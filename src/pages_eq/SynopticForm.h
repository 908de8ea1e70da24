#pragma once

#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bus/NotifyTarget.h"
#include "pages_eq/EQClientForm.h"
#include "pages_eq/SynopticLogic.h"
#include "platform/qt/CommandTarget.h"

class CBitmapStatic;
class CColorButton;
class CDevice;
class CFigure;
class CFloater;
class CGainSlider;
class CRouteSelector;
class CSegmentMeter;
class CStateButton;
class CStereoLevelMeter;
class CSynopticEdit;
class MemBlock;
class PageRegistry;
class QLabel;
class QPushButton;

// The block diagram of the active equaliser processor (M20): the signal chain with a two-state
// toggle per block, the buttons of the block floaters, level, compressor and limiter meters,
// the input and source selectors, the level control, the front display's two lines, the
// current preset, mute and stereo toggles, and the pink noise. Every edit goes to the active
// device at once; a failed access leaves the page as it is. GUI thread only.
//
// The client window makes it once (id 1) with the device manager set.
class CSynopticForm : public CEQClientForm {
  public:
    static constexpr int PAGE_ID = 1;

    // The floaters in member order; they are made in the order of FLOATER_ORDER.
    enum FloaterIndex {
        GRAPHIC_EQ,
        PARAMETRIC,
        HPLP,
        SHELVING,
        SYSTEM_LIMITER,
        COMPRESSOR,
        DELAY,
        AES_EBU,
        FLOATERS
    };
    // The block toggles: the 17 function blocks by function id, then delay, stereo and mutes.
    static constexpr int FUNCTION_BLOCKS = 17;
    enum ToggleIndex { DELAY_TOGGLE = FUNCTION_BLOCKS, STEREO_TOGGLE, MUTE1_TOGGLE, MUTE2_TOGGLE };
    static constexpr int TOGGLES = FUNCTION_BLOCKS + 4;
    // The colour buttons, in their table's order.
    enum ButtonIndex {
        DELAY_BUTTON,
        EQ_BUTTON,
        PAR_BUTTON,
        HPLP_BUTTON,
        SHELV_BUTTON,
        COMPRESSOR_BUTTON,
        LIMITER_BUTTON,
        VCA_MIC_BUTTON,   // 1131: lit for the microphone/side input
        VCA_MAIN_BUTTON,  // 1132: lit for the main input
        VCA_BUTTON,       // 1140
        AES_BUTTON,       // 1142
        BUTTONS
    };
    // Answers the question asked before a level drop: true for OK.
    using Question = std::function<bool(const QString& text)>;
    // The mono-to-stereo dialog: the copy direction (true: first to second), none for Cancel.
    using StereoDialog = std::function<std::optional<bool>()>;

    explicit CSynopticForm(QWidget* parent = nullptr);
    ~CSynopticForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;
    bool OnEnableForm(bool enable) override;
    // The main window's "Noise" command.
    void ToggleNoise();
    bool IsNoiseOn() const { return noise_; }
    // The equaliser response graph writes its cursor position here.
    void SetCursorReadout(const QString& text) override;
    // Set when guest mode is entered (the client window sends UWM_GUEST_COMPRESSOR_ACCESS).
    void SetCompressorAccess(bool granted) { compressorAccess_ = granted; }
    // The main-menu commands this page answers ("Noise"), for the client window's route.
    CommandTarget& Commands() { return commands_; }
    // Where the block floaters take their pages; before the initial update.
    void SetPages(const PageRegistry* pages) { pages_ = pages; }
    // Tests answer the questions and the dialog themselves and need no pause.
    void SetQuestion(Question question) { ask_ = std::move(question); }
    void SetStereoDialog(StereoDialog dialog) { stereoDialog_ = std::move(dialog); }
    void SetLevelDropPause(std::chrono::milliseconds pause) { levelDropPause_ = pause; }

    // What the page shows, for its tests.
    CBitmapStatic* Toggle(int index) const { return toggles_.at(static_cast<std::size_t>(index)); }
    CColorButton* Button(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }
    CStateButton* AesStateButton() const { return aesState_; }
    CRouteSelector* InputSelector() const { return inputSelector_; }
    CRouteSelector* SourceSelector() const { return sourceSelector_; }
    CStereoLevelMeter* InputMeter() const { return inputMeter_; }
    CStereoLevelMeter* OutputMeter() const { return outputMeter_; }
    CSegmentMeter* CompressorMeter() const { return compressorMeter_; }
    CSegmentMeter* LimiterMeter() const { return limiterMeter_; }
    CGainSlider* LevelControl() const { return level_; }
    CSynopticEdit* DisplayLine(int n) const { return n == 1 ? line1_ : line2_; }
    QLabel* DeviceNumber() const { return deviceNumber_; }
    QLabel* PresetNumber() const { return presetNumber_; }
    QLabel* PresetName() const { return presetName_; }
    QLabel* EditedMarker() const { return edited_; }
    QLabel* CursorReadout() const { return readout_; }
    CFloater* Floater(int index) const { return floaters_.at(static_cast<std::size_t>(index)); }
    const std::vector<std::unique_ptr<CFigure>>& Figures() const { return figures_; }
    int ChannelMode() const { return mode_; }
    std::uint32_t LinkWord() const { return link_; }
    int ConfirmedInput() const { return input_; }
    int SourceIndex() const { return source_; }
    std::uint16_t RegisteredDevice() const { return registeredIndex_; }

  protected:
    LResult OnMessage(const PostedMessage& message) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // Construction and loading (SynopticForm.cpp).
    void CreateControls();
    void CreateDiagram();
    void CreateFloaters();
    void PlaceSelectors();
    void LoadForm(bool guest);
    void MoveRegistration(std::uint16_t index);
    void ShowStatus(std::uint32_t status, int mode);
    void ShowAesColour(std::uint32_t status);
    void ShowInputHighlights();
    void ShowBandMode();
    void ShowDelayBlock();
    // A line from the device into its edit, unless the edit already holds it.
    void ShowDisplayLine(CSynopticEdit* edit, const std::string& line);
    void ShowBlockButtons();
    void ShowHighlightColour();
    void ShowLineColours();
    void UpdateRouteColours();

    // Messages and clicks (SynopticFormHandlers.cpp).
    void OnLiveData(const MemBlock* reply);
    void OnBlockMessage(std::uint32_t message, LParam function);
    void OnDeviceStatusChanged(WParam wParam);
    void OnDeviceStateChanged();
    void OnDeviceDetached();
    void OnBlockClicked(int index);
    void OnDelayClicked();
    void OnMuteClicked();
    void OnStereoToggled();
    void OnDisplayLineEdited();
    void OnInputSelected();
    void OnSourceSelected();
    void ToggleFloater(int index);
    void TogglePresets();
    void ToggleSetup();
    bool Ask();
    void DropLevel(bool bothChannels);
    void SetStereoLinks(std::uint32_t link);
    bool BlockOn(int functionId) const;
    bool HasAesOption(const CDevice& device) const;

    CNotifyTarget target_;
    bool initialised_ = false;
    bool registered_ = false;
    std::uint16_t registeredIndex_ = 0xFFFF;
    CDevice* registeredDevice_ = nullptr;

    QLabel* readout_ = nullptr;
    CSynopticEdit* line1_ = nullptr;
    CSynopticEdit* line2_ = nullptr;
    QLabel* deviceNumber_ = nullptr;
    QLabel* presetNumber_ = nullptr;
    QLabel* presetName_ = nullptr;
    QLabel* edited_ = nullptr;
    QPushButton* presetButton_ = nullptr;
    std::array<QLabel*, 2> aesLabels_{};
    CStereoLevelMeter* inputMeter_ = nullptr;
    CStereoLevelMeter* outputMeter_ = nullptr;
    CSegmentMeter* compressorMeter_ = nullptr;
    CSegmentMeter* limiterMeter_ = nullptr;
    std::array<CFloater*, FLOATERS> floaters_{};
    std::uint16_t inputIndicators_ = 0;
    std::uint16_t outputIndicators_ = 0;
    std::array<CBitmapStatic*, TOGGLES> toggles_{};
    std::array<CColorButton*, BUTTONS> buttons_{};
    CStateButton* aesState_ = nullptr;
    CGainSlider* level_ = nullptr;
    std::vector<std::unique_ptr<CFigure>> figures_;
    CRouteSelector* sourceSelector_ = nullptr;
    CRouteSelector* inputSelector_ = nullptr;

    int mode_ = 0;
    bool twoBands_ = true;
    int source_ = eqsyn::SOURCE_SIDE;
    std::uint32_t link_ = 0;
    int input_ = eqsyn::INPUT_MAIN;
    bool aesOption_ = false;
    bool compressorAccess_ = false;
    bool noise_ = false;
    bool loading_ = false;  // the display lines are being filled, not edited

    const PageRegistry* pages_ = nullptr;
    Question ask_;
    StereoDialog stereoDialog_;
    std::chrono::milliseconds levelDropPause_{250};
    CommandTarget commands_;
};
