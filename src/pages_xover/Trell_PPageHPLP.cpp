/*
 * Edits the high-pass and low-pass filters of one output, with gradual parameter changes made on a
 * worker thread. A control's signal reaches OnCommand, which either switches a bypass directly or
 * packs the targets of both filters into job_ and posts Glide. Glide walks each filter from its
 * present values toward its target, reading job_ under mutex_, so a later command can redirect a
 * glide already running. LoadFromDevice carries values the other way and stands back while an edit
 * is under way. Controls and parts_ belong to the GUI side; job_ is what the two threads share.
 */
#include "pages_xover/Trell_PPageHPLP.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "app/kit/LostDevice.h"
#include "bus/WindowMessages.h"
#include "controls/SpinValueCtrl.h"
#include "model/xover/TrellOwnerLocks.h"
#include "model/xover/TrellPassFilterFunction.h"
#include "pages_xover/TrellFunctionIds.h"

namespace {
// FUNCTIONS and LOCKS are indexed by Filter, as are IDS, parts_ and the job's arrays, so all must
// keep the high-pass first.
constexpr std::array<int, 2> FUNCTIONS = {xo::FUNC_HIGH_PASS, xo::FUNC_LOW_PASS};
constexpr std::array<int, 2> LOCKS = {LOCK_HIGH_PASS, LOCK_LOW_PASS};

void Check(QButtonGroup& group, int id) {
    // An id without a button leaves the group's present choice alone.
    if (QAbstractButton* button = group.button(id)) button->setChecked(true);
}
}  // namespace

CTrell_PPageHPLP::CTrell_PPageHPLP(int channel, CSystem* system, QWidget* parent)
    : CTrellPropertyPage(channel, system, parent) {
    SetDesignSize(SIZE);
    BuildFilter(HIGH, QStringLiteral("Highpass Filter"), 4);
    BuildFilter(LOW, QStringLiteral("Lowpass Filter"), 331);
}

CTrell_PPageHPLP::~CTrell_PPageHPLP() {
    // Unregister comes first, then the worker is stopped while the page is still whole, because
    // its task reaches job_ and mutex_ through `this`.
    Unregister();
    worker_.Stop();
}

void CTrell_PPageHPLP::BuildFilter(Filter f, const QString& title, int left) {
    Part& part = parts_[f];
    const Ids& ids = IDS[f];
    auto* group = new QGroupBox(title, this);
    group->setGeometry(left, 2, 322, 208);
    part.on = new QCheckBox(QStringLiteral("On"), group);
    part.on->setGeometry(10, 20, 60, 16);
    // clicked is not emitted by setChecked, here or on the radios below, so loading values into
    // the controls does not come back as a command.
    connect(part.on, &QCheckBox::clicked, this, [this, id = ids.on] { OnCommand(id); });

    auto* typeBox = new QGroupBox(QStringLiteral("Type"), group);
    typeBox->setGeometry(8, 42, 118, 92);
    part.types = new QButtonGroup(group);
    const char* types[] = {"Butterworth", "Bessel", "Linkwitz-Riley"};
    for (int t = 0; t < 3; ++t) {
        auto* radio = new QRadioButton(QString::fromLatin1(types[t]), typeBox);
        radio->setGeometry(8, 20 + 22 * t, 106, 18);
        // The button id is the type number that GetParams and SetParams use, so checkedId() needs
        // no translation.
        part.types->addButton(radio, t);
        connect(radio, &QRadioButton::clicked, this,
                [this, id = ids.types[static_cast<std::size_t>(t)]] { OnCommand(id); });
    }

    auto* slopeBox = new QGroupBox(QStringLiteral("dB/Octave"), group);
    slopeBox->setGeometry(132, 42, 182, 92);
    part.slopes = new QButtonGroup(group);
    for (int s = 0; s < PASS_SLOPES; ++s) {
        auto* radio = new QRadioButton(QString::number(6 * (s + 1)), slopeBox);
        // Four buttons to a row: index 5, labelled 36, sits in column 1 of row 1, at x 52 and y
        // 56.
        radio->setGeometry(8 + 44 * (s % 4), 22 + 34 * (s / 4), 42, 18);
        part.slopes->addButton(radio, s);
        connect(radio, &QRadioButton::clicked, this,
                [this, id = ids.slopes[static_cast<std::size_t>(s)]] { OnCommand(id); });
    }

    auto* frequencyBox = new QGroupBox(QStringLiteral("Frequency"), group);
    frequencyBox->setGeometry(8, 140, 306, 60);
    part.frequency = new CSpinValueCtrl(frequencyBox);
    part.frequency->setGeometry(10, 24, 80, 20);
    part.frequency->SetControlId(ids.frequency);
    connect(part.frequency, &CSpinValueCtrl::Command, this, [this](int id) { OnCommand(id); });
    auto* hz = new QLabel(QStringLiteral("Hz"), frequencyBox);
    hz->setGeometry(96, 26, 24, 16);
}

