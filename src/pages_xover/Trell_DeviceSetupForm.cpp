/*
 * Offers the nominal input levels as radio buttons and writes a click straight into the device
 * state. levelA_ and levelB_ hold what was last loaded or chosen. Only A has buttons; B is carried
 * along because SetInputConfig takes both levels in one call.
 */
#include "pages_xover/Trell_DeviceSetupForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "app/kit/TrellFamily.h"
#include "bus/System.h"
#include "pages_xover/TrellFunctionIds.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/Fonts.h"

namespace {
constexpr int PAGE_FONT_PIXELS = 11;
}  // namespace

CTrell_DeviceSetupForm::CTrell_DeviceSetupForm(QWidget* parent)
    : CTrellClientForm(parent), views_(this, TrellViewRegistration::Lists::Events) {
    setFont(MakeFont(QStringLiteral("Tahoma"), PAGE_FONT_PIXELS));
    resize(DialogRect(0, 0, 92, 122).size());
    auto* box = new QGroupBox(QStringLiteral("Nominal input levels"), this);
    box->setGeometry(DialogRect(4, 4, 84, 76));
    group_ = new QButtonGroup(this);
    for (int i = 0; i < LEVELS; ++i) {
        auto* button =
            new QRadioButton(QString::fromLatin1(LEVEL_CAPTIONS[static_cast<std::size_t>(i)]), box);
        // Geometry inside the group box, which starts at (4, 4).
        button->setGeometry(DialogRect(8, 14 + 14 * i, 64, 10));
        // The id encodes the level: 1082 is level 0, "+6 dBu", and 1084 is level 2, "0  dBu".
        // OnLevelClicked subtracts the base again.
        group_->addButton(button, FIRST_LEVEL_ID + i);
        buttons_[static_cast<std::size_t>(i)] = button;
    }
    // idClicked comes from user clicks and not from setChecked, so ShowLevel can set a button
    // without sending anything to the device.
    connect(group_, &QButtonGroup::idClicked, this, [this](int) { OnLevelClicked(); });
    auto* fixed = new QLabel(QStringLiteral("Nominal output levels fixed at +4dBu"), this);
    fixed->setWordWrap(true);
    fixed->setGeometry(DialogRect(4, 86, 84, 20));
    ShowLevel();
}

CTrell_DeviceSetupForm::~CTrell_DeviceSetupForm() { views_.Release(); }

void CTrell_DeviceSetupForm::OnInitialUpdate() {
    CTrellClientForm::OnInitialUpdate();
    CSystem* system = GetSystem();
    if (!views_.CanRegister(system)) return;
    // Level 2 is what the page shows until a crossover is loaded.
    levelA_ = 2;
    levelB_ = 2;
    // A device found before the floater was made is shown at once.
    if (system->GetActiveDeviceClass() == DEVICE_CLASS_XO) LoadFromDevice();
    ShowLevel();
    views_.Register(system);
}

void CTrell_DeviceSetupForm::LoadFromDevice() {
    const CTrellDeviceState* state = TrellAccess(GetSystem()).State();
    if (state == nullptr) return;
    levelA_ = state->GetInputLevelA();
    levelB_ = state->GetInputLevelB();
    ShowLevel();
}

void CTrell_DeviceSetupForm::ShowLevel() {
    // A level outside 0 to 3 leaves the previous button checked, though levelA_ keeps the value
    // read.
    if (levelA_ >= 0 && levelA_ < LEVELS)
        buttons_[static_cast<std::size_t>(levelA_)]->setChecked(true);
}

void CTrell_DeviceSetupForm::OnLevelClicked() {
    const int level = group_->checkedId() - FIRST_LEVEL_ID;
    // With no button checked, checkedId() is -1 and the level becomes -1083, which is rejected.
    if (level < 0 || level >= LEVELS) return;
    // Stored before the state is looked up, so field and button agree even with no device to write
    // to.
    levelA_ = level;
    CTrellDeviceState* state = TrellAccess(GetSystem()).State();
    if (state == nullptr) return;
    // The page never sets the input flag.
    state->SetInputConfig(levelA_, levelB_, state->GetGroundLift(), false);
}
