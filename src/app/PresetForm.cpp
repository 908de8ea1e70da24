/*
 * Shows the presets of the device in a two-column list and runs the store, recall, clear and disk
 * commands on them. A change of selection leads to SetRowButtons, which turns the preset's flags
 * into the enabled state of the five row buttons. Most commands ask the user first, then look the
 * device up again and work on it inside IgnoreLostDevice, because it may have gone while a dialog
 * was up. List rows count from 0 and the device's preset commands from 1, so row 4, shown as P05,
 * is passed on as preset 5.
 */
#include "app/PresetForm.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdio>
#include <ctime>

#include "app/StorePresetDlg.h"
#include "app/ThreeButtonDialog.h"
#include "app/kit/LostDevice.h"
#include "bus/Device.h"
#include "bus/DeviceHold.h"
#include "bus/DeviceLookup.h"
#include "bus/DeviceState.h"
#include "bus/System.h"
#include "platform/qt/CompactItemStyle.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/RunBesideEventLoop.h"

namespace {
// One button's caption and place. The table below is indexed by the button number, so its order
// must follow ButtonIndex; swapping two rows would put a caption on a button with another action.
struct ButtonPlace {
    const char* caption;
    QRect rect;  // dialog units
};
// In button order; the row of the whole-device buttons, then that of the row buttons.
constexpr std::array<ButtonPlace, CPresetForm::BUTTONS> BUTTON_PLACES = {{
    {"Store All to disk...", QRect(7, 190, 66, 14)},
    {"Load All from disk..", QRect(77, 190, 66, 14)},
    {"Store to disk...", QRect(147, 172, 66, 14)},
    {"Recall from disk...", QRect(217, 172, 66, 14)},
    {"Clear...", QRect(77, 172, 66, 14)},
    {"Clear All...", QRect(147, 190, 66, 14)},
    {"Store...", QRect(7, 172, 66, 14)},
    {"Recall...", QRect(217, 190, 66, 14)},
}};

// The two small icons of the list: a preset (0) and the current preset (1).
QIcon PresetIcon(bool current) {
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it is cleared before the painter draws on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(64, 64, 64));
    // Only the fill tells the two icons apart: green for the current preset, light grey for the
    // others.
    painter.setBrush(current ? QColor(0, 170, 0) : QColor(200, 200, 200));
    painter.drawRect(3, 2, 9, 11);
    painter.drawLine(5, 5, 10, 5);
    painter.drawLine(5, 8, 10, 8);
    return QIcon(pixmap);
}

QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