void CTrell_PPageHPLP::OnInitControls() {
    parts_[HIGH].frequency->SetRange(20.0, 20000.0, 1.0, 20.0);
    parts_[LOW].frequency->SetRange(50.0, 22000.0, 1.0, 19200.0);
    for (Part& part : parts_) {
        part.frequency->SetFormat("%.0f");
        part.frequency->SetDragMode(1);
    }
}

void CTrell_PPageHPLP::OnStarted() { worker_.Start(); }

bool CTrell_PPageHPLP::IsChangeMessage(std::uint32_t message) const {
    return message == UWM_HIGH_PASS_CHANGED || message == UWM_LOW_PASS_CHANGED;
}

bool CTrell_PPageHPLP::IsBusy() const {
    // A glide under way is ahead of the function: its echo must not undo the user's values.
    return worker_.IsBusy() || parts_[HIGH].frequency->IsBusy() || parts_[LOW].frequency->IsBusy();
}

void CTrell_PPageHPLP::LoadFromDevice() {
    // The load is dropped here, not queued for later.
    if (IsBusy()) return;
    // Both functions are fetched before a control is touched, so a missing one disables the page
    // without leaving it half updated.
    std::array<const CTrellPassFilterFunction*, 2> functions{};
    for (int f = HIGH; f <= LOW; ++f) {
        functions[static_cast<std::size_t>(f)] =
            Function<CTrellPassFilterFunction>(FUNCTIONS[static_cast<std::size_t>(f)]);
        if (functions[static_cast<std::size_t>(f)] == nullptr) {
            setEnabled(false);
            return;
        }
    }
    for (int f = HIGH; f <= LOW; ++f) {
        Part& part = parts_[static_cast<std::size_t>(f)];
        const CTrellPassFilterFunction& function = *functions[static_cast<std::size_t>(f)];
        int type = 0;
        int order = 0;
        double frequency = 0;
        function.GetParams(type, order, frequency);
        part.type = type;
        // The function counts filter order from 1 and the page counts slopes from 0: order 4, 24
        // dB per octave, is index 3. OnCommand adds the 1 back.
        part.slope = order - 1;
        Check(*part.types, type);
        Check(*part.slopes, part.slope);
        part.on->setChecked(!function.IsBypassed());
        part.frequency->SetValue(frequency);
        part.locked = IsLocked(LOCKS[static_cast<std::size_t>(f)]);
    }
    // Runs after both parts have their type, slope and lock, since the enabled controls depend on
    // them.
    UpdateSlopeButtons();
}

