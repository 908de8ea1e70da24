/*
 * Builds and runs a page on which one delay, held in samples, appears in three edits, a slider and
 * fine up-downs. User input is converted to samples, passed to ShowDelay, which refreshes all
 * these controls, and then to SendDelay, which hands the value to the device state. Typed values
 * first wait as pending until Apply converts them. The air temperature only changes how samples
 * translate to distance, and it is shared with other pages through the profile. Device changes
 * arrive through OnDeviceStateChanged and reload the page without sending.
 */
#include "pages_eq/DelayForm.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "app/kit/EQFamily.h"
#include "app/kit/LostDevice.h"
#include "bus/System.h"
#include "controls/ControlMessages.h"
#include "controls/NumEdit.h"
#include "pages_eq/DelayLogic.h"
#include "pages_eq/EQFormControls.h"
#include "pages_eq/UpDownCtrl.h"
#include "platform/Profile.h"
#include "platform/qt/DialogUnits.h"

namespace {
constexpr int SLIDER_MIN_MS = 1;
constexpr int SLIDER_MAX_MS = 5000;
// The range reaches one step past the valid positions 0 to 47 at both ends, so that a step across
// a millisecond boundary arrives as -1 or 48 and can be carried over.
constexpr int FINE_MIN = -1;
constexpr int FINE_MAX = delay::SAMPLES_PER_MS;

struct EditSetup {
    int id;
    double minimum;
    double maximum;
    const char* format;
};
// The order matters: the first three entries are the delay edits and get a fine up-down, then come
// Celsius and Fahrenheit. EDIT_AT, EDIT_UNITS and the fixed indices into edits_ follow the same
// order.
constexpr std::array<EditSetup, 5> EDITS{{
    {CDelayForm::ID_MS, 0, 5000, "%.2f"},
    {CDelayForm::ID_METRES, 0, 2000, "%.3f"},
    {CDelayForm::ID_FEET, 0, 6000, "%.2f"},
    {CDelayForm::ID_CELSIUS, -50, 50, "%.1f"},
    {CDelayForm::ID_FAHRENHEIT, -58, 122, "%.1f"},
}};
constexpr std::array<QPoint, 5> EDIT_AT{{{12, 40}, {12, 56}, {12, 72}, {156, 18}, {156, 34}}};
constexpr std::array<const char*, 5> EDIT_UNITS{"ms", "meters", "feet", "\u00B0C", "\u00B0F"};
}  // namespace

// Temperature and speed are set before the widgets exist, but are only displayed by SetTemperature
// in OnInitialUpdate.
CDelayForm::CDelayForm(QWidget* parent, Profile* profile)
    : CEQClientForm(parent), profile_(profile), target_(this, DEVICE_CLASS_EQ) {
    storedTenths_ = StoredTenths();
    temperature_ = delay::TemperatureFromTenths(storedTenths_);
    speed_ = delay::SpeedOfSound(temperature_);

    resize(DialogRect(0, 0, WIDTH_DU, HEIGHT_DU).size());
    MakeGroup(this, "Delay", 5, 3, 140, 122);
    MakeGroup(this, "Air temperature", 150, 3, 92, 122);
    on_ = MakeCheck(this, "On", 12, 14, 40, 10);
    MakeLabel(this, "Delay setting", 12, 28, 60, 8);
    for (std::size_t i = 0; i < EDITS.size(); ++i) {
        auto* edit = new CNumEdit(this);
        edit->setGeometry(DialogRect(EDIT_AT[i].x(), EDIT_AT[i].y(), 50, 12));
        edit->SetControlId(EDITS[i].id);
        edit->SetRange(EDITS[i].minimum, EDITS[i].maximum);
        edit->SetFormat(EDITS[i].format);
        // The filter lets the page see Enter and the loss of focus in the edits themselves.
        edit->installEventFilter(this);
        edits_[i] = edit;
        auto* upDown = new CUpDownCtrl(this);
        upDown->setGeometry(DialogRect(EDIT_AT[i].x() + 51, EDIT_AT[i].y(), 9, 12));
        // Narrow enough to end before the Apply button and inside the temperature group.
        MakeLabel(this, EDIT_UNITS[i], EDIT_AT[i].x() + 63, EDIT_AT[i].y() + 1, i < 3 ? 24 : 22,
                  10);
        if (i < fine_.size()) {
            upDown->SetRange(FINE_MIN, FINE_MAX);
            fine_[i] = upDown;
            connect(upDown, &CUpDownCtrl::Scrolled, this,
                    [this, upDown] { OnFineStep(upDown->Pos()); });
        } else if (EDITS[i].id == ID_CELSIUS) {
            // Temperature up-downs count tenths of a degree, so these limits are -50.0 and 50.0;
            // the Fahrenheit range below covers the same span as -58.0 to 122.0.
            upDown->SetRange(-500, 500);
            celsiusUpDown_ = upDown;
            connect(upDown, &CUpDownCtrl::Scrolled, this, [this, upDown] {
                ChangeTemperature(upDown->Pos() * 0.1);
                SendDelay();
            });
        } else {
            upDown->SetRange(-580, 1220);
            fahrenheitUpDown_ = upDown;
            connect(upDown, &CUpDownCtrl::Scrolled, this, [this, upDown] {
                ChangeTemperature(delay::ToCelsius(upDown->Pos() * 0.1));
                SendDelay();
            });
        }
    }
    apply_ = new QPushButton("Apply", this);
    apply_->setGeometry(DialogRect(100, 56, 38, 14));
    apply_->hide();
    apply_->setEnabled(false);
    slider_ = MakeSlider(this, Qt::Horizontal, SLIDER_MIN_MS, SLIDER_MAX_MS, 12, 92, 128, 14);
    MakeLabel(this, "0ms", 12, 108, 20, 8);
    MakeLabel(this, "5s", 125, 108, 15, 8);
    auto* speedLabel = MakeLabel(this, "speed of sound at selected temperature", 156, 50, 84, 28);
    speedLabel->setWordWrap(true);
    speedText_ = MakeLabel(this, "331.00", 156, 82, 40, 10, Qt::AlignRight | Qt::AlignVCenter);
    MakeLabel(this, "m/s", 200, 82, 30, 10);
    speedFeetText_ = MakeLabel(this, "", 156, 96, 40, 10, Qt::AlignRight | Qt::AlignVCenter);
    MakeLabel(this, "ft/s", 200, 96, 30, 10);

    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        // Moving the slider keeps the samples within the millisecond: position 10 with a fine
        // position of 5 gives 485 samples. ShowDelay gives all three fine up-downs the same
        // position, so reading the first is enough.
        ShowDelay(delay::SamplesFromSlider(position, fine_[0]->Pos()));
        SendDelay();
    });
    // The clicked signal fires for user actions and not for setChecked, so loading the state from
    // the device does not send it back.
    connect(on_, &QCheckBox::clicked, this, [this] { SendDelay(); });
    connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
    PaintEdits();
}

