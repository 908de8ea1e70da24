/*
 * Builds a grid of ten bands and moves values between the grid and the parametric functions. Each
 * control reports by id to OnCommand, which decodes band and role, brings the partner box up to
 * date for a Q or bandwidth edit, and then sends the band or switches its bypass. Bandwidth is
 * never sent: it reaches the device as the Q computed from it. Bands count from 1, while the
 * widget arrays count from 0.
 */
#include "pages_eq/ParametricForm.h"

#include <QCheckBox>
#include <QLabel>

#include "app/kit/LostDevice.h"
#include "bus/WindowMessages.h"
#include "controls/SpinValueCtrl.h"
#include "model/ParametricFunction.h"
#include "pages_eq/EQCurrentFunction.h"
#include "platform/qt/DialogUnits.h"

namespace {
// Template geometry, dialog units.
constexpr int PAGE_WIDTH = 216;
constexpr int PAGE_HEIGHT = 165;
constexpr int CAPTION_Y = 4;
constexpr int FIRST_ROW_Y = 16;
// The tenth row starts at 16 + 9 * 14 = 142 and its boxes end at 154, inside the page height of
// 165. More rows or a larger pitch need a taller page.
constexpr int ROW_PITCH = 14;
constexpr int BOX_WIDTH = 40;
constexpr int BOX_HEIGHT = 12;
constexpr int LABEL_X = 4;
constexpr int CHECK_X = 20;
// Frequency, gain, Q and bandwidth columns, left to right.
constexpr int COLUMN_X[] = {36, 80, 124, 168};
// COLUMN_X, COLUMN_ROLE and COLUMN_CAPTION are read with the same index, so a reordering must
// change all three.
constexpr ParametricRole COLUMN_ROLE[] = {ParametricRole::Frequency, ParametricRole::Gain,
                                          ParametricRole::Q, ParametricRole::Bandwidth};
constexpr const char* COLUMN_CAPTION[] = {"Frequency", "Gain", "Q", "BW (oct)"};

// The page owns the label. Callers give the horizontal alignment; vertical centring is added here.
void AddLabel(QWidget* page, const QString& text, QRect rect, Qt::Alignment align) {
    auto* label = new QLabel(text, page);
    label->setGeometry(rect);
    label->setAlignment(align | Qt::AlignVCenter);
}
}  // namespace

// First of all: other threads post to this page until it has left the list.
CParametricForm::~CParametricForm() { RemoveRegistration(); }

CParametricForm::CParametricForm(QWidget* parent)
    : CEQFilterForm(parent, {UWM_PARAMETRIC_CHANGED}) {
    BuildControls();
}

void CParametricForm::BuildControls() {
    setFixedSize(DialogRect(0, 0, PAGE_WIDTH, PAGE_HEIGHT).size());
    for (int c = 0; c < 4; ++c) {
        AddLabel(this, QString::fromLatin1(COLUMN_CAPTION[c]),
                 DialogRect(COLUMN_X[c], CAPTION_Y, BOX_WIDTH, 8), Qt::AlignHCenter);
    }
    for (int band = 1; band <= PARAMETRIC_BANDS; ++band) {
        // Array index of the band: P1 is at 0, P10 at 9.
        const auto i = static_cast<std::size_t>(band - 1);
        const int y = FIRST_ROW_Y + ROW_PITCH * (band - 1);
        AddLabel(this, QStringLiteral("P%1").arg(band), DialogRect(LABEL_X, y + 2, 14, 8),
                 Qt::AlignLeft);
        auto* check = new QCheckBox(this);
        check->setGeometry(DialogRect(CHECK_X, y + 1, 12, 10));
        // The check's signal carries no id, so the id is computed once and captured by value. As
        // clicked ignores setChecked, LoadFromDevice does not trigger a command.
        const int checkId = ParametricControlId({band, ParametricRole::OnOff});
        connect(check, &QCheckBox::clicked, this, [this, checkId] { OnCommand(checkId); });
        checks_[i] = check;
        for (int c = 0; c < 4; ++c) {
            const ParametricRole role = COLUMN_ROLE[c];
            auto* box = new CSpinValueCtrl(this);
            box->setGeometry(DialogRect(COLUMN_X[c], y, BOX_WIDTH, BOX_HEIGHT));
            box->SetControlId(ParametricControlId({band, role}));
            // Range, format and drag mode are set before the connect below, so no report from this
            // set-up can reach OnCommand.
            const BoxSetup setup = ParametricBoxSetup(role);
            box->SetRange(setup.minimum, setup.maximum, setup.step, setup.initial);
            box->SetFormat(setup.format);
            box->SetDragMode(setup.dragMode);
            connect(box, &CSpinValueCtrl::Command, this, [this](int id) { OnCommand(id); });
            // Chooses the array that keeps this box. The last branch can only mean bandwidth,
            // because COLUMN_ROLE has no OnOff.
            Boxes& column = role == ParametricRole::Frequency ? frequency_
                            : role == ParametricRole::Gain    ? gain_
                            : role == ParametricRole::Q       ? q_
                                                              : bandwidth_;
            column[i] = box;
        }
    }
}

