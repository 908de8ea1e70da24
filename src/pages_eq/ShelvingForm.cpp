#include "pages_eq/ShelvingForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "bus/BusConstants.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "controls/SpinValueCtrl.h"
#include "model/ShelvingFunction.h"
#include "model/eq/EQFunctionIds.h"
#include "pages_eq/EQFilterChannel.h"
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
constexpr int ID_TREBLE_SLOPE = 1280;  // 1280 "6dB", 1281 "12dB"
constexpr int ID_BASS_SLOPE = 1282;    // 1282 "6dB", 1283 "12dB"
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

}  // namespace

CShelvingForm::CShelvingForm(QWidget* parent)
    : CEQClientForm(parent), target_(this, DEVICE_CLASS_EQ) {
    BuildControls();
}

CShelvingForm::~CShelvingForm() {
    if (registered_ && GetSystem() != nullptr) GetSystem()->RemoveView(&target_);
    worker_.Stop();
}

void CShelvingForm::BuildControls() {
    setFixedSize(DialogRect(0, 0, PAGE_WIDTH, PAGE_HEIGHT).size());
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
        boxes_.Watch(box);
    }

    auto* slopes = new QButtonGroup(this);
    const int firstSlopeId = bass ? ID_BASS_SLOPE : ID_TREBLE_SLOPE;
    const char* captions[] = {"6dB", "12dB"};
    for (int s = 0; s < 2; ++s) {
        auto* radio = new QRadioButton(QString::fromLatin1(captions[s]), this);
        radio->setGeometry(DialogRect(120, top + 13 + 18 * s, 40, 10));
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

void CShelvingForm::OnInitialUpdate() {
    CEQClientForm::OnInitialUpdate();
    CSystem* system = GetSystem();
    if (system == nullptr) return;
    if (EQAccess(system).Active() != nullptr) {
        LoadFromDevice();
    } else {
        EnableForm(false);
    }
    worker_.Start([this] { RunGlide(); });
    if (!registered_) {
        system->AddView(&target_);
        registered_ = true;
    }
}

CShelvingFunction* CShelvingForm::Function(Shelf shelf) const {
    const EQAccess access(GetSystem());
    const std::optional<Channel> channel = EQFilterChannel(access);
    if (!channel) return nullptr;
    if (shelf == Shelf::Bass) return access.Function<CBassFunction>(*channel, eq::FUNC_BASS);
    return access.Function<CTrebleFunction>(*channel, eq::FUNC_TREBLE);
}

void CShelvingForm::LoadFromDevice() {
    // The glide's own change messages must not move a box under the user's mouse.
    if (boxes_.IsAnyHeld()) return;
    try {
        CShelvingFunction* bass = Function(Shelf::Bass);
        CShelvingFunction* treble = Function(Shelf::Treble);
        if (bass == nullptr || treble == nullptr) {
            EnableForm(false);
            return;
        }
        ShelfSetting loaded[2];
        for (Shelf shelf : {Shelf::Bass, Shelf::Treble}) {
            const CShelvingFunction* function = shelf == Shelf::Bass ? bass : treble;
            const ShelfSetting setting = Setting(*function);
            FrequencyBox(shelf)->SetValue(setting.frequency);
            GainBox(shelf)->SetValue(setting.gain);
            SetRadioIndex(Slopes(shelf), setting.order - 1);
            OnOff(shelf)->setChecked(!function->IsBypassed());
            loaded[shelf == Shelf::Bass ? 0 : 1] = setting;
        }
        // While a glide is on its way the targets stay the user's; otherwise they are what the
        // device holds (not the boxes' rounding of it), so that a later edit of one value
        // glides only that one.
        if (!worker_.IsGliding()) {
            std::lock_guard lock(targetsMutex_);
            targets_.bassSetting = loaded[0];
            targets_.trebleSetting = loaded[1];
        }
    } catch (...) {
        EnableForm(false);
    }
}

void CShelvingForm::OnCommand(int id) {
    CShelvingFunction* bass = nullptr;
    CShelvingFunction* treble = nullptr;
    try {
        bass = Function(Shelf::Bass);
        treble = Function(Shelf::Treble);
    } catch (...) {
        return;
    }
    if (bass == nullptr || treble == nullptr) return;
    if (id == ID_BASS_ON || id == ID_TREBLE_ON) {
        const Shelf shelf = id == ID_BASS_ON ? Shelf::Bass : Shelf::Treble;
        try {
            (shelf == Shelf::Bass ? bass : treble)->SetBypass(!OnOff(shelf)->isChecked());
        } catch (...) {
            // Not reported; the device keeps its state.
        }
        return;
    }
    // Read outside the targets' lock: a function holds its own while the worker sends.
    const ShelfSetting bassHeld = Setting(*bass);
    const ShelfSetting trebleHeld = Setting(*treble);
    {
        std::lock_guard lock(targetsMutex_);
        // Filters other than the last edit's start from what they hold.
        if (targets_.bass != bass) targets_.bassSetting = bassHeld;
        if (targets_.treble != treble) targets_.trebleSetting = trebleHeld;
        targets_.bass = bass;
        targets_.treble = treble;
        switch (id) {
            case ID_BASS_GAIN:
                targets_.bassSetting.gain = bassGain_->GetValue();
                break;
            case ID_BASS_FREQUENCY:
                targets_.bassSetting.frequency = bassFrequency_->GetValue();
                break;
            case ID_TREBLE_GAIN:
                targets_.trebleSetting.gain = trebleGain_->GetValue();
                break;
            case ID_TREBLE_FREQUENCY:
                targets_.trebleSetting.frequency = trebleFrequency_->GetValue();
                break;
            case ID_BASS_SLOPE:
            case ID_BASS_SLOPE + 1:
                targets_.bassSetting.order = id - ID_BASS_SLOPE + 1;
                break;
            case ID_TREBLE_SLOPE:
            case ID_TREBLE_SLOPE + 1:
                targets_.trebleSetting.order = id - ID_TREBLE_SLOPE + 1;
                break;
            default:
                return;
        }
    }
    worker_.Wake();
}

ShelfSetting CShelvingForm::Setting(const CShelvingFunction& function) {
    ShelfSetting setting;
    function.GetParams(setting.frequency, setting.gain, setting.order);
    return setting;
}

std::optional<ShelfSetting> CShelvingForm::TargetOf(Shelf shelf,
                                                    const CShelvingFunction* function) const {
    std::lock_guard lock(targetsMutex_);
    const bool bass = shelf == Shelf::Bass;
    // An edit of another device or channel has taken over: this glide ends, the next follows.
    if ((bass ? targets_.bass : targets_.treble) != function) return std::nullopt;
    return bass ? targets_.bassSetting : targets_.trebleSetting;
}

void CShelvingForm::RunGlide() {
    GlideShelf(Shelf::Bass);
    GlideShelf(Shelf::Treble);
}

void CShelvingForm::GlideShelf(Shelf shelf) {
    CShelvingFunction* function = nullptr;
    {
        std::lock_guard lock(targetsMutex_);
        function = shelf == Shelf::Bass ? targets_.bass : targets_.treble;
    }
    if (function == nullptr) return;
    ShelfSetting current;
    function->GetParams(current.frequency, current.gain, current.order);
    Glide(
        current, [&] { return TargetOf(shelf, function); },
        [&](const ShelfSetting& step) {
            function->SetParams(step.frequency, step.gain, step.order);
        });
}

LResult CShelvingForm::OnMessage(const PostedMessage& message) {
    if (message.message == UWM_BASS_CHANGED || message.message == UWM_TREBLE_CHANGED) {
        LoadFromDevice();
        return 0;
    }
    return CEQClientForm::OnMessage(message);
}
