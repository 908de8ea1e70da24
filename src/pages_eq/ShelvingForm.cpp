/*
 * Builds two matching groups of controls, one per shelf, and turns what the user does with them
 * into filter changes. Each control reports a numeric id to OnCommand, which looks the filters up
 * anew and then either switches one on or off or changes one field of the glide targets. In the
 * other direction the overrides Filter and ShowFilter find a filter by its index and put its
 * setting into the controls. Index 0 is bass and 1 is treble, although treble is the upper group
 * on the page.
 */
#include "pages_eq/ShelvingForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "bus/WindowMessages.h"
#include "controls/SpinValueCtrl.h"
#include "model/ShelvingFunction.h"
#include "model/eq/EQFunctionIds.h"
#include "pages_eq/EQCurrentFunction.h"
#include "pages_eq/RadioIndex.h"
#include "platform/qt/DialogUnits.h"

namespace {
constexpr int PAGE_WIDTH = 166;
constexpr int PAGE_HEIGHT = 107;
constexpr int TREBLE_TOP = 2;
constexpr int BASS_TOP = 55;

constexpr int ID_BASS_GAIN = 1070;
constexpr int ID_BASS_FREQUENCY = 1071;
constexpr int ID_TREBLE_GAIN = 1072;
constexpr int ID_TREBLE_FREQUENCY = 1073;
constexpr int ID_BASS_ON = 1081;
constexpr int ID_TREBLE_ON = 1082;
// Each slope pair needs two consecutive ids, 6 dB first: BuildShelf adds the radio's index to the
// base id and OnCommand subtracts the base again.
constexpr int ID_TREBLE_SLOPE = 1280;  // 1280 "6dB", 1281 "12dB"
constexpr int ID_BASS_SLOPE = 1282;    // 1282 "6dB", 1283 "12dB"
// A button index, not a filter order: index 1 goes with order 2.
constexpr int INITIAL_SLOPE = 1;       // "12dB"

void AddLabel(QWidget* page, const char* text, QRect rect) {
    auto* label = new QLabel(QString::fromLatin1(text), page);
    label->setGeometry(rect);
}

void SetupBox(CSpinValueCtrl* box, int id, bool frequency) {
    box->SetControlId(id);
    if (frequency) {
        box->SetRange(20.0, 20000.0, 1.0, 400.0);
        box->SetFormat("%.0f");
        box->SetDragMode(1);
    } else {
        box->SetRange(-30.0, 16.0, 0.1, 0.0);
        box->SetFormat("%.01f");
    }
}

using Shelf = CShelvingForm::Shelf;

// Any index but 0 gives treble. At() is the inverse and yields the position in the filter and
// target arrays.
Shelf ShelfAt(int index) { return index == 0 ? Shelf::Bass : Shelf::Treble; }
std::size_t At(Shelf shelf) { return shelf == Shelf::Bass ? 0 : 1; }
}  // namespace

// First of all: other threads post to this page until it has left the list.
CShelvingForm::~CShelvingForm() { RemoveRegistration(); }

CShelvingForm::CShelvingForm(QWidget* parent)
    : CFilterPairForm(parent, {UWM_BASS_CHANGED, UWM_TREBLE_CHANGED}) {
    BuildControls();
}

void CShelvingForm::BuildControls() {
    setFixedSize(DialogRect(0, 0, PAGE_WIDTH, PAGE_HEIGHT).size());
    // In dialog units treble spans 2 to 52 and bass 55 to 105, so both groups fit the page height
    // of 107.
    BuildShelf(Shelf::Treble, TREBLE_TOP);
    BuildShelf(Shelf::Bass, BASS_TOP);
}