// Dialogs and the beep go through runDialog_ and beep_, which start out as the plain Qt calls. The
// view is not registered with the system here but in OnInitialUpdate.
CPresetForm::CPresetForm(QWidget* parent)
    : CSystemClientForm(parent),
      target_(this, CLASS_MASK_ALL),
      runDialog_([](QDialog& dialog) { return dialog.exec(); }),
      beep_([] { QApplication::beep(); }) {
    list_ = new QTreeWidget(this);
    list_->setGeometry(DialogRect(7, 7, 276, 158));
    list_->setRootIsDecorated(false);
    UseCompactItemMargins(*list_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSortingEnabled(false);
    list_->header()->setSectionsClickable(false);
    list_->setColumnCount(2);
    list_->setHeaderLabels({"Preset", "Description"});
    list_->setAutoFillBackground(true);
    // Every way of changing the selection sets the row's buttons, keys as well as clicks.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { SetRowButtons(); });

    for (int i = 0; i < BUTTONS; ++i) {
        const ButtonPlace& place = BUTTON_PLACES[static_cast<std::size_t>(i)];
        auto* button = new QPushButton(place.caption, this);
        const QRect r = place.rect;
        button->setGeometry(DialogRect(r.x(), r.y(), r.width(), r.height()));
        buttons_[static_cast<std::size_t>(i)] = button;
    }
    // Ties a button to a member function without arguments; the lambda drops the checked flag that
    // clicked carries. The loop above must have created the buttons first.
    const auto on = [this](ButtonIndex index, void (CPresetForm::*action)()) {
        connect(Button(index), &QPushButton::clicked, this, [this, action] { (this->*action)(); });
    };
    on(RECALL, &CPresetForm::OnRecall);
    on(STORE, &CPresetForm::OnStore);
    on(CLEAR, &CPresetForm::OnClear);
    on(CLEAR_ALL, &CPresetForm::OnClearAll);
    on(STORE_TO_DISK, &CPresetForm::OnStoreToDisk);
    on(RECALL_FROM_DISK, &CPresetForm::OnRecallFromDisk);
    on(STORE_ALL_TO_DISK, &CPresetForm::OnStoreAllToDisk);
    on(LOAD_ALL_FROM_DISK, &CPresetForm::OnLoadAllFromDisk);
}

CPresetForm::~CPresetForm() {
    // Only a form that went through OnInitialUpdate with a system has added its target, so only
    // then is it removed.
    if (registered_ && GetSystem()) GetSystem()->RemoveView(&target_);
}

// Turns a preset's flags into what may be done with its row. A set lock bit takes its right away,
// and saving, clearing and recalling also need a used preset. With flags 0 just loading from disk
// and storing remain; with only PRESET_FLAG_USED set all five are allowed.
CPresetForm::RowRights CPresetForm::RightsOf(std::uint16_t flags) {
    const bool used = (flags & PRESET_FLAG_USED) != 0;
    const auto allowed = [flags](std::uint16_t bit) { return (flags & bit) == 0; };
    return {used && allowed(PRESET_LOCK_SAVE), allowed(PRESET_LOCK_LOAD),
            used && allowed(PRESET_LOCK_CLEAR), allowed(PRESET_LOCK_STORE),
            used && allowed(PRESET_LOCK_RECALL)};
}

QString CPresetForm::DescriptionOf(const CPreset& preset) {
    // Name, time and used state come from one snapshot, so the text cannot mix two states of the
    // preset.
    const PresetInfo info = preset.Snapshot();
    if (!info.IsUsed()) return {};
    const std::time_t time = static_cast<std::time_t>(info.time);
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[64] = {};
    // Local time as day/month/year and a 24-hour clock: 21 characters for a four-digit year, well
    // within the buffer.
    std::strftime(stamp, sizeof stamp, "%d/%m/%Y - %H:%M:%S", &local);
    return Latin1(info.name) + QStringLiteral("  ") + QString::fromLatin1(stamp);
}

// Fills the list before the target is registered, so the rows exist when the system's first notice
// arrives. registered_ keeps a second call from adding the target twice.
void CPresetForm::OnInitialUpdate() {
    CSystemClientForm::OnInitialUpdate();
    QPalette palette = list_->palette();
    // Gives the list the background of a button face instead of the usual white.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    list_->setPalette(palette);
    list_->setColumnWidth(0, 45);
    // The two columns take 45 and width - 70 pixels, which leaves 25 pixels of the list's width
    // free.
    list_->setColumnWidth(1, list_->width() - 70);
    // Kept for the comparison in LoadFromDevice only; it is not dereferenced, since the object may
    // be gone by then.
    device_ = Device();
    Fill();
    DisableRowButtons();
    ShowWholeDeviceButtons();
    if (GetSystem() && !registered_) {
        GetSystem()->AddView(&target_);
        registered_ = true;
    }
}

// Looked up on each call rather than cached, so that work after a dialog does not use a device
// that was replaced meanwhile.
CDevice* CPresetForm::Device() const { return FindDevice(GetSystem(), -1, CLASS_MASK_ALL); }

int CPresetForm::CurrentPresetIndex() const {
    // The state block keeps the current preset, 1-based.
    const CDevice* device = Device();
    const CDeviceState* state = device ? device->GetState() : nullptr;
    // A stored 1 becomes row 0. Without a device or state block the result is -1, which equals no
    // row, so no preset gets the green icon.
    return state ? state->GetCurrentPreset() - 1 : -1;
}

// Rebuilds every row from the device, and leaves the list empty without one. The new rows are
// unselected, so the callers disable the row buttons afterwards.
void CPresetForm::Fill() {
    list_->clear();
    const CDevice* device = Device();
    if (device == nullptr) return;
    const int current = CurrentPresetIndex();
    for (int i = 0; i < static_cast<int>(device->GetPresetCount()); ++i) {
        // The list given as parent appends the row and owns it; clear() deletes it again.
        auto* row = new QTreeWidgetItem(list_);
        row->setText(0, QString::asprintf("P%02d", i + 1));
        row->setIcon(0, PresetIcon(i == current));
        if (const CPreset* preset = device->GetPresetEntry(i))
            row->setText(1, DescriptionOf(*preset));
    }
}

// Updates icons and descriptions in place, which keeps the selection, unlike Fill. It adds and
// removes no rows, so the row count must already fit the device.
void CPresetForm::Refresh() {
    const CDevice* device = Device();
    if (device == nullptr) return;
    const int current = CurrentPresetIndex();
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list_->topLevelItem(i);
        row->setIcon(0, PresetIcon(i == current));
        const CPreset* preset = device->GetPresetEntry(i);
        row->setText(1, preset ? DescriptionOf(*preset) : QString());
    }
}

std::optional<int> CPresetForm::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    return list_->indexOfTopLevelItem(selected.front());
}