void CTrell_PPageHPLP::UpdateSlopeButtons() {
    for (Part& part : parts_) {
        const PassFilterEnables enables = PassFilterControls(part.locked, part.type);
        part.frequency->setEnabled(enables.frequency);
        part.on->setEnabled(enables.on);
        for (QAbstractButton* radio : part.types->buttons()) radio->setEnabled(enables.types);
        for (int s = 0; s < PASS_SLOPES; ++s) {
            part.slopes->button(s)->setEnabled(enables.slopes[static_cast<std::size_t>(s)]);
        }
        // A locked filter keeps the slope it was loaded with, even one its type does not offer.
        if (part.locked) continue;
        const int allowed = AllowedSlope(part.type, part.slope);
        if (allowed != part.slope) {
            // Only the page's copy and the radio move here; the device gets the new slope when
            // OnCommand posts a job.
            part.slope = allowed;
            Check(*part.slopes, allowed);
        }
    }
}

void CTrell_PPageHPLP::OnCommand(int id) {
    std::array<CTrellPassFilterFunction*, 2> functions{};
    for (int f = HIGH; f <= LOW; ++f) {
        functions[static_cast<std::size_t>(f)] =
            Function<CTrellPassFilterFunction>(FUNCTIONS[static_cast<std::size_t>(f)]);
        // A job always covers both filters, so a command is ignored if either function is missing.
        if (functions[static_cast<std::size_t>(f)] == nullptr) return;
    }
    for (int f = HIGH; f <= LOW; ++f) {
        const Ids& ids = IDS[static_cast<std::size_t>(f)];
        if (id != ids.on) continue;
        IgnoreLostDevice(WorkDevice(GetSystem()), "switching a pass filter", [&] {
            // The check says "On" while the function stores a bypass, hence the negation.
            functions[static_cast<std::size_t>(f)]->SetBypass(
                !parts_[static_cast<std::size_t>(f)].on->isChecked());
        });
        return;
    }
    // Type, slope or frequency: read the radios, apply the type's slope rule, then glide.
    for (Part& part : parts_) {
        part.type = part.types->checkedId();
        part.slope = part.slopes->checkedId();
    }
    // Must come before the job is filled, so that the targets carry the corrected slope and not
    // one the newly chosen type lacks.
    UpdateSlopeButtons();
    Job job;
    for (std::size_t f = 0; f < parts_.size(); ++f) {
        const Part& part = parts_[f];
        if (part.type < 0 || part.slope < 0) return;  // nothing loaded yet
        job.functions[f] = functions[f];
        job.targets[f] = {part.type, part.slope + 1, part.frequency->GetValue()};
    }
    job.hold = std::make_shared<CDeviceHold>(functions[0]->GetDevice());
    {
        std::lock_guard lock(mutex_);
        std::swap(job_, job);
    }
    // The job replaced goes here, outside the lock: its hold may be the device's last.
    worker_.Post([this] { Glide(); });
}

// Runs on the worker thread and touches no widget; what it needs from the controls was copied into
// the job.
void CTrell_PPageHPLP::Glide() {
    Job job;
    {
        std::lock_guard lock(mutex_);
        // The copy shares the hold, so the device stays held for this whole run even if OnCommand
        // replaces job_ meanwhile.
        job = job_;
    }
    for (std::size_t f = 0; f < job.functions.size(); ++f) {
        CTrellPassFilterFunction* function = job.functions[f];
        // Null functions mean no job was ever filled in. The running test also ends the work
        // between the two filters once the page stops the worker.
        if (function == nullptr || !worker_.IsRunning()) return;
        PassValues start;
        // Starting from the function's own values lets a new run continue from wherever an earlier
        // glide left the filter.
        function->GetParams(start.type, start.order, start.frequency);
        GlidePass(
            start,
            [this, &job, f] {
                // While job_ still names the same functions, its newest target wins, so turning
                // the frequency further bends the running glide. If it names others, this run
                // keeps its own targets rather than apply values meant for different filters.
                std::lock_guard lock(mutex_);
                return job_.functions == job.functions ? job_.targets[f] : job.targets[f];
            },
            [function](const PassValues& v) { function->SetParams(v.type, v.order, v.frequency); },
            [this] { return worker_.IsRunning(); });
    }
}
