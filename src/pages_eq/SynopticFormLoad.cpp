// Loading the equaliser block diagram from the active device.
#include <QLabel>

#include "app/kit/EQFamily.h"
#include "bus/Device.h"
#include "bus/Preset.h"
#include "bus/System.h"
#include "controls/BitmapStatic.h"
#include "controls/ColorButton.h"
#include "controls/GainSlider.h"
#include "controls/LineFigure.h"
#include "controls/RouteSelector.h"
#include "controls/SegmentMeter.h"
#include "controls/StateButton.h"
#include "controls/StereoLevelMeter.h"
#include "controls/SwitchFigure.h"
#include "controls/SynopticEdit.h"
#include "model/DSPFunction.h"
#include "model/eq/CompressorFunction.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceState.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/RoutingFunction.h"
#include "pages_eq/SynopticForm.h"

namespace {
// These ids must equal the constants in eqsyn::GuestEnabled, which knows controls by number alone.
// If they differ, a guest loses the control.
constexpr int LEVEL_ID = 1151;
constexpr int COMPRESSOR_BLOCK_ID = 1019;
constexpr int COMPRESSOR_BUTTON_ID = 1017;
// The AES/EBU option: the identity word the processors report it in.
constexpr std::size_t AES_OPTION_WORD = 42;

// Latin-1 maps each byte to one character, so no device text can fail to decode. The length is
// passed explicitly, which keeps the conversion from stopping at a zero byte.
QString FromDevice(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Gives the name, two spaces and the time in the computer's local zone. The stamp takes 21
// characters plus the terminator, well inside the 64-byte buffer.
QString PresetText(const CPreset& entry) {
    const std::time_t time = entry.GetTime();
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[64] = {};
    std::strftime(stamp, sizeof stamp, "%d/%m/%Y - %H:%M:%S", &local);
    return FromDevice(entry.GetName()) + QStringLiteral("  ") + QString::fromLatin1(stamp);
}
}  // namespace

bool CSynopticForm::HasAesOption(const CDevice& device) const {
    return device.Identity()[AES_OPTION_WORD] != 0;
}

// Answers from the toggle on the page, not from the device. Code that changes a block must
// therefore set its toggle before it calls ShowBlockButtons or feeds the meters.
bool CSynopticForm::BlockOn(int functionId) const {
    return toggles_.at(static_cast<std::size_t>(functionId))->GetCheck();
}

void CSynopticForm::ShowDisplayLine(CSynopticEdit* edit, const std::string& line) {
    // Rewriting an edit that holds the line would take the blank just typed and the cursor.
    const QByteArray shown = edit->text().toLatin1();
    // Trailing blanks do not count: with "AB " typed and "AB" echoed, the edit is left alone.
    if (eqsyn::DisplayLineHolds(shown.toStdString(), line)) return;
    edit->setText(FromDevice(eqsyn::DisplayLineText(line)));
}

void CSynopticForm::LoadFromDevice() {
    CSystem* system = GetSystem();
    if (system == nullptr) return;
    LoadForm(system->IsGuest());
}

// Moves the form's view registration to the device at this index. Being registered already is a
// no-op, so repeated loads do not add the form twice.
void CSynopticForm::MoveRegistration(std::uint16_t index) {
    CDevice* device = EQAccess(GetSystem()).At(index);
    if (device == registeredDevice_) return;
    if (registeredDevice_ != nullptr) {
        CDevice* old = registeredDevice_;
        // Cleared before RemoveView, which may delete the old device, so the member never points
        // at a deleted object.
        registeredDevice_ = nullptr;
        // The last window to let go of a replaced device deletes it.
        old->RemoveView(this);
    }
    if (device != nullptr) device->AddView(this);
    registeredDevice_ = device;
    registeredIndex_ = device != nullptr ? index : DEVICE_INDEX_NONE;
}

// Fills the whole page from the active device. The order matters, as later steps read members set
// by earlier ones: mode_ before the mutes, toggles before the block buttons, aesOption_ before the
// AES colour, link_ before the input, and the route colours last.
void CSynopticForm::LoadForm(bool guest) {
    CSystem* system = GetSystem();
    const EQAccess access(system);
    CEQDevice* device = access.Active();
    CEQDeviceState* state = access.State();
    // This return comes before loading_ is set, so the flag cannot stay on and silence the display
    // line edits.
    if (device == nullptr || state == nullptr) {
        deviceNumber_->setText(QStringLiteral("--"));
        EnableForm(false);
        return;
    }
    // Holds back OnDisplayLineEdited until the page is filled, otherwise the lines written below
    // would be sent to the device.
    loading_ = true;
    if (guest) {
        // Every control but the few a guest may use.
        const auto idOf = [this](const QWidget* child) {
            if (child == level_) return LEVEL_ID;
            if (child == toggles_[eq::FUNC_COMPRESSOR]) return COMPRESSOR_BLOCK_ID;
            if (child == buttons_[COMPRESSOR_BUTTON]) return COMPRESSOR_BUTTON_ID;
            // An id of 0 matches none of the guest ids, so GuestEnabled refuses the control.
            return 0;
        };
        // Direct children are enough because a disabled parent disables what lies inside it.
        // Children that are windows of their own are left alone.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow())
                child->setEnabled(eqsyn::GuestEnabled(idOf(child), compressorAccess_));
        }
    }
    // 1, 2: the device number and the device registration.
    const std::uint16_t index = system->GetActiveDevice(nullptr);
    // The index counts from 0 and the display from 1, so index 0 shows as "01".
    deviceNumber_->setText(QString::asprintf("%02d", index + 1));
    MoveRegistration(index);

