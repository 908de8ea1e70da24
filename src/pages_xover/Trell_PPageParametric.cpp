/*
 * Shows eight parametric bands as rows of controls and passes every edit of a row to that band's
 * function on the active device. The constructor builds the rows and leads all control signals to
 * OnCommand under a numeric id, which OnCommand turns back into a band number. Values flow the
 * other way through LoadFromDevice, which fills the rows from the functions. Frequency, gain, Q
 * and form go to the device; the bandwidth box is a second view of the Q, converted in both
 * directions on the page.
 */
#include "pages_xover/Trell_PPageParametric.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <cmath>

#include "app/kit/LostDevice.h"
#include "bus/WindowMessages.h"
#include "controls/SpinValueCtrl.h"
#include "model/FilterDesign.h"
#include "model/xover/TrellParametricFunction.h"
#include "pages_xover/TrellFunctionIds.h"

namespace {
// Row k starts at TOP + PITCH * (k - 1): P1 at 22, P8 at 22 + 24 * 7 = 190, ending at 210 inside
// the page height of 219.
constexpr int TOP = 22;
constexpr int PITCH = 24;
constexpr int BOX_HEIGHT = 20;
constexpr double Q_MIN = 0.5;
constexpr double Q_MAX = 32.0;
constexpr double Q_INITIAL = 5.0;

QLabel* Label(QWidget* parent, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 16);
    return label;
}
}  // namespace

CTrell_PPageParametric::CTrell_PPageParametric(int channel, CSystem* system, QWidget* parent)
    : CTrellPropertyPage(channel, system, parent) {
    SetDesignSize(SIZE);
    Label(this, QStringLiteral("Frequency"), 52, 4, 70);
    Label(this, QStringLiteral("Gain"), 128, 4, 60);
    Label(this, QStringLiteral("Q"), 194, 4, 50);
    Label(this, QStringLiteral("BW (oct)"), 252, 4, 64);
    Label(this, QStringLiteral("Type"), 326, 4, 60);
    for (int k = 1; k <= BANDS; ++k) {
        const int y = TOP + PITCH * (k - 1);
        Label(this, QStringLiteral("P%1").arg(k), 4, y + 2, 22);
        auto* on = new QCheckBox(this);
        on->setGeometry(28, y + 2, 18, 16);
        // clicked comes from the user and not from setChecked, so filling the page in
        // LoadFromDevice sends nothing back. k is captured by value because the slot outlives the
        // loop.
        connect(on, &QCheckBox::clicked, this, [this, k] { OnCommand(OnId(k)); });
        on_[Slot(k)] = on;
        const auto box = [&](int x, int width, int id) {
            auto* spin = new CSpinValueCtrl(this);
            spin->setGeometry(x, y, width, BOX_HEIGHT);
            spin->SetControlId(id);
            connect(spin, &CSpinValueCtrl::Command, this, [this](int c) { OnCommand(c); });
            return spin;
        };
        frequency_[Slot(k)] = box(50, 72, FrequencyId(k));
        gain_[Slot(k)] = box(126, 62, GainId(k));
        q_[Slot(k)] = box(192, 56, QId(k));
        bandwidth_[Slot(k)] = box(252, 66, BandwidthId(k));
        auto* combo = new QComboBox(this);
        combo->addItems({QStringLiteral("Sym"), QStringLiteral("Asym")});
        combo->setGeometry(324, y, 70, BOX_HEIGHT);
        // No form is chosen until a load has set one; SendBand turns this -1 into 0.
        combo->setCurrentIndex(-1);
        // activated, unlike currentIndexChanged, stays silent when LoadFromDevice sets the index.
        connect(combo, &QComboBox::activated, this, [this, k] { OnCommand(FormId(k)); });
        form_[Slot(k)] = combo;
    }
}

// Unregistering here, not in a base destructor, ends the messages while this class's overrides
// still exist.
CTrell_PPageParametric::~CTrell_PPageParametric() { Unregister(); }

