/*
 * Builds the high-pass and low-pass page and turns its controls into filter edits. Both halves
 * come from BuildFilter, and their controls report through OnCommand with a numeric id. An on/off
 * check switches its filter directly, while other edits first bring the slopes in line with the
 * types and then go through Retarget to the glide worker. In the other direction ShowFilter puts
 * the device's values into the controls.
 */
#include "pages_eq/HPLPForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "bus/WindowMessages.h"
#include "controls/SpinValueCtrl.h"
#include "model/PassFilterFunction.h"
#include "model/eq/EQFunctionIds.h"
#include "pages_eq/EQCurrentFunction.h"
#include "pages_eq/PassSlopeRules.h"
#include "pages_eq/RadioIndex.h"
#include "platform/qt/DialogUnits.h"

namespace {
constexpr int PAGE_WIDTH = 222;
constexpr int PAGE_HEIGHT = 180;
constexpr int HIGH_LEFT = 4;
// Both filter frames are 105 units wide, so 4 + 105 + 4 gives 113, and 113 + 105 leaves 4 at the
// right of the 222.
constexpr int LOW_LEFT = 113;

// Ids of each filter's controls.
struct FilterIds {
    int firstType;
    int firstSlope;
    int frequency;
    int on;
};
// Type and slope ids are consecutive from their first one, so BuildFilter can add the button
// index: the low-pass "18" radio has index 2 and id 1073 + 2 = 1075.
constexpr FilterIds HIGH_IDS{1062, 1065, 1078, 1079};
constexpr FilterIds LOW_IDS{1070, 1073, 1077, 1080};
constexpr int FIRST_EDIT_ID = 1062;
// The edit range takes in types, slopes and frequencies of both filters; the on/off ids 1079 and
// 1080 must stay outside it.
constexpr int LAST_EDIT_ID = 1078;

struct FrequencyRange {
    double minimum;
    double maximum;
    double initial;
};
// Each box starts at the end of its range where its filter cuts least.
constexpr FrequencyRange HIGH_BOX{30.0, 3840.0, 30.0};
constexpr FrequencyRange LOW_BOX{150.0, 19200.0, 19200.0};

void AddGroup(QWidget* page, const char* title, QRect rect) {
    auto* group = new QGroupBox(QString::fromLatin1(title), page);
    group->setGeometry(rect);
    // The controls are children of the page, not of the group, so the frame must lie below them or
    // it could take their clicks.
    group->lower();
}

using Pass = CHPLPForm::Pass;

// PassAt and At are inverses; index 0 must mean high-pass in Filter, ShowFilter and the targets
// alike.
Pass PassAt(int index) { return index == 0 ? Pass::High : Pass::Low; }
std::size_t At(Pass pass) { return pass == Pass::High ? 0 : 1; }
}  // namespace

// First of all: other threads post to this page until it has left the list.
CHPLPForm::~CHPLPForm() { RemoveRegistration(); }

CHPLPForm::CHPLPForm(QWidget* parent)
    : CFilterPairForm(parent, {UWM_HIGH_PASS_CHANGED, UWM_LOW_PASS_CHANGED}) {
    BuildControls();
}

void CHPLPForm::BuildControls() {
    setFixedSize(DialogRect(0, 0, PAGE_WIDTH, PAGE_HEIGHT).size());
    BuildFilter(Pass::High, HIGH_LEFT);
    BuildFilter(Pass::Low, LOW_LEFT);
}

void CHPLPForm::BuildFilter(Pass pass, int x) {
    const bool high = pass == Pass::High;
    const FilterIds& ids = high ? HIGH_IDS : LOW_IDS;
    AddGroup(this, high ? "Highpass Filter" : "Lowpass Filter", DialogRect(x, 2, 105, 174));

    auto* on = new QCheckBox(this);
    on->setGeometry(DialogRect(x + 8, 13, 12, 10));
    // clicked comes from the user and not from setChecked, so loading values does not come back as
    // an edit. The id is captured by value because the lambda outlives this call.
    connect(on, &QCheckBox::clicked, this, [this, id = ids.on] { OnCommand(id); });

    AddGroup(this, "Type", DialogRect(x + 6, 26, 93, 50));
    // All radios have the page as parent, so without button groups Qt would make the types and
    // slopes of both filters one exclusive set.
    auto* types = new QButtonGroup(this);
    // Needs a caption for each of the PASS_TYPES, in the order of the type values, since the
    // button id is stored as the type.
    const char* typeCaptions[] = {"Butterworth", "Bessel", "Linkwitz-Riley"};
    for (int t = 0; t < eqpass::PASS_TYPES; ++t) {
        auto* radio = new QRadioButton(QString::fromLatin1(typeCaptions[t]), this);
        radio->setGeometry(DialogRect(x + 12, 37 + 12 * t, 80, 10));
        types->addButton(radio, t);
        connect(radio, &QRadioButton::clicked, this,
                [this, id = ids.firstType + t] { OnCommand(id); });
    }

    AddGroup(this, "dB/Octave", DialogRect(x + 6, 80, 93, 44));
    auto* slopes = new QButtonGroup(this);
    const char* slopeCaptions[] = {"6", "12", "18", "24"};
    for (int s = 0; s < eqpass::PASS_SLOPES; ++s) {
        auto* radio = new QRadioButton(QString::fromLatin1(slopeCaptions[s]), this);
        // Two rows of two: "6" "12" above "18" "24".
        radio->setGeometry(DialogRect(x + 12 + 40 * (s % 2), 92 + 14 * (s / 2), 36, 10));
        slopes->addButton(radio, s);
        connect(radio, &QRadioButton::clicked, this,
                [this, id = ids.firstSlope + s] { OnCommand(id); });
    }

    AddGroup(this, "Frequency", DialogRect(x + 6, 128, 93, 40));
    auto* box = new CSpinValueCtrl(this);
    box->setGeometry(DialogRect(x + 14, 144, 50, 12));
    // OnCommand tells the two frequency boxes apart by this id.
    box->SetControlId(ids.frequency);
    const FrequencyRange& range = high ? HIGH_BOX : LOW_BOX;
    box->SetRange(range.minimum, range.maximum, 1.0, range.initial);
    box->SetFormat("%.0f");
    box->SetDragMode(1);
    connect(box, &CSpinValueCtrl::Command, this, [this](int id) { OnCommand(id); });
    // While the user holds this box, LoadFromDevice leaves the whole page alone.
    WatchBox(box);
    auto* hz = new QLabel(QStringLiteral("Hz"), this);
    hz->setGeometry(DialogRect(x + 68, 146, 14, 8));

    (high ? highOn_ : lowOn_) = on;
    (high ? highType_ : lowType_) = types;
    (high ? highSlope_ : lowSlope_) = slopes;
    (high ? highFrequency_ : lowFrequency_) = box;
}