    // 6 first: the mode decides the mutes' enabling and the meters.
    mode_ = device->GetSelectedChannel();
    inputMeter_->SetChannelMode(static_cast<std::uint16_t>(mode_));
    outputMeter_->SetChannelMode(static_cast<std::uint16_t>(mode_));
    // 3: the status word.
    const eqsyn::StatusView status = eqsyn::StatusViewOf(device->GetStatus(), mode_);
    toggles_[MUTE1_TOGGLE]->SetCheck(status.mute1);
    toggles_[MUTE2_TOGGLE]->SetCheck(status.mute2);
    inputIndicators_ = status.inputIndicators;
    outputIndicators_ = status.outputIndicators;
    // The enabling below is skipped for a guest here and in the later steps, since it would undo
    // the loop at the top.
    if (!guest) {
        toggles_[MUTE1_TOGGLE]->setEnabled(status.mute1Enabled);
        toggles_[MUTE2_TOGGLE]->setEnabled(status.mute2Enabled);
    }
    const std::optional<Channel> channel =
        Channel::Input(CEQDevice::EditedChannel(mode_), EQ_SLOTS);
    // 4: the pink noise.
    if (const CDSPFunction* noise = access.Function(*channel, eq::FUNC_PINK_NOISE))
        noise_ = !noise->IsBypassed();
    ShowHighlightColour();
    // 5: the blocks and their buttons.
    for (int id = 0; id < FUNCTION_BLOCKS; ++id) {
        if (const CDSPFunction* f = access.Function(*channel, id))
            toggles_[static_cast<std::size_t>(id)]->SetCheck(!f->IsBypassed());
    }
    // Reads the toggles set just above. The delay toggle is not loaded yet; ShowDelayBlock sets it
    // further down and lights the buttons again.
    ShowBlockButtons();
    // 7: the source.
    source_ = eqsyn::SourceOf(state->GetInputSource());
    sourceSelector_->SetSelected(source_ == eqsyn::SOURCE_NONE ? -1 : source_);
    // 8: the AES/EBU option.
    aesOption_ = HasAesOption(*device);
    if (!guest) {
        inputSelector_->EnablePoint(eqsyn::INPUT_AES, aesOption_);
        aesState_->setEnabled(aesOption_);
        buttons_[AES_BUTTON]->setEnabled(aesOption_);
        for (QLabel* label : aesLabels_) label->setEnabled(aesOption_);
    }
    ShowAesColour(device->GetStatus());
    // 9: the link word and the input.
    if (const auto* routing = access.Function<CRoutingFunction>(*channel, eq::FUNC_ROUTING))
        link_ = routing->GetStereoLink();
    // The link word decides first: if the edited channel's bit is set the input is mic/side, and
    // the AES flag counts just when it is clear.
    input_ = eqsyn::ConfirmedInput(mode_, link_, state->IsAESInput());
    inputSelector_->SetSelected(input_);
    // 10, 11: highlights, stereo and the display lines.
    ShowInputHighlights();
    toggles_[STEREO_TOGGLE]->SetCheck(mode_ == 2);
    ShowDisplayLine(line1_, state->GetDisplayLine(1));
    ShowDisplayLine(line2_, state->GetDisplayLine(2));
    // 12, 13: the compressor's bands and the delay.
    ShowBandMode();
    ShowDelayBlock();
    // 14: the preset.
    const int preset = state->GetCurrentPreset();
    // Presets count from 1 and their entries from 0, so preset 3 reads entry 2. Preset 0 shows its
    // number with an empty name.
    presetNumber_->setText(QString::number(preset));
    const CPreset* entry = preset >= 1 ? device->GetPresetEntry(preset - 1) : nullptr;
    presetName_->setText(entry ? PresetText(*entry) : QString());
    if (!guest)
        edited_->setText(device->IsSettingsChanged() ? QStringLiteral("*") : QStringLiteral(" "));
    // 15.
    if (!guest) {
        // Mode 0 edits the first channel, mode 1 the second and mode 2 both, so each line is
        // locked just while the other channel is edited alone.
        line1_->setEnabled(mode_ != 1);
        line2_->setEnabled(mode_ != 0);
    }
    ShowLineColours();
    loading_ = false;
    // Comes last because it gathers the mode, link, source, input, noise, mutes and AES option set
    // above.
    UpdateRouteColours();
}