CDelayForm::~CDelayForm() {
    // The temperature is stored when the user changes it, not here: the crossover delay page
    // keeps the same value, and a page closing later must not put back what it read at start.
    if (CSystem* system = GetSystem(); system != nullptr && registered_) {
        system->RemoveView(&target_);
    }
}

int CDelayForm::StoredTenths() const {
    return profile_ ? profile_->GetProfileInt("", delay::TEMPERATURE_ENTRY,
                                              delay::DEFAULT_TEMPERATURE_TENTHS)
                    : delay::DEFAULT_TEMPERATURE_TENTHS;
}

// The stored value is cut to tenths while the page keeps the exact one: 70 degrees Fahrenheit is
// 21.11 Celsius and is stored as 211. Updating storedTenths_ as well keeps the next showEvent from
// taking this page's own write for a change made elsewhere.
void CDelayForm::ChangeTemperature(double celsius) {
    SetTemperature(celsius, true);
    storedTenths_ = delay::TemperatureTenths(temperature_);
    if (profile_) profile_->WriteProfileInt("", delay::TEMPERATURE_ENTRY, storedTenths_);
}

// A pending entry blocks the reload, since redisplaying would overwrite typed text. storedTenths_
// then keeps its old value, so a later show still notices the difference.
void CDelayForm::showEvent(QShowEvent* event) {
    // The other family's delay page may have changed the shared temperature meanwhile.
    if (const int tenths = StoredTenths(); tenths != storedTenths_ && !pending_) {
        storedTenths_ = tenths;
        SetTemperature(delay::TemperatureFromTenths(tenths), true);
    }
    CEQClientForm::showEvent(event);
}

// The temperature comes first because LoadFromDevice needs a speed for the distances. Setting
// registered_ only after AddView tells the destructor whether there is a view to remove.
void CDelayForm::OnInitialUpdate() {
    CEQClientForm::OnInitialUpdate();
    SetTemperature(temperature_, false);
    CSystem* system = GetSystem();
    if (system == nullptr) return;
    if (EQAccess(system).Active() != nullptr) LoadFromDevice();
    system->AddView(&target_);
    registered_ = true;
}

// Without a state the page keeps what it shows. The state records a bypass, the opposite of the
// "On" box, so the flag is inverted here and again in SendDelay.
void CDelayForm::LoadFromDevice() {
    const CEQDeviceState* state = EQAccess(GetSystem()).State();
    if (state == nullptr) return;
    SetCheckedQuietly(*on_, !state->IsDelayBypassed());
    ShowDelay(state->GetDelay());
}

void CDelayForm::OnDeviceStateChanged(WParam wParam, LParam lParam) {
    CEQClientForm::OnDeviceStateChanged(wParam, lParam);
    LoadFromDevice();
}