bool CHPLPForm::OnEnableForm(bool enable) {
    const bool result = CFilterPairForm::OnEnableForm(enable);
    // Done after the base class, so that slopes the type does not offer end up disabled.
    if (enable) {
        EnableSlopes(Pass::High);
        EnableSlopes(Pass::Low);
    }
    return result;
}

CPassFilterFunction* CHPLPForm::Filter(int index) const {
    if (PassAt(index) == Pass::High) {
        return EditedEQFunction<CHighPassFunction>(GetSystem(), eq::FUNC_HIGH_PASS);
    }
    return EditedEQFunction<CLowPassFunction>(GetSystem(), eq::FUNC_LOW_PASS);
}

void CHPLPForm::EnableSlopes(Pass pass) {
    // checkedId() is -1 when no type is checked, and that value is passed on as it is.
    const std::array<bool, eqpass::PASS_SLOPES> enabled =
        eqpass::EnabledSlopes(Types(pass)->checkedId());
    for (int s = 0; s < eqpass::PASS_SLOPES; ++s) {
        Slopes(pass)->button(s)->setEnabled(enabled[static_cast<std::size_t>(s)]);
    }
}

// For user edits: it may move the checked slope to one the type allows, which a load must not do.
void CHPLPForm::ApplySlopeRule(Pass pass) {
    const int type = Types(pass)->checkedId();
    const int slope = Slopes(pass)->checkedId();
    const int allowed = eqpass::AllowedSlope(type, slope);
    if (allowed != slope) SetRadioIndex(Slopes(pass), allowed);
    EnableSlopes(pass);
}

void CHPLPForm::ShowFilter(int index, const CPassFilterFunction& function,
                           const PassSetting& setting) {
    const Pass pass = PassAt(index);
    SetRadioIndex(Types(pass), setting.type);
    // Orders count from 1 and buttons from 0: order 4 checks button 3, "24", at 6 dB per order.
    SetRadioIndex(Slopes(pass), setting.order - 1);
    OnOff(pass)->setChecked(!function.IsBypassed());
    FrequencyBox(pass)->SetValue(setting.frequency);
    // A load shows what the device holds: the radios its type offers are enabled, the slope
    // itself is left as loaded.
    EnableSlopes(pass);
}

void CHPLPForm::OnCommand(int id) {
    // Without both filters the command is dropped, even if it concerns just one of them.
    const std::optional<Filters> filters = FindFilters();
    if (!filters) return;
    if (id == HIGH_IDS.on || id == LOW_IDS.on) {
        const Pass pass = id == HIGH_IDS.on ? Pass::High : Pass::Low;
        SwitchFilter(*(*filters)[At(pass)], OnOff(pass)->isChecked());
        return;
    }
    if (id < FIRST_EDIT_ID || id > LAST_EDIT_ID) return;
    // Must precede Retarget, whose edit reads the slope radios as these rules leave them.
    ApplySlopeRule(Pass::High);
    ApplySlopeRule(Pass::Low);
    Retarget(*filters, [&](Settings& targets) {
        // Type and slope follow the radios (the rules may have moved either filter's slope),
        // unless a group shows none (a value the page does not offer, left as it is); a
        // frequency only follows the box the user moved.
        for (Pass pass : {Pass::High, Pass::Low}) {
            PassSetting& setting = targets[At(pass)];
            if (Types(pass)->checkedId() >= 0) setting.type = Types(pass)->checkedId();
            // The reverse of ShowFilter: button 2, "18", becomes order 3.
            if (Slopes(pass)->checkedId() >= 0) setting.order = Slopes(pass)->checkedId() + 1;
            const FilterIds& ids = pass == Pass::High ? HIGH_IDS : LOW_IDS;
            // With any other id the target keeps its exact frequency, say 1000.4 Hz, instead of
            // taking the box's rounding of it.
            if (id == ids.frequency) setting.frequency = FrequencyBox(pass)->GetValue();
        }
        return true;
    });
}