void CSynopticForm::ShowHighlightColour() {
    // The colour is one global and not a property of each button, so a change needs all the form's
    // buttons repainted.
    g_ButtonHighlightColor = noise_ ? eqsyn::PINK : eqsyn::GREEN;
    for (CColorButton* button : buttons_) button->update();
}

void CSynopticForm::ShowLineColours() {
    // Red text; the lines of the channels being edited on the brighter ground.
    const auto paint = [](CSynopticEdit* edit, bool edited) {
        // The edit's own palette is changed and put back, which keeps its other roles. All three
        // groups are set, so the colours also hold when the line is disabled or the window is
        // inactive.
        QPalette palette = edit->palette();
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Text, ToQColor(eqsyn::RED));
            palette.setColor(group, QPalette::Base, ToQColor(edited ? 0x000078 : 0x000050));
        }
        edit->setPalette(palette);
    };
    paint(line1_, mode_ != 1);
    paint(line2_, mode_ != 0);
}

// Derives the lit state of the section buttons from the toggles. A button that stands for several
// blocks is lit when at least one of them is on: ten parametric bands, high or low pass, bass or
// treble.
void CSynopticForm::ShowBlockButtons() {
    const auto lit = [this](ButtonIndex button, bool on) {
        buttons_[static_cast<std::size_t>(button)]->SetChecked(on);
        buttons_[static_cast<std::size_t>(button)]->update();
    };
    bool anyParametric = false;
    for (int band = eq::FUNC_PARAMETRIC_1; band < eq::FUNC_PARAMETRIC_1 + 10; ++band)
        anyParametric = anyParametric || BlockOn(band);
    lit(EQ_BUTTON, BlockOn(eq::FUNC_GRAPHIC_EQ));
    lit(PAR_BUTTON, anyParametric);
    lit(HPLP_BUTTON, BlockOn(eq::FUNC_HIGH_PASS) || BlockOn(eq::FUNC_LOW_PASS));
    lit(SHELV_BUTTON, BlockOn(eq::FUNC_BASS) || BlockOn(eq::FUNC_TREBLE));
    lit(COMPRESSOR_BUTTON, BlockOn(eq::FUNC_COMPRESSOR));
    lit(LIMITER_BUTTON, BlockOn(eq::FUNC_LIMITER));
    lit(DELAY_BUTTON, toggles_[DELAY_TOGGLE]->GetCheck());
}