void CShelvingForm::BuildShelf(Shelf shelf, int top) {
    const bool bass = shelf == Shelf::Bass;
    auto* group = new QGroupBox(bass ? QStringLiteral("Bass") : QStringLiteral("Treble"), this);
    group->setGeometry(DialogRect(4, top, 158, 50));

    auto* on = new QCheckBox(this);
    on->setGeometry(DialogRect(8, top + 12, 10, 10));
    const int onId = bass ? ID_BASS_ON : ID_TREBLE_ON;
    // Qt emits clicked for a user's action but not for setChecked, so ShowFilter can set this box
    // without sending a command back.
    connect(on, &QCheckBox::clicked, this, [this, onId] { OnCommand(onId); });

    AddLabel(this, "Gain :", DialogRect(19, top + 14, 47, 8));
    AddLabel(this, "dB", DialogRect(106, top + 14, 12, 8));
    AddLabel(this, "Frequency :", DialogRect(19, top + 32, 47, 8));
    AddLabel(this, "Hz", DialogRect(106, top + 32, 12, 8));
    auto* gain = new CSpinValueCtrl(this);
    gain->setGeometry(DialogRect(67, top + 12, 37, 12));
    SetupBox(gain, bass ? ID_BASS_GAIN : ID_TREBLE_GAIN, false);
    auto* frequency = new CSpinValueCtrl(this);
    frequency->setGeometry(DialogRect(67, top + 30, 37, 12));
    SetupBox(frequency, bass ? ID_BASS_FREQUENCY : ID_TREBLE_FREQUENCY, true);
    for (CSpinValueCtrl* box : {gain, frequency}) {
        connect(box, &CSpinValueCtrl::Command, this, [this](int id) { OnCommand(id); });
        WatchBox(box);
    }

    auto* slopes = new QButtonGroup(this);
    const int firstSlopeId = bass ? ID_BASS_SLOPE : ID_TREBLE_SLOPE;
    const char* captions[] = {"6dB", "12dB"};
    for (int s = 0; s < 2; ++s) {
        auto* radio = new QRadioButton(QString::fromLatin1(captions[s]), this);
        radio->setGeometry(DialogRect(120, top + 13 + 18 * s, 40, 10));
        // The group id is the slope index, 0 or 1; the control id sent to OnCommand is separate
        // and differs between the shelves.
        slopes->addButton(radio, s);
        const int id = firstSlopeId + s;
        connect(radio, &QRadioButton::clicked, this, [this, id] { OnCommand(id); });
    }
    SetRadioIndex(slopes, INITIAL_SLOPE);

    (bass ? bassOn_ : trebleOn_) = on;
    (bass ? bassSlope_ : trebleSlope_) = slopes;
    (bass ? bassGain_ : trebleGain_) = gain;
    (bass ? bassFrequency_ : trebleFrequency_) = frequency;
}

CSpinValueCtrl* CShelvingForm::GainBox(Shelf shelf) const {
    return shelf == Shelf::Bass ? bassGain_ : trebleGain_;
}

CSpinValueCtrl* CShelvingForm::FrequencyBox(Shelf shelf) const {
    return shelf == Shelf::Bass ? bassFrequency_ : trebleFrequency_;
}

CShelvingFunction* CShelvingForm::Filter(int index) const {
    if (ShelfAt(index) == Shelf::Bass) {
        return EditedEQFunction<CBassFunction>(GetSystem(), eq::FUNC_BASS);
    }
    return EditedEQFunction<CTrebleFunction>(GetSystem(), eq::FUNC_TREBLE);
}

void CShelvingForm::ShowFilter(int index, const CShelvingFunction& function,
                               const ShelfSetting& setting) {
    const Shelf shelf = ShelfAt(index);
    FrequencyBox(shelf)->SetValue(setting.frequency);
    GainBox(shelf)->SetValue(setting.gain);
    // Orders count from 1 and buttons from 0: order 2 selects index 1, "12dB".
    SetRadioIndex(Slopes(shelf), setting.order - 1);
    // The filter holds a bypass flag, the opposite of the box's "on".
    OnOff(shelf)->setChecked(!function.IsBypassed());
}

// Without both filters at hand the report is dropped and the control keeps what the user entered.
void CShelvingForm::OnCommand(int id) {
    const std::optional<Filters> filters = FindFilters();
    if (!filters) return;
    if (id == ID_BASS_ON || id == ID_TREBLE_ON) {
        // The box has already changed when clicked arrives, so isChecked() is the wanted new
        // state.
        const Shelf shelf = id == ID_BASS_ON ? Shelf::Bass : Shelf::Treble;
        SwitchFilter(*(*filters)[At(shelf)], OnOff(shelf)->isChecked());
        return;
    }
    // The callback changes the one field that belongs to the id and leaves the other targets as
    // they were. Its result tells Retarget whether the id was one of the page's parameters.
    Retarget(*filters, [&](Settings& targets) {
        ShelfSetting& bass = targets[At(Shelf::Bass)];
        ShelfSetting& treble = targets[At(Shelf::Treble)];
        switch (id) {
            case ID_BASS_GAIN:
                bass.gain = bassGain_->GetValue();
                break;
            case ID_BASS_FREQUENCY:
                bass.frequency = bassFrequency_->GetValue();
                break;
            case ID_TREBLE_GAIN:
                treble.gain = trebleGain_->GetValue();
                break;
            case ID_TREBLE_FREQUENCY:
                treble.frequency = trebleFrequency_->GetValue();
                break;
            case ID_BASS_SLOPE:
            case ID_BASS_SLOPE + 1:
                // The id carries the value: 1283 - 1282 + 1 = 2, the 12 dB slope.
                bass.order = id - ID_BASS_SLOPE + 1;
                break;
            case ID_TREBLE_SLOPE:
            case ID_TREBLE_SLOPE + 1:
                treble.order = id - ID_TREBLE_SLOPE + 1;
                break;
            default:
                return false;
        }
        return true;
    });
}
