/*
 * Edits the bass and treble shelves of one channel and moves the device toward the edited values
 * from a worker thread. A value or slope command makes OnCommand pack the targets of both shelves
 * into a job, store it under the mutex and wake the worker; Glide then steps the functions from
 * where they stand. On checks bypass the worker and act on the GUI thread. LoadFromDevice fills
 * the controls from the functions, but gives way while a glide runs or a box is in use. The worker
 * starts in OnStarted and must be stopped before the page's members go.
 */
#include "pages_xover/Trell_PPageShelving.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "app/kit/LostDevice.h"
#include "bus/WindowMessages.h"
#include "controls/SpinValueCtrl.h"
#include "model/ShelvingFunction.h"
#include "model/xover/TrellOwnerLocks.h"
#include "pages_xover/TrellFunctionIds.h"

namespace {
QLabel* Label(QWidget* parent, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 16);
    return label;
}

// Gives 0 for "6dB", 1 for "12dB" and -1 when no button is checked. The filter order is this id
// plus 1.
int SlopeOf(const QButtonGroup& group) { return group.checkedId(); }

// An id without a button leaves the present choice as it is.
void CheckSlope(QButtonGroup& group, int slope) {
    if (QAbstractButton* button = group.button(slope)) button->setChecked(true);
}

bool PressedOrDragged(const CSpinValueCtrl* box) { return box != nullptr && box->IsBusy(); }
}  // namespace

CTrell_PPageShelving::CTrell_PPageShelving(int channel, CSystem* system, QWidget* parent)
    : CTrellPropertyPage(channel, system, parent) {
    SetDesignSize(SIZE);
    // Treble above, bass below: gain, frequency, on, slope in each.
    const auto group = [this](const QString& title, int top, int gainId, int frequencyId, int onId,
                              int slopeId, CSpinValueCtrl*& gain, CSpinValueCtrl*& frequency,
                              QCheckBox*& on, QButtonGroup*& slope) {
        auto* box = new QGroupBox(title, this);
        box->setGeometry(4, top, 265, 80);
        Label(box, QStringLiteral("Gain :"), 8, 22, 64);
        Label(box, QStringLiteral("Frequency :"), 8, 48, 64);
        gain = new CSpinValueCtrl(box);
        gain->setGeometry(74, 20, 70, 20);
        gain->SetControlId(gainId);
        frequency = new CSpinValueCtrl(box);
        frequency->setGeometry(74, 46, 70, 20);
        frequency->SetControlId(frequencyId);
        Label(box, QStringLiteral("dB"), 148, 22, 20);
        Label(box, QStringLiteral("Hz"), 148, 48, 20);
        for (CSpinValueCtrl* spin : {gain, frequency}) {
            connect(spin, &CSpinValueCtrl::Command, this, [this](int id) { OnCommand(id); });
        }
        on = new QCheckBox(QStringLiteral("On"), box);
        on->setGeometry(180, 14, 60, 16);
        connect(on, &QCheckBox::clicked, this, [this, onId] { OnCommand(onId); });
        slope = new QButtonGroup(box);
        const char* captions[] = {"6dB", "12dB"};
        for (int s = 0; s < 2; ++s) {
            auto* radio = new QRadioButton(QString::fromLatin1(captions[s]), box);
            radio->setGeometry(180, 34 + 20 * s, 60, 16);
            slope->addButton(radio, s);
            // The command id is the slope's base id plus the button's: the treble "12dB" button
            // sends 1280 + 1 = 1281. clicked does not follow from setChecked, so a load starts no
            // glide.
            connect(radio, &QRadioButton::clicked, this,
                    [this, slopeId, s] { OnCommand(slopeId + s); });
        }
    };
    group(QStringLiteral("Treble"), 2, ID_TREBLE_GAIN, ID_TREBLE_FREQUENCY, ID_TREBLE_ON,
          ID_TREBLE_SLOPE, trebleGain_, trebleFrequency_, trebleOn_, trebleSlope_);
    group(QStringLiteral("Bass"), 88, ID_BASS_GAIN, ID_BASS_FREQUENCY, ID_BASS_ON, ID_BASS_SLOPE,
          bassGain_, bassFrequency_, bassOn_, bassSlope_);
}

CTrell_PPageShelving::~CTrell_PPageShelving() {
    // No message may reach the page once it goes, and the worker reads its job: stop both first.
    Unregister();
    worker_.Stop();
}

void CTrell_PPageShelving::OnInitControls() {
    for (CSpinValueCtrl* gain : {trebleGain_, bassGain_}) gain->SetRange(-30.0, 16.0, 0.1, 0.0);
    for (CSpinValueCtrl* frequency : {trebleFrequency_, bassFrequency_}) {
        frequency->SetRange(20.0, 20000.0, 1.0, 400.0);
        frequency->SetFormat("%.0f");
        frequency->SetDragMode(1);
    }
    // Button 1, "12dB", is the choice shown until a load brings the real order.
    CheckSlope(*bassSlope_, 1);
    CheckSlope(*trebleSlope_, 1);
}

void CTrell_PPageShelving::OnStarted() { worker_.Start(); }

// Either message reloads both shelves, since LoadFromDevice does not tell them apart.
bool CTrell_PPageShelving::IsChangeMessage(std::uint32_t message) const {
    return message == UWM_BASS_CHANGED || message == UWM_TREBLE_CHANGED;
}

bool CTrell_PPageShelving::IsBusy() const {
    // A glide under way is ahead of the function: its echo must not undo the user's values.
    return worker_.IsBusy() || PressedOrDragged(bassGain_) || PressedOrDragged(bassFrequency_) ||
           PressedOrDragged(trebleGain_) || PressedOrDragged(trebleFrequency_);
}