// Besides the labels this refreshes twoBands_, which OnLiveData hands to CompressorMeter for each
// reply. It must run whenever the edited channel or its compressor changes.
void CSynopticForm::ShowBandMode() {
    const EQAccess access(GetSystem());
    const std::optional<Channel> channel =
        Channel::Input(CEQDevice::EditedChannel(mode_), EQ_SLOTS);
    if (const auto* c = access.Function<CCompressorFunction>(*channel, eq::FUNC_COMPRESSOR))
        twoBands_ = c->bandMode != 0;
    if (twoBands_) {
        compressorMeter_->SetLabels(QStringLiteral("Hi"), QStringLiteral("Lo"));
    } else {
        compressorMeter_->SetLabels(QStringLiteral("Sgl"), QStringLiteral("Sgl"));
    }
    compressorMeter_->update();
}

// The toggle is set first because ShowBlockButtons takes the delay button's state from it.
void CSynopticForm::ShowDelayBlock() {
    if (const CEQDeviceState* state = EQAccess(GetSystem()).State())
        toggles_[DELAY_TOGGLE]->SetCheck(!state->IsDelayBypassed());
    ShowBlockButtons();
}

// Depends on aesOption_ being up to date. Without the option the first colour choice is used and
// the status bits are not looked at.
void CSynopticForm::ShowAesColour(std::uint32_t status) {
    aesState_->SetColorChoice(aesOption_ ? 1 : 0);
    if (aesOption_) aesState_->SetSecondColor(eqsyn::AesColour(status));
    aesState_->update();
}

void CSynopticForm::ShowInputHighlights() {
    const auto lit = [this](ButtonIndex button, bool on) {
        buttons_[static_cast<std::size_t>(button)]->SetChecked(on);
        buttons_[static_cast<std::size_t>(button)]->update();
    };
    // All dark while the pink noise runs.
    lit(VCA_MIC_BUTTON, !noise_ && input_ == eqsyn::INPUT_MIC_SIDE);
    lit(VCA_MAIN_BUTTON, !noise_ && input_ == eqsyn::INPUT_MAIN);
    aesState_->SetState(!noise_ && input_ == eqsyn::INPUT_AES ? 1 : 0);
    aesState_->update();
}

// Copies the page's state into a RouteState, lets RouteColoursOf decide, and paints the result.
// Call it after any change to one of these values, since nothing here watches them.
void CSynopticForm::UpdateRouteColours() {
    eqsyn::RouteState s;
    s.mode = mode_;
    s.link = link_;
    s.source = source_;
    s.input = input_;
    s.noise = noise_;
    s.mute1 = toggles_[MUTE1_TOGGLE]->GetCheck();
    s.mute2 = toggles_[MUTE2_TOGGLE]->GetCheck();
    s.aesOption = aesOption_;
    const eqsyn::RouteColours colours = eqsyn::RouteColoursOf(s);
    // Position k means the same figure here and in RouteColoursOf, so adding or reordering figures
    // means changing the numbers there too. A figure of neither type keeps its colour.
    for (std::size_t k = 0; k < figures_.size(); ++k) {
        if (auto* line = dynamic_cast<CLineFigure*>(figures_[k].get())) {
            line->SetColor(colours.figures[k]);
        } else if (auto* symbol = dynamic_cast<CSwitchFigure*>(figures_[k].get())) {
            symbol->SetColor(colours.figures[k]);
        }
    }
    sourceSelector_->SetLineColor(colours.sourceLine);
    inputSelector_->SetLineColor(colours.inputLine);
    sourceSelector_->update();
    inputSelector_->update();
    update();
}