// Displays a delay without sending it; callers acting for the user follow with SendDelay. The
// value is capped first, so every control shows the same delay. 1000 samples appear as 20.83 ms,
// slider 20 and fine position 40, and as 7.168 m at 22 degrees.
void CDelayForm::ShowDelay(std::uint32_t samples) {
    samples_ = std::min(samples, delay::MAX_SAMPLES);
    edits_[0]->SetValue(delay::Milliseconds(samples_));
    edits_[1]->SetValue(delay::Metres(samples_, speed_));
    edits_[2]->SetValue(delay::Feet(samples_, speed_));
    // An ordinary setValue would emit valueChanged, whose handler shows and sends the delay again.
    SetSliderQuietly(*slider_, static_cast<int>(samples_ / delay::SAMPLES_PER_MS));
    for (CUpDownCtrl* fine : fine_) {
        fine->SetPos(static_cast<int>(samples_ % delay::SAMPLES_PER_MS));
    }
}

// Does not write to the profile, so it also suits values just read from there; ChangeTemperature
// adds the storing. The speed must be updated before ShowDelay, which uses it to recompute metres
// and feet from the unchanged samples.
void CDelayForm::SetTemperature(double celsius, bool redisplay) {
    temperature_ = celsius;
    speed_ = delay::SpeedOfSound(celsius);
    speedText_->setText(QString::asprintf("%.2f", speed_));
    speedFeetText_->setText(QString::asprintf("%.2f", delay::FeetPerSecond(speed_)));
    const double fahrenheit = delay::ToFahrenheit(celsius);
    edits_[3]->SetValue(celsius);
    edits_[4]->SetValue(fahrenheit);
    celsiusUpDown_->SetPos(delay::TemperatureStep(celsius));
    fahrenheitUpDown_->SetPos(delay::TemperatureStep(fahrenheit));
    if (redisplay) ShowDelay(samples_);
}

void CDelayForm::SendDelay() {
    CEQDeviceState* state = EQAccess(GetSystem()).State();
    if (state == nullptr) return;
    // Without the device the state keeps the value; the page shows what the user set.
    IgnoreLostDevice(WorkDevice(GetSystem()), "sending the delay",
                     [&] { state->SetDelay(samples_, !on_->isChecked()); });
}

// Only the edit reported last is remembered, and Apply reads that one alone.
void CDelayForm::OnEditChanged(int id) {
    apply_->show();
    apply_->setEnabled(true);
    pending_ = true;
    pendingId_ = id;
    PaintEdits();
}

// pending_ is cleared before PaintEdits, which picks the text colour from it. Entries are rounded
// to whole samples and shown again, so a typed 10.01 ms becomes 480 samples and reads 10.00.
void CDelayForm::Apply() {
    apply_->hide();
    apply_->setEnabled(false);
    pending_ = false;
    PaintEdits();
    switch (pendingId_) {
        case ID_MS:
            ShowDelay(delay::SamplesFromMilliseconds(edits_[0]->GetValue()));
            break;
        case ID_METRES:
            ShowDelay(delay::SamplesFromMetres(edits_[1]->GetValue(), speed_));
            break;
        case ID_FEET:
            ShowDelay(delay::SamplesFromFeet(edits_[2]->GetValue(), speed_));
            break;
        case ID_CELSIUS:
            ChangeTemperature(edits_[3]->GetValue());
            break;
        case ID_FAHRENHEIT:
            ChangeTemperature(delay::ToCelsius(edits_[4]->GetValue()));
            break;
        default:
            break;
    }
    SendDelay();
}

// The end positions carry over: at 95 samples, one step up arrives as 48 and gives 96, which
// ShowDelay displays as slider 2 and fine position 0.
void CDelayForm::OnFineStep(int position) {
    // The millisecond is the held delay's, not the slider's: the slider cannot show the
    // first millisecond, and a step there must move one sample, not 48.
    const int ms = static_cast<int>(samples_ / delay::SAMPLES_PER_MS);
    ShowDelay(delay::SamplesFromFineStep(samples_, ms, position));
    SendDelay();
}

// All five edits turn red while an entry is pending, not just the changed one.
void CDelayForm::PaintEdits() {
    for (CNumEdit* edit : edits_) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, pending_ ? QColor(0xFF, 0, 0) : QColor(Qt::black));
        edit->setPalette(palette);
        edit->update();
    }
}

// Enter is swallowed even when nothing is pending. Losing focus applies only entries from the
// three delay edits; a typed temperature waits for Enter or the button. The focus event itself
// still goes on to the base class.
bool CDelayForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (pending_) Apply();
            return true;  // Enter never reaches an edit
        }
    } else if (event->type() == QEvent::FocusOut && pending_ &&
               (watched == edits_[0] || watched == edits_[1] || watched == edits_[2])) {
        Apply();
    }
    return CEQClientForm::eventFilter(watched, event);
}

void CDelayForm::keyPressEvent(QKeyEvent* event) {
    // Enter from any other control of the page: applies what is pending, goes no further.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (pending_) Apply();
        event->accept();
        return;
    }
    CEQClientForm::keyPressEvent(event);
}

// Edits report a change as a message carrying their control id in wParam, which becomes
// pendingId_.
LResult CDelayForm::OnMessage(const PostedMessage& message) {
    if (message.message == UWM_NUMEDIT_CHANGED) {
        OnEditChanged(static_cast<int>(message.wParam));
        return 0;
    }
    return CEQClientForm::OnMessage(message);
}