// The band must be 1 to 10; it is not checked before indexing. OnOff gives null because it has a
// check and no value box.
CSpinValueCtrl* CParametricForm::Box(int band, ParametricRole role) const {
    const auto i = static_cast<std::size_t>(band - 1);
    switch (role) {
        case ParametricRole::Frequency:
            return frequency_[i];
        case ParametricRole::Gain:
            return gain_[i];
        case ParametricRole::Q:
            return q_[i];
        case ParametricRole::Bandwidth:
            return bandwidth_[i];
        case ParametricRole::OnOff:
            break;
    }
    return nullptr;
}

// The band number serves directly as the function id. The result can be null, which callers test.
CParametricFunction* CParametricForm::Band(int band) const {
    return EditedEQFunction<CParametricFunction>(GetSystem(), band);
}

void CParametricForm::LoadFromDevice() {
    // The guard is inside the loop, so each band is attempted on its own.
    for (int band = 1; band <= PARAMETRIC_BANDS; ++band) {
        const auto i = static_cast<std::size_t>(band - 1);
        // A device gone meanwhile leaves the band showing what it shows.
        IgnoreLostDevice(WorkDevice(GetSystem()), "loading a parametric band", [&] {
            const CParametricFunction* function = Band(band);
            // Leaves the lambda only; the loop goes on with the next band.
            if (function == nullptr) return;
            double frequency = 0.0;
            double gain = 0.0;
            double q = 0.0;
            function->GetParams(frequency, gain, q);
            frequency_[i]->SetValue(frequency);
            gain_[i]->SetValue(gain);
            q_[i]->SetValue(q);
            // The function supplies no bandwidth, so it is derived here from the Q just read, not
            // from what the Q box made of it.
            bandwidth_[i]->SetValue(BandwidthBoxForQ(q));
            checks_[i]->setChecked(!function->IsBypassed());
        });
    }
}

void CParametricForm::OnCommand(int id) {
    const std::optional<ParametricControl> control = DecodeParametricControl(id);
    // Ids that belong to no control of the page are ignored.
    if (!control) return;
    const auto i = static_cast<std::size_t>(control->band - 1);
    switch (control->role) {
        // Neither value affects the band's width, so no partner box needs updating.
        case ParametricRole::Gain:
        case ParametricRole::Frequency:
            SendBand(control->band);
            break;
        case ParametricRole::Q:
            // The Q box already holds the new value; this only keeps the bandwidth view in step.
            bandwidth_[i]->SetValue(BandwidthBoxForQ(q_[i]->GetValue()));
            SendBand(control->band);
            break;
        case ParametricRole::Bandwidth:
            // Must come before SendBand, which reads the Q box: in the other order the device
            // would get the Q from before the edit.
            q_[i]->SetValue(QBoxForBandwidth(bandwidth_[i]->GetValue()));
            SendBand(control->band);
            break;
        case ParametricRole::OnOff:
            IgnoreLostDevice(WorkDevice(GetSystem()), "switching a parametric band", [&] {
                if (CParametricFunction* function = Band(control->band)) {
                    // A checked box means the band is active, so the bypass is its opposite. The
                    // band's values are not sent on this path.
                    function->SetBypass(!checks_[i]->isChecked());
                }
            });
            break;
    }
}

// Sends frequency, gain and Q together whichever one changed, because SetParams takes the full
// set. The values come from the boxes, so they must be final before this call.
void CParametricForm::SendBand(int band) {
    const auto i = static_cast<std::size_t>(band - 1);
    // Without the device the boxes keep the values the user set.
    IgnoreLostDevice(WorkDevice(GetSystem()), "sending a parametric band", [&] {
        if (CParametricFunction* function = Band(band)) {
            function->SetParams(frequency_[i]->GetValue(), gain_[i]->GetValue(), q_[i]->GetValue());
        }
    });
}