void CPresetForm::SelectRow(int row) {
    // A row outside the list gives a null item and leaves the selection alone. A real change of
    // selection also sets the row buttons through the signal connected in the constructor.
    if (QTreeWidgetItem* item = list_->topLevelItem(row)) {
        list_->setCurrentItem(item);
        item->setSelected(true);
    }
}

void CPresetForm::DisableRowButtons() {
    for (ButtonIndex index : {STORE_TO_DISK, RECALL_FROM_DISK, CLEAR, STORE, RECALL}) {
        Button(index)->setEnabled(false);
    }
}

void CPresetForm::SetRowButtons() {
    const std::optional<int> row = SelectedRow();
    const CDevice* device = Device();
    // No selection, no device and no entry for the row all end in null, and then every row button
    // is disabled.
    const CPreset* preset = row && device ? device->GetPresetEntry(*row) : nullptr;
    if (preset == nullptr) {
        DisableRowButtons();
        return;
    }
    const RowRights rights = RightsOf(preset->GetFlags());
    Button(STORE_TO_DISK)->setEnabled(rights.storeToDisk);
    Button(RECALL_FROM_DISK)->setEnabled(rights.recallFromDisk);
    Button(CLEAR)->setEnabled(rights.clear);
    Button(STORE)->setEnabled(rights.store);
    Button(RECALL)->setEnabled(rights.recall);
}

void CPresetForm::ShowWholeDeviceButtons() {
    // The crossover processors keep their presets one by one only.
    const CDevice* device = Device();
    // Hidden as well as disabled, also while there is no device.
    const bool shown = device != nullptr && device->GetDeviceClass() != DEVICE_CLASS_XO;
    for (ButtonIndex index : {CLEAR_ALL, STORE_ALL_TO_DISK, LOAD_ALL_FROM_DISK}) {
        Button(index)->setEnabled(shown);
        Button(index)->setVisible(shown);
    }
}

// Brings the form in line with the device. The same device keeps its rows and the user's
// selection; another one, or none, gets a new list without a selection. If a device with 50
// presets is followed by one with 30 at the same address, the counts differ and the list is
// rebuilt.
void CPresetForm::LoadFromDevice() {
    const CDevice* device = Device();
    // A new object may take the address of one that has gone: the rows must fit it too.
    const bool same = device != nullptr && device == device_ &&
                      list_->topLevelItemCount() == static_cast<int>(device->GetPresetCount());
    if (same) {
        Refresh();
        // The selection did not change, so no signal comes, yet the preset's flags may have: a
        // cleared preset can no longer be recalled.
        SetRowButtons();
    } else {
        DisableRowButtons();
        list_->clearSelection();
        device_ = device;
        Fill();
        DisableRowButtons();
    }
    ShowWholeDeviceButtons();
}

// Gives the number of the button chosen, or 0 when the dialog was not accepted. The callers go on
// only with 2, "Recall and Mute", or 3, "Recall". Muting is not offered for an equaliser or
// without a system.
int CPresetForm::AskRecall(const char* prompt) {
    const bool mute = GetSystem() && GetSystem()->GetActiveDeviceClass() != DEVICE_CLASS_EQ;
    CThreeButtonDialog dialog(prompt, {"Cancel", true}, {"Recall and Mute", mute}, {"Recall", true},
                              MessageIcon::Question, this);
    if (runDialog_(dialog) != QDialog::Accepted) return 0;
    return dialog.GetResult();
}

// Without a system no question can be shown and the answer counts as no, so nothing is cleared or
// overwritten unasked.
bool CPresetForm::AskYesNo(const char* question) {
    return GetSystem() &&
           GetSystem()->GetUi().MessageBox(question, MessageButtons::YesNo,
                                           MessageIcon::Question) == MessageResult::Yes;
}

void CPresetForm::Beep() {
    if (beep_) beep_();
}

void CPresetForm::OnRecall() {
    const std::optional<int> row = SelectedRow();
    if (!row) return;
    const int choice = AskRecall(RECALL_QUESTION);
    if (choice != 2 && choice != 3) return;
    // The device is looked up inside the guarded work, after the question, and may be another
    // object than before it.
    IgnoreLostDevice(WorkDevice(GetSystem()), "recalling a preset", [&] {
        if (CDevice* device = Device()) device->RecallPreset(*row + 1, choice == 2);
    });
}

