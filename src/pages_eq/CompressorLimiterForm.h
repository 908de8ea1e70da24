#pragma once

#include <QPoint>
#include <array>

#include "pages_eq/CompressorLogic.h"
#include "pages_eq/EQLiveForm.h"

class CCompressorGraph;
class CCompressorFunction;
class CSegmentMeter;
class CUpDownCtrl;
class MemBlock;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

// The "Compressor" page: the compressor-limiter of the selected channel in single-band or
// two-band form, with a transfer graph and a gain-reduction meter per band. The up-down
// controls hold the values; a slider copies its position into its up-down control, and every
// change writes all values into the function and sends it. GUI thread only.
class CCompressorLimiterFrom final : public CEQLiveForm {
  public:
    static constexpr int WIDTH_DU = 512;
    static constexpr int HEIGHT_DU = 278;
    static constexpr int BANDS = 2;

    explicit CCompressorLimiterFrom(QWidget* parent = nullptr);
    ~CCompressorLimiterFrom() override;
    void LoadFromDevice() override;
    void SendToDevice();
    void OnLiveData(const MemBlock& reply) override;
    void OnDefaultSettings();

    // What the controls hold.
    CompressorBandUnits BandUnits(int band) const;
    int CrossoverUnits() const;
    int SideChoice() const;
    bool IsOn() const;
    bool IsDualBand() const;
    bool IsLinked() const;
    // The corner the floater is cut at in the current band mode, in page pixels.
    QPoint LayoutCorner() const;

    // The controls, for the tests' clicks and drags.
    QSlider* Slider(int band, CompressorParam param) const;
    CUpDownCtrl* UpDown(int band, CompressorParam param) const;
    QLabel* Text(int band, CompressorParam param) const;
    QSlider* CrossoverSlider() const { return crossoverSlider_; }
    QCheckBox* OnCheck() const { return on_; }
    QCheckBox* LinkCheck() const { return link_; }
    QRadioButton* DualBandRadio() const { return dual_; }
    QRadioButton* SingleBandRadio() const { return single_; }
    QComboBox* SideChainCombo() const { return sideChain_; }
    QLabel* BandLabel() const { return bandLabel_; }
    CCompressorGraph* Graph(int band) const { return bands_[band].graph; }
    CSegmentMeter* Meter(int band) const { return bands_[band].meter; }

  private:
    struct BandControls {
        std::array<QSlider*, COMPRESSOR_PARAMS> sliders{};
        std::array<CUpDownCtrl*, COMPRESSOR_PARAMS> upDowns{};
        std::array<QLabel*, COMPRESSOR_PARAMS> texts{};
        CSegmentMeter* meter = nullptr;
        CCompressorGraph* graph = nullptr;
    };

    void BuildBand(int band, int left);
    void BuildShared();
    void ShowBand(int band, const CompressorBandUnits& units);
    void ApplyBandLayout();
    void OnSlider(int band, CompressorParam param);
    void OnOnOff();
    CCompressorFunction* Function() const;

    std::array<BandControls, BANDS> bands_{};
    QSlider* crossoverSlider_ = nullptr;
    CUpDownCtrl* crossoverUpDown_ = nullptr;
    QLabel* crossoverText_ = nullptr;
    QCheckBox* on_ = nullptr;
    QCheckBox* link_ = nullptr;
    QRadioButton* single_ = nullptr;
    QRadioButton* dual_ = nullptr;
    QComboBox* sideChain_ = nullptr;
    QPushButton* defaults_ = nullptr;
    QLabel* bandLabel_ = nullptr;
    QGroupBox* group_ = nullptr;
    int channelMode_ = 0;
};
