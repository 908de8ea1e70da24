/*
 * Builds one row per slot, fills the rows from the slots' device states and stores a channel when
 * the user changes its box. The box's control id carries the row number back to the send.
 * OnInitialUpdate has to run before the page hears of device changes, since it registers target_;
 * the destructor takes that registration back.
 */
#include "pages_eq/MIDIForm.h"

#include <QLabel>

#include "app/kit/FamilyAccess.h"
#include "app/kit/LostDevice.h"
#include "bus/BusConstants.h"
#include "bus/System.h"
#include "controls/SpinValueCtrl.h"
#include "pages_eq/EQFormControls.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/Fonts.h"

namespace {
constexpr int LCD_FONT_PIXELS = 8;
constexpr int ROW_TOP = 16;
// A row's two text lines are 7 units high each, so they use 14 of these 15.
constexpr int ROW_PITCH = 15;
}  // namespace

CMIDIForm::CMIDIForm(QWidget* parent) : CSystemClientForm(parent), target_(this, CLASS_MASK_ALL) {
    resize(DialogRect(0, 0, WIDTH_DU, HEIGHT_DU).size());
    MakeLabel(this, "Device", 10, 4, 60, 8);
    MakeLabel(this, "MIDI", 150, 4, 40, 8);
    const QFont lcd = MakeFont("LCD5X8H", LCD_FONT_PIXELS);
    for (std::size_t k = 0; k < MIDI_ROWS; ++k) {
        const int y = ROW_TOP + ROW_PITCH * static_cast<int>(k);
        first_[k] = MakeLabel(this, "", 10, y, 100, 7);
        second_[k] = MakeLabel(this, "", 10, y + 7, 100, 7);
        first_[k]->setFont(lcd);
        second_[k]->setFont(lcd);
        auto* box = new CSpinValueCtrl(this);
        box->setGeometry(DialogRect(150, y, 40, 13));
        // The id encodes the row: row 3 gets 1251 + 3 = 1254, and the handler below subtracts 1251
        // to get 3 again.
        box->SetControlId(FIRST_BOX_ID + static_cast<int>(k));
        boxes_[k] = box;
        connect(box, &CSpinValueCtrl::Command, this,
                [this](int id) { SendMidiChannel(id - FIRST_BOX_ID); });
    }
}

CMIDIForm::~CMIDIForm() {
    // The page can be destroyed without having been registered, hence the flag. Removal comes
    // before the members go, because the list was given the address of target_.
    if (CSystem* system = GetSystem(); system != nullptr && registered_) {
        system->RemoveView(&target_);
    }
}

void CMIDIForm::OnInitialUpdate() {
    CSystemClientForm::OnInitialUpdate();
    for (CSpinValueCtrl* box : boxes_) {
        box->SetRange(1, 16, 1, 1);
        box->SetFormat("%.0f");
    }
    CSystem* system = GetSystem();
    if (system == nullptr) return;
    // The first load needs an equaliser device, but the registration below happens with or without
    // one.
    if (FindDevice(system, -1, DEVICE_CLASS_EQ) != nullptr) LoadFromDevice();
    system->AddView(&target_);
    registered_ = true;
}

void CMIDIForm::LoadFromDevice() {
    for (std::size_t k = 0; k < MIDI_ROWS; ++k) {
        const MidiRow row = MidiRowOf(GetSystem(), static_cast<int>(k));
        boxes_[k]->setEnabled(row.enabled);
        first_[k]->setEnabled(row.enabled);
        first_[k]->setText(QString::fromStdString(row.line1));
        second_[k]->setText(QString::fromStdString(row.line2));
        // A disabled row leaves its box at the old number; only its texts are replaced.
        if (row.enabled) boxes_[k]->SetValue(row.channel);
    }
    update();
}

void CMIDIForm::SendMidiChannel(int row) {
    // The row is computed from a control id, so it is checked before it indexes boxes_.
    if (row < 0 || row >= MIDI_ROWS) return;
    // Without the device the row shows what the user set.
    IgnoreLostDevice(WorkDevice(GetSystem(), row), "sending a MIDI channel", [&] {
        StoreMidiChannel(GetSystem(), row,
                         static_cast<int>(boxes_[static_cast<std::size_t>(row)]->GetValue()));
    });
}