void CTrell_PPageParametric::OnInitControls() {
    for (int k = 1; k <= BANDS; ++k) {
        CSpinValueCtrl* f = FrequencyBox(k);
        f->SetRange(20.0, 19200.0, 1.0, 30.0);
        f->SetFormat("%.0f");
        f->SetDragMode(1);
        GainBox(k)->SetRange(-40.0, 15.0, 0.1, 1.0);
        QBox(k)->SetRange(Q_MIN, Q_MAX, 0.1, Q_INITIAL);
        QBox(k)->SetFormat("%.01f");
        CSpinValueCtrl* bw = BandwidthBox(k);
        // Bandwidth falls as Q rises, so the ends change places: Q_MAX gives the lowest bandwidth
        // and Q_MIN the highest.
        bw->SetRange(QToBandwidth(Q_MAX), QToBandwidth(Q_MIN), 0.001, QToBandwidth(Q_INITIAL));
        bw->SetFormat("%.03f");
    }
}

bool CTrell_PPageParametric::IsChangeMessage(std::uint32_t message) const {
    return message == UWM_TRELL_PARAMETRIC_CHANGED;
}

// Without a device, or at the first band whose function is not found, the whole page is disabled
// and the load ends there.
void CTrell_PPageParametric::LoadFromDevice() {
    const CTrellDevice* device = Access().Active();
    if (device == nullptr) {
        setEnabled(false);
        return;
    }
    for (int k = 1; k <= BANDS; ++k) {
        const auto* band = Function<CTrellParametricFunction>(xo::FUNC_PARAMETRIC + k - 1);
        if (band == nullptr) {
            setEnabled(false);
            return;
        }
        double frequency = 0;
        double gain = 0;
        double q = 0;
        int form = 0;
        band->GetParams(frequency, gain, q, form);
        FrequencyBox(k)->SetValue(frequency);
        GainBox(k)->SetValue(gain);
        QBox(k)->SetValue(q);
        // The function reports no bandwidth; it is worked out from the Q just read.
        BandwidthBox(k)->SetValue(QToBandwidth(q));
        FormCombo(k)->setCurrentIndex(form == 0 ? 0 : 1);
        OnCheck(k)->setChecked(!band->IsBypassed());
        const bool enabled = !device->IsBandLocked(GetChannel(), k - 1);
        for (QWidget* control : std::initializer_list<QWidget*>{
                 FrequencyBox(k), GainBox(k), QBox(k), BandwidthBox(k), OnCheck(k), FormCombo(k)}) {
            control->setEnabled(enabled);
        }
    }
}

// Finds the band by comparing the id with those of each row. The id ranges do not overlap, so one
// branch of one band matches: 1094 is 1087 + 3 * 2 + 1, the frequency of band 3.
void CTrell_PPageParametric::OnCommand(int id) {
    for (int k = 1; k <= BANDS; ++k) {
        if (id == GainId(k) || id == FrequencyId(k) || id == FormId(k)) {
            SendBand(k);
        } else if (id == QId(k)) {
            BandwidthBox(k)->SetValue(QToBandwidth(QBox(k)->GetValue()));
            SendBand(k);
        } else if (id == BandwidthId(k)) {
            // The box snaps the Q to its 0.1 steps and range; that Q is what goes out.
            QBox(k)->SetValue(BandwidthToQ(BandwidthBox(k)->GetValue()));
            // SendBand reads the Q box and not the bandwidth box, so the Q has to be set before
            // this call.
            SendBand(k);
        } else if (id == OnId(k)) {
            if (auto* band = Function<CTrellParametricFunction>(xo::FUNC_PARAMETRIC + k - 1)) {
                IgnoreLostDevice(WorkDevice(GetSystem()), "switching a parametric band",
                                 [&] { band->SetBypass(!OnCheck(k)->isChecked()); });
            }
        }
    }
}

// SetParams takes the four values together, so a change of one sends the other three as the row
// shows them.
void CTrell_PPageParametric::SendBand(int k) {
    auto* band = Function<CTrellParametricFunction>(xo::FUNC_PARAMETRIC + k - 1);
    if (band == nullptr) return;
    // A band whose device has gone keeps what it had; the next load shows it.
    IgnoreLostDevice(WorkDevice(GetSystem()), "sending a parametric band", [&] {
        band->SetParams(FrequencyBox(k)->GetValue(), GainBox(k)->GetValue(), QBox(k)->GetValue(),
                        std::max(FormCombo(k)->currentIndex(), 0));
    });
}