// Stores under the name given in the dialog. The entry held here gets its name, time and used flag
// before StorePreset is called, and the row's text is then made from that same entry, without
// rebuilding the list.
void CPresetForm::OnStore() {
    const std::optional<int> row = SelectedRow();
    CDevice* device = Device();
    if (!row || device == nullptr) return;
    CStorePresetDlg dialog(*device, *row, this);
    if (runDialog_(dialog) != QDialog::Accepted) return;
    IgnoreLostDevice(WorkDevice(GetSystem()), "storing a preset", [&] {
        device = Device();  // the dialog ran an event loop
        CPreset* preset = device ? device->GetPresetEntry(*row) : nullptr;
        if (preset == nullptr) return;
        // Latin-1, because DescriptionOf reads the name back in that encoding.
        const QByteArray name = dialog.GetName().toLatin1();
        preset->SetName(name.toStdString());
        preset->SetTime(static_cast<std::uint32_t>(std::time(nullptr)));
        preset->SetUsed(true);
        device->StorePreset(*row + 1, true);
        if (QTreeWidgetItem* item = list_->topLevelItem(*row))
            item->setText(1, DescriptionOf(*preset));
        // A preset just stored can be recalled, cleared and saved at once.
        SetRowButtons();
    });
}

void CPresetForm::OnClear() {
    const std::optional<int> row = SelectedRow();
    // The selection is tested first, so without one no question appears.
    if (!row || !AskYesNo(CLEAR_QUESTION)) return;
    IgnoreLostDevice(WorkDevice(GetSystem()), "clearing a preset", [&] {
        CDevice* device = Device();
        if (device == nullptr) return;
        device->ClearPreset(*row + 1);
        // Marks the entry held here as unused too, so that the reload below shows an empty
        // description and withdraws the rights that need a used preset.
        if (CPreset* preset = device->GetPresetEntry(*row)) preset->SetUsed(false);
    });
    // Outside the guarded work, so the list is refreshed even when the lambda returned early for
    // want of a device.
    LoadFromDevice();
}

void CPresetForm::OnClearAll() {
    if (!AskYesNo(CLEAR_ALL_QUESTION)) return;
    IgnoreLostDevice(WorkDevice(GetSystem()), "clearing every preset", [&] {
        CDevice* device = Device();
        if (device == nullptr) return;
        device->ClearAllPresets();
        // The first preset keeps its used flag.
        for (int i = 1; i < static_cast<int>(device->GetPresetCount()); ++i) {
            // The loop starts at 1: with 30 presets, entries 1 to 29 become unused and entry 0,
            // shown as P01, keeps its description.
            if (CPreset* preset = device->GetPresetEntry(i)) preset->SetUsed(false);
        }
    });
    LoadFromDevice();
}

void CPresetForm::OnStoreToDisk() {
    const std::optional<int> row = SelectedRow();
    if (!row) {
        Beep();
        return;
    }
    IgnoreLostDevice(WorkDevice(GetSystem()), "saving a preset to disk", [&] {
        if (CDevice* device = Device()) {
            // Beside the event loop, so that the transfer's progress window paints.
            const CDeviceHold hold(device);
            // The preset number is computed and copied before the work starts. The hold above is
            // declared first so that it outlives the transfer.
            RunBesideEventLoop([device, preset = *row + 1] { device->StorePresetToDisk(preset); });
        }
    });
}

void CPresetForm::OnRecallFromDisk() {
    const int choice = AskRecall(OVERWRITE_QUESTION);
    if (choice != 2 && choice != 3) return;
    // The row is read after the question, so it is the selection at that time that counts.
    const std::optional<int> row = SelectedRow();
    if (!row) {
        Beep();
        return;
    }
    IgnoreLostDevice(WorkDevice(GetSystem()), "loading a preset from disk", [&] {
        if (CDevice* device = Device()) {
            // Beside the event loop, so that the transfer's progress window paints.
            const CDeviceHold hold(device);
            const int preset = *row + 1;
            bool loaded = false;
            // The call returns once the work is done, so loaded and preset can be captured by
            // reference and loaded can be read right after it.
            RunBesideEventLoop([&] { loaded = device->RecallPresetFromDisk(preset); });
            // On this thread, whose windows read what the recall changes.
            if (loaded) device->RecallPreset(preset, choice == 2);
        }
    });
}

// Needs no selection and asks nothing here, as it only reads the presets out to disk.
void CPresetForm::OnStoreAllToDisk() {
    IgnoreLostDevice(WorkDevice(GetSystem()), "saving every preset to disk", [&] {
        if (CDevice* device = Device()) device->StoreAllToDisk();
    });
}

void CPresetForm::OnLoadAllFromDisk() {
    if (!AskYesNo(LOAD_ALL_QUESTION)) return;
    IgnoreLostDevice(WorkDevice(GetSystem()), "loading every preset from disk", [&] {
        CDevice* device = Device();
        // The factory default is recalled only after a load that reported success; a failed one
        // leaves the device without this recall.
        if (device != nullptr && device->LoadAllFromDisk()) device->RecallFactoryDefault();
    });
}
