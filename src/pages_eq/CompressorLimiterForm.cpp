/*
 * Moves a compressor's settings between the page's controls and the model function, and shows live
 * levels while it is on. LoadFromDevice fills the controls with their signals held back; a user's
 * change, other than the on check, goes to SendToDevice, which reads the controls back, writes the
 * function, redraws both curves and sends. OnLiveData feeds the meters and graphs apart from that
 * path. channelMode_, taken from the selected channel in LoadFromDevice, decides in the other
 * methods whether linking is allowed and which channels are shown, so a load has to come before
 * its value means anything.
 */
#include "pages_eq/CompressorLimiterForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "app/kit/LostDevice.h"
#include "app/kit/PageHost.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "controls/SegmentMeter.h"
#include "model/eq/CompressorFunction.h"
#include "model/eq/EQFunctionIds.h"
#include "pages_eq/CompressorGraph.h"
#include "pages_eq/EQCurrentFunction.h"
#include "pages_eq/EQFormControls.h"
#include "pages_eq/UpDownCtrl.h"
#include "platform/MemBlock.h"
#include "platform/qt/DialogUnits.h"

namespace {
// The order is shared: the names, units and each band's control arrays are filled by this index
// but looked up through P(), so PARAMS[i] must have the enum value i.
constexpr std::array<CompressorParam, COMPRESSOR_PARAMS> PARAMS{
    CompressorParam::Threshold, CompressorParam::Gain,   CompressorParam::Knee,
    CompressorParam::Ratio,     CompressorParam::Attack, CompressorParam::Release};
constexpr std::array<const char*, COMPRESSOR_PARAMS> PARAM_NAMES{"Threshold", "Gain",   "Knee",
                                                                 "Ratio",     "Attack", "Release"};
constexpr std::array<const char*, COMPRESSOR_PARAMS> PARAM_UNITS{"dB", "dB", "dB",
                                                                 ":1", "ms", "ms"};
constexpr std::array<int, 2> BAND_LEFT{12, 262};
// The layout markers: the middle of the page (one band) and its far corner (two bands).
constexpr QPoint SINGLE_CORNER_DU{256, 274};
constexpr QPoint DUAL_CORNER_DU{506, 274};
constexpr int FLOATER_EXTRA_X = 15;
constexpr int FLOATER_EXTRA_Y = 32;
constexpr double METER_RANGE = 30.0;
// Lies below the -60 dB end of the graph's axes.
constexpr double OFF_LEVEL = -80.0;

std::size_t P(CompressorParam param) { return static_cast<std::size_t>(param); }
QString QText(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

// First of all: the bus worker may be posting to this page until it has left the lists.
CCompressorLimiterFrom::~CCompressorLimiterFrom() { StopNotifications(); }

CCompressorLimiterFrom::CCompressorLimiterFrom(QWidget* parent)
    : CEQLiveForm(parent, UWM_COMPRESSOR_CHANGED) {
    resize(DialogRect(0, 0, WIDTH_DU, HEIGHT_DU).size());
    group_ = MakeGroup(this, "Compressor", 5, 3, DUAL_CORNER_DU.x() - 5, DUAL_CORNER_DU.y() - 3);
    BuildBand(0, BAND_LEFT[0]);
    BuildBand(1, BAND_LEFT[1]);
    BuildShared();
}

void CCompressorLimiterFrom::BuildBand(int band, int left) {
    BandControls& c = bands_[static_cast<std::size_t>(band)];
    // Only the low band's label is kept, because ApplyBandLayout renames it in single-band form.
    if (band == 0) bandLabel_ = MakeLabel(this, "Low Band Compressor", left, 14, 120, 9);
    if (band == 1) MakeLabel(this, "High Band Compressor", left, 14, 120, 9);
    for (std::size_t i = 0; i < PARAMS.size(); ++i) {
        const CompressorParam param = PARAMS[i];
        const UnitRange slider = CompressorSliderRange(param);
        const UnitRange units = CompressorUnitRange(param);
        // Threshold and Gain, the first two parameters, get upright sliders side by side; the
        // other four get rows 16 units apart, from 164 for Knee to 212 for Release.
        const bool vertical = i < 2;
        int textX = 0;
        int textY = 0;
        if (vertical) {
            const int x = left + 44 * static_cast<int>(i);
            MakeLabel(this, PARAM_NAMES[i], x, 26, 40, 8, Qt::AlignCenter);
            c.sliders[i] =
                MakeSlider(this, Qt::Vertical, slider.minimum, slider.maximum, x + 10, 36, 20, 104);
            textX = x;
            textY = 144;
        } else {
            const int y = 164 + 16 * (static_cast<int>(i) - 2);
            MakeLabel(this, PARAM_NAMES[i], left, y, 34, 12);
            c.sliders[i] = MakeSlider(this, Qt::Horizontal, slider.minimum, slider.maximum,
                                      left + 36, y, 128, 14);
            textX = left + 166;
            textY = y + 1;
            MakeLabel(this, PARAM_UNITS[i], left + 222, y, 14, 12);
        }
        c.texts[i] = MakeLabel(this, "", textX, textY, 28, 11, Qt::AlignRight | Qt::AlignVCenter);
        c.texts[i]->setFrameShape(QFrame::Panel);
        c.texts[i]->setFrameShadow(QFrame::Sunken);
        c.upDowns[i] = new CUpDownCtrl(this);
        c.upDowns[i]->setGeometry(DialogRect(textX + 29, textY - 1, 9, 13));
        c.upDowns[i]->SetRange(units.minimum, units.maximum);
        // valueChanged also fires when code moves the slider, so code that only shows a value must
        // use SetSliderQuietly, or the move would send.
        connect(c.sliders[i], &QSlider::valueChanged, this,
                [this, band, param] { OnSlider(band, param); });
        connect(c.upDowns[i], &CUpDownCtrl::Scrolled, this, [this] { SendToDevice(); });
    }
    c.meter = new CSegmentMeter(this);
    c.meter->setGeometry(DialogRect(left + 90, 26, 28, 132));
    c.meter->SetRange(0.0, METER_RANGE);
    c.graph = new CCompressorGraph(this);
    c.graph->setGeometry(DialogRect(left + 122, 26, 118, 132));
}

void CCompressorLimiterFrom::BuildShared() {
    on_ = MakeCheck(this, "On", 12, 234, 30, 10);
    single_ = MakeRadio(this, "Single Band", 50, 234, 62, 10);
    dual_ = MakeRadio(this, "Dual Band", 50, 246, 62, 10);  // clear of the button below
    link_ = MakeCheck(this, "Link left/right ch", 112, 234, 90, 10);
    MakeLabel(this, "Control signal from :", 112, 249, 66, 10);
    sideChain_ = new QComboBox(this);
    // Wide enough for its longest entry, "Input Compressor", and inside the single-band group.
    sideChain_->setGeometry(DialogRect(179, 247, 76, 13));
    sideChain_->addItems({"SideChain", "Before Delay", "After Delay", "Input Compressor"});
    defaults_ = new QPushButton("Default Settings", this);
    defaults_->setGeometry(DialogRect(12, 257, 70, 13));

    const int left = BAND_LEFT[1];
    MakeLabel(this, "Cross-over", left, 234, 44, 12);
    crossoverSlider_ = MakeSlider(this, Qt::Horizontal, CROSSOVER_RANGE.minimum,
                                  CROSSOVER_RANGE.maximum, left + 46, 234, 118, 14);
    crossoverText_ =
        MakeLabel(this, "", left + 166, 235, 28, 11, Qt::AlignRight | Qt::AlignVCenter);
    crossoverText_->setFrameShape(QFrame::Panel);
    crossoverText_->setFrameShadow(QFrame::Sunken);
    crossoverUpDown_ = new CUpDownCtrl(this);
    crossoverUpDown_->setGeometry(DialogRect(left + 195, 234, 9, 13));
    crossoverUpDown_->SetRange(CROSSOVER_RANGE.minimum, CROSSOVER_RANGE.maximum);
    MakeLabel(this, "Hz", left + 222, 234, 14, 12);

    // The up-down control is set first because SendToDevice reads the crossover from it, not from
    // the slider.
    connect(crossoverSlider_, &QSlider::valueChanged, this, [this](int position) {
        crossoverUpDown_->SetPos(position);
        SendToDevice();
    });
    connect(crossoverUpDown_, &CUpDownCtrl::Scrolled, this, [this] { SendToDevice(); });
    connect(on_, &QCheckBox::clicked, this, [this] { OnOnOff(); });
    for (QRadioButton* radio : {single_, dual_}) {
        // clicked does not follow from setChecked, so code that checks a radio has to call
        // ApplyBandLayout itself.
        connect(radio, &QRadioButton::clicked, this, [this] {
            ApplyBandLayout();
            SendToDevice();
        });
    }
    connect(link_, &QCheckBox::clicked, this, [this] { SendToDevice(); });
    connect(sideChain_, &QComboBox::activated, this, [this] { SendToDevice(); });
    connect(defaults_, &QPushButton::clicked, this, [this] { OnDefaultSettings(); });
}

// Looked up on each call instead of kept, so the page holds no pointer across a change of device
// or channel. The result can be null, and each caller tests for it.
CCompressorFunction* CCompressorLimiterFrom::Function() const {
    return EditedEQFunction<CCompressorFunction>(GetSystem(), eq::FUNC_COMPRESSOR);
}

// Sets the up-down control, text and slider from one value in units; the slider is moved without
// its signal, since OnSlider would send the page while the later parameters still hold old values.
void CCompressorLimiterFrom::ShowBand(int band, const CompressorBandUnits& units) {
    const BandControls& c = bands_[static_cast<std::size_t>(band)];
    for (std::size_t i = 0; i < PARAMS.size(); ++i) {
        const int value = Units(units, PARAMS[i]);
        c.upDowns[i]->SetPos(value);
        c.texts[i]->setText(QText(CompressorText(PARAMS[i], value)));
        SetSliderQuietly(*c.sliders[i], CompressorSliderFromUnits(PARAMS[i], value));
    }
}

void CCompressorLimiterFrom::LoadFromDevice() {
    CCompressorFunction* function = Function();
    const CEQDeviceState* state = EQAccess(GetSystem()).State();
    if (function == nullptr || state == nullptr) return;
    for (int band = 0; band < BANDS; ++band) {
        ShowBand(band, UnitsFromBand(function->bands[static_cast<std::size_t>(band)]));
    }
    {
        // Checking one radio unchecks the other, so both are silenced.
        const QSignalBlocker quietSingle(single_);
        const QSignalBlocker quietDual(dual_);
        (function->bandMode == 0 ? single_ : dual_)->setChecked(true);
    }
    channelMode_ = state->GetSelectedChannel();
    SetCheckedQuietly(*link_, channelMode_ == 2 && function->linked);
    {
        const QSignalBlocker quiet(sideChain_);
        sideChain_->setCurrentIndex(SideChainIndex(function->sideChainCode));
    }
    // The fraction is cut off, 1250.9 giving 1250; slider and text then read the up-down control
    // back, so all three show the value it accepted.
    const int crossover = static_cast<int>(function->crossoverFrequency);
    crossoverUpDown_->SetPos(crossover);
    SetSliderQuietly(*crossoverSlider_, crossoverUpDown_->Pos());
    crossoverText_->setText(QString::number(crossoverUpDown_->Pos()));
    SetCheckedQuietly(*on_, !function->IsBypassed());
    const auto& b = function->bands;
    bands_[1].graph->SetCurve(b[1].kneeStart, b[1].kneeEnd, b[1].ratio, function->linked);
    bands_[0].graph->SetCurve(b[0].kneeStart, b[0].kneeEnd, b[0].ratio, function->linked);
    ApplyBandLayout();
    link_->setVisible(channelMode_ == 2);
    // A link outside linked mode is stale: sending clears it.
    if (channelMode_ != 2 && function->linked) SendToDevice();
}

// Reads the values from the up-down controls, radios, link check and combo, so a caller must have
// put its change there first. The function takes all of them, not just the changed one; without a
// function nothing is done.
void CCompressorLimiterFrom::SendToDevice() {
    CCompressorFunction* function = Function();
    if (function == nullptr) return;
    for (int band = 0; band < BANDS; ++band) {
        BandFromUnits(BandUnits(band), function->bands[static_cast<std::size_t>(band)]);
    }
    function->crossoverFrequency = CrossoverUnits();
    function->bandMode = IsDualBand() ? 1 : 0;
    // Linking counts only in channel mode 2; in any other mode a check left over in link_ is
    // written as false.
    function->linked = link_->isChecked() && channelMode_ == 2;
    function->sideChainCode = SIDE_CHAIN_CODES[static_cast<std::size_t>(SideChoice())];
    const auto& b = function->bands;
    bands_[1].graph->SetCurve(b[1].kneeStart, b[1].kneeEnd, b[1].ratio, function->linked);
    bands_[0].graph->SetCurve(b[0].kneeStart, b[0].kneeEnd, b[0].ratio, function->linked);
    // Without the device the function keeps the values; the page shows what the user set.
    IgnoreLostDevice(WorkDevice(GetSystem()), "sending the compressor", [&] {
        // In step with the on check already, whose click switches it.
        function->SetBypass(!IsOn());
        function->Send();
    });
    // With the compressor off the page is filled again from the function. This does not loop:
    // linked was written as false above outside mode 2, so the reload finds no stale link to send.
    if (!IsOn()) LoadFromDevice();
}

// Slider positions are not units, so the position is converted on its way into the up-down
// control; SendToDevice then picks it up there.
void CCompressorLimiterFrom::OnSlider(int band, CompressorParam param) {
    const BandControls& c = bands_[static_cast<std::size_t>(band)];
    c.upDowns[P(param)]->SetPos(CompressorUnitsFromSlider(param, c.sliders[P(param)]->value()));
    SendToDevice();
}

// Sends the bypass switch alone, leaving the settings in the function as they are. The check has
// already changed when clicked arrives, so IsOn() is the new state.
void CCompressorLimiterFrom::OnOnOff() {
    CCompressorFunction* function = Function();
    if (function == nullptr) return;
    IgnoreLostDevice(WorkDevice(GetSystem()), "switching the compressor",
                     [&] { function->SetBypass(!IsOn()); });
}

// Puts the defaults into the controls quietly and sends once at the end; otherwise single controls
// would send a half-changed page. The on check is left as it is.
void CCompressorLimiterFrom::OnDefaultSettings() {
    for (int band = 0; band < BANDS; ++band) ShowBand(band, DefaultBandUnits());
    crossoverUpDown_->SetPos(DEFAULT_CROSSOVER);
    SetSliderQuietly(*crossoverSlider_, DEFAULT_CROSSOVER);
    crossoverText_->setText(QString::number(DEFAULT_CROSSOVER));
    SetCheckedQuietly(*link_, channelMode_ == 2);
    {
        const QSignalBlocker quiet(dual_);
        dual_->setChecked(true);
    }
    {
        const QSignalBlocker quiet(sideChain_);
        sideChain_->setCurrentIndex(3);
    }
    ApplyBandLayout();
    SendToDevice();
}

// Fits labels, group box, child visibility and floater size to the mode held by dual_. It can be
// called repeatedly, since everything is set from the mode and nothing adds up.
void CCompressorLimiterFrom::ApplyBandLayout() {
    const bool dual = IsDualBand();
    const BandControls& high = bands_[1];
    for (std::size_t i = 0; i < PARAMS.size(); ++i) {
        high.texts[i]->setVisible(dual);
        high.upDowns[i]->setVisible(dual);
    }
    bandLabel_->setText(dual ? "Low Band Compressor" : "Single Band Compressor");
    const QPoint corner = LayoutCorner();
    // A QRect built from two corners includes its far one, so 1 is taken off: with the corner at
    // 500 the last pixel is 499.
    group_->setGeometry(QRect(group_->geometry().topLeft(), corner).adjusted(0, 0, -1, -1));
    // What lies beyond the single-band corner is outside the shrunk floater: hidden, so that
    // no sliver of it shows at the window's edge, whatever frame the window manager draws.
    const int singleRight = DialogUnitsToPixelsX(SINGLE_CORNER_DU.x());
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Position alone decides: the high band starts at 262, past 256, while the side-chain
        // combo ends at 179 + 76 = 255. A new control placed at 256 or beyond therefore vanishes
        // in single-band form.
        if (child != group_ && child->x() >= singleRight) child->setVisible(dual);
    }
    // Without a host there is no floater to size; the extras are pixels, added after the
    // conversion from dialog units.
    if (PageHost* host = GetPageHost()) {
        host->SetOuterSize(QSize(corner.x() + FLOATER_EXTRA_X, corner.y() + FLOATER_EXTRA_Y));
    }
}

QPoint CCompressorLimiterFrom::LayoutCorner() const {
    return DialogUnitsToPixels(IsDualBand() ? DUAL_CORNER_DU : SINGLE_CORNER_DU);
}

void CCompressorLimiterFrom::OnLiveData(const MemBlock& reply) {
    const CompressorLive live = ParseCompressorLive(reply);
    const int mode = channelMode_;
    // Goes by the on check on the page, not by the function's bypass flag. When it is off, the
    // reply's levels are dropped and both bands rest at no reduction and -80 dB.
    if (IsOn()) {
        bands_[1].meter->SetLevels(live.band2Reduction[0], live.band2Reduction[1], mode);
        bands_[1].graph->SetLive(live.band2Reduction[0], live.band2Reduction[1], mode,
                                 live.band2Input[0], live.band2Input[1]);
        bands_[0].meter->SetLevels(live.band1Reduction[0], live.band1Reduction[1], mode);
        bands_[0].graph->SetLive(live.band1Reduction[0], live.band1Reduction[1], mode,
                                 live.band1Input[0], live.band1Input[1]);
        return;
    }
    for (const BandControls& c : bands_) {
        c.meter->SetLevels(0.0, 0.0, mode);
        c.graph->SetLive(0.0, 0.0, mode, OFF_LEVEL, OFF_LEVEL);
    }
}

// Collects a band's values from its up-down controls, the counterpart of ShowBand.
CompressorBandUnits CCompressorLimiterFrom::BandUnits(int band) const {
    const BandControls& c = bands_[static_cast<std::size_t>(band)];
    CompressorBandUnits units;
    for (std::size_t i = 0; i < PARAMS.size(); ++i) SetUnits(units, PARAMS[i], c.upDowns[i]->Pos());
    return units;
}

int CCompressorLimiterFrom::CrossoverUnits() const { return crossoverUpDown_->Pos(); }
// currentIndex() is -1 when nothing is selected; SendToDevice uses the result as a table index, so
// it is raised to 0.
int CCompressorLimiterFrom::SideChoice() const { return std::max(0, sideChain_->currentIndex()); }
bool CCompressorLimiterFrom::IsOn() const { return on_->isChecked(); }
bool CCompressorLimiterFrom::IsDualBand() const { return dual_->isChecked(); }
bool CCompressorLimiterFrom::IsLinked() const { return link_->isChecked(); }

QSlider* CCompressorLimiterFrom::Slider(int band, CompressorParam param) const {
    return bands_[static_cast<std::size_t>(band)].sliders[P(param)];
}
CUpDownCtrl* CCompressorLimiterFrom::UpDown(int band, CompressorParam param) const {
    return bands_[static_cast<std::size_t>(band)].upDowns[P(param)];
}
QLabel* CCompressorLimiterFrom::Text(int band, CompressorParam param) const {
    return bands_[static_cast<std::size_t>(band)].texts[P(param)];
}