void CTrell_PPageShelving::LoadFromDevice() {
    // The load is dropped, not put off, and the controls keep what the user set.
    if (IsBusy()) return;
    const auto* bass = Function<CShelvingFunction>(xo::FUNC_BASS);
    const auto* treble = Function<CShelvingFunction>(xo::FUNC_TREBLE);
    if (bass == nullptr || treble == nullptr) {
        setEnabled(false);
        return;
    }
    const auto show = [this](const CShelvingFunction& f, CSpinValueCtrl& gain,
                             CSpinValueCtrl& frequency, QCheckBox& on, QButtonGroup& slope,
                             int lockItem) {
        double hz = 0;
        double db = 0;
        int order = 0;
        f.GetParams(hz, db, order);
        frequency.SetValue(hz);
        gain.SetValue(db);
        // Order 1 checks button 0, "6dB", and order 2 checks button 1, "12dB".
        CheckSlope(slope, order - 1);
        on.setChecked(!f.IsBypassed());
        const bool enabled = !IsLocked(lockItem);
        gain.setEnabled(enabled);
        frequency.setEnabled(enabled);
        on.setEnabled(enabled);
        for (QAbstractButton* radio : slope.buttons()) radio->setEnabled(enabled);
    };
    show(*bass, *bassGain_, *bassFrequency_, *bassOn_, *bassSlope_, LOCK_BASS);
    show(*treble, *trebleGain_, *trebleFrequency_, *trebleOn_, *trebleSlope_, LOCK_TREBLE);
}

// The functions are looked up anew for each command, so an edit goes to the device active at that
// moment. Both must exist, even for a change of one shelf, because a job carries the two together.
void CTrell_PPageShelving::OnCommand(int id) {
    auto* bass = Function<CShelvingFunction>(xo::FUNC_BASS);
    auto* treble = Function<CShelvingFunction>(xo::FUNC_TREBLE);
    if (bass == nullptr || treble == nullptr) return;
    switch (id) {
        case ID_BASS_GAIN:
        case ID_BASS_FREQUENCY:
        case ID_TREBLE_GAIN:
        case ID_TREBLE_FREQUENCY:
        case ID_TREBLE_SLOPE:
        case ID_TREBLE_SLOPE + 1:
        case ID_BASS_SLOPE:
        case ID_BASS_SLOPE + 1: {
            const int bassSlope = SlopeOf(*bassSlope_);
            const int trebleSlope = SlopeOf(*trebleSlope_);
            if (bassSlope < 0 || trebleSlope < 0) return;  // nothing loaded yet
            // The values are copied out of the controls here, on the GUI thread, so the worker
            // never touches a widget. A bass shelf at 80 Hz, 3 dB and "12dB" becomes the target
            // {80, 3, 2}.
            Job job{bass,
                    treble,
                    {bassFrequency_->GetValue(), bassGain_->GetValue(), bassSlope + 1},
                    {trebleFrequency_->GetValue(), trebleGain_->GetValue(), trebleSlope + 1},
                    std::make_shared<CDeviceHold>(bass->GetDevice())};
            {
                std::lock_guard lock(mutex_);
                std::swap(job_, job);
            }
            // The job replaced goes here, outside the lock: its hold may be the device's last.
            worker_.Post([this] { Glide(); });
            return;
        }
        case ID_BASS_ON:
        case ID_TREBLE_ON:
            // A bypass has no steps between on and off, so it is switched directly and does not
            // wait for a glide.
            IgnoreLostDevice(WorkDevice(GetSystem()), "switching a shelf", [&] {
                if (id == ID_BASS_ON) {
                    bass->SetBypass(!bassOn_->isChecked());
                } else {
                    treble->SetBypass(!trebleOn_->isChecked());
                }
            });
            return;
        default:
            return;
    }
}

// Moves one shelf. The target is a callable and not a value, so that a target changed on the way
// can be picked up without starting over.
void CTrell_PPageShelving::GlideOne(CShelvingFunction* function,
                                    const std::function<ShelfValues()>& target,
                                    const std::function<bool()>& keepGoing) {
    if (function == nullptr) return;
    ShelfValues start;
    // The start is what the function holds now, not what the controls show: they already stand at
    // the target.
    function->GetParams(start.frequency, start.gain, start.order);
    GlideShelf(
        start, target,
        [function](const ShelfValues& v) { function->SetParams(v.frequency, v.gain, v.order); },
        keepGoing);
}

// Runs on the worker thread. Its copy of the job also copies the hold, which keeps the device in
// place until this call returns, even when OnCommand replaces job_ meanwhile.
void CTrell_PPageShelving::Glide() {
    Job job;
    {
        std::lock_guard lock(mutex_);
        job = job_;
    }
    const auto keepGoing = [this] { return worker_.IsRunning(); };
    // The latest targets of the same functions; a job for other functions waits for its wake.
    const auto target = [this, &job](bool bass) {
        std::lock_guard lock(mutex_);
        // Guards against a change of device during a glide. If the gain is on its way to 6 dB and
        // the user asks for 10, the functions still match and 10 is returned; if job_ names other
        // functions, its values belong to them and the copied targets stay in force.
        if (job_.bass == job.bass && job_.treble == job.treble) {
            return bass ? job_.bassTarget : job_.trebleTarget;
        }
        return bass ? job.bassTarget : job.trebleTarget;
    };
    // The shelves move one after the other. The treble target is fetched once the bass is done, so
    // edits made during the bass glide count for it.
    GlideOne(
        job.bass, [&] { return target(true); }, keepGoing);
    GlideOne(
        job.treble, [&] { return target(false); }, keepGoing);
}
