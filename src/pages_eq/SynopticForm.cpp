/*
 * Lays out the synoptic page from fixed pixel tables, connects its controls to their handlers and
 * ties the page to the device manager. The constructor makes the widgets and the drawn figures;
 * OnInitialUpdate then runs once to set meter ranges, place the selectors, make the floaters, load
 * the device's state and register for messages. The destructor takes back those registrations.
 * Positions in the tables serve as indices for toggles, buttons and figures, so reordering a table
 * changes which handler or colouring rule an entry gets.
 */
#include "pages_eq/SynopticForm.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "app/CommandIds.h"
#include "app/Floater.h"
#include "app/RectEdges.h"
#include "app/kit/EQFamily.h"
#include "app/kit/PageRegistry.h"
#include "bus/Device.h"
#include "bus/System.h"
#include "controls/BitmapStatic.h"
#include "controls/ColorButton.h"
#include "controls/GainSlider.h"
#include "controls/LineFigure.h"
#include "controls/RouteSelector.h"
#include "controls/SegmentMeter.h"
#include "controls/StateButton.h"
#include "controls/StereoLevelMeter.h"
#include "controls/SwitchFigure.h"
#include "controls/SynopticEdit.h"
#include "controls/SystemColors.h"
#include "model/eq/CompressorFunction.h"
#include "model/eq/EQDevice.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/RoutingFunction.h"
#include "pages_eq/EQGainLink.h"
#include "platform/qt/EditEndFocus.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/Latin1Validator.h"

namespace {
// Template 140: 549 x 165 dialog units.
constexpr int PAGE_WIDTH = 824;
// Both sizes are rounded up at 1.5 by 1.625 pixels per unit: 549 x 1.5 = 823.5 gives 824, and 165
// x 1.625 = 268.125 gives 269.
constexpr int PAGE_HEIGHT = 269;
constexpr int LINE_CHARACTERS = 16;
// A ColorRef holds red in its lowest byte, then green, then blue, so this is full red plus full
// green.
constexpr ColorRef YELLOW = 0x00FFFF;

// One toggle: its control id, the name of its bitmap and its top left corner in pixels. The size
// comes from the bitmap.
struct ToggleLayout {
    int id;
    const char* bitmap;
    int x;
    int y;
};
// By function id, then delay, stereo, mute 1, mute 2. The chain runs along row 186; the
// parametric bands sit in a row above it.
constexpr std::array<ToggleLayout, CSynopticForm::TOGGLES> TOGGLE_LAYOUTS = {{
    {1021, "IDB_EQ", 300, 175},     {1022, "IDB_P1", 300, 140},   {1023, "IDB_P2", 328, 140},
    {1024, "IDB_P3", 356, 140},     {1030, "IDB_P4", 384, 140},   {1033, "IDB_P5", 412, 140},
    {1025, "IDB_P6", 440, 140},     {1026, "IDB_P7", 468, 140},   {1027, "IDB_P8", 496, 140},
    {1036, "IDB_P9", 524, 140},     {1037, "IDB_P10", 552, 140},  {1003, "IDB_HP", 232, 175},
    {1004, "IDB_LP", 266, 175},     {1010, "IDB_BASS", 350, 175}, {1011, "IDB_TREBLE", 394, 175},
    {1019, "IDB_CL", 440, 175},     {1020, "IDB_HL", 488, 175},   {1177, "IDB_DELAY", 530, 175},
    {1048, "IDB_STEREO", 232, 205}, {1050, "IDB_MUTE", 760, 168}, {1052, "IDB_MUTE", 760, 186},
}};

// One colour button. The rows must follow ButtonIndex, and FLOATER_OF in CreateControls must keep
// the same order.
struct ButtonLayout {
    int id;
    const char* caption;
    QRect rect;
};
constexpr std::array<ButtonLayout, CSynopticForm::BUTTONS> BUTTON_LAYOUTS = {{
    {1016, "Delay", RectFromEdges(530, 240, 576, 258)},
    {1009, "Eq", RectFromEdges(300, 240, 344, 258)},
    {1012, "Par", RectFromEdges(350, 240, 394, 258)},
    {1013, "Hp/Lp", RectFromEdges(232, 240, 294, 258)},
    {1015, "Shelv", RectFromEdges(400, 240, 444, 258)},
    {1017, "Compressor", RectFromEdges(450, 240, 524, 258)},
    {1018, "Limiter", RectFromEdges(582, 240, 632, 258)},
    {1131, "VCA", RectFromEdges(20, 133, 60, 151)},
    {1132, "VCA", RectFromEdges(20, 177, 60, 195)},
    {1140, "VCA", RectFromEdges(760, 140, 800, 158)},
    {1142, "AES", RectFromEdges(760, 216, 800, 234)},
}};

// One floater. The row's place in the table sets only when it is made; index sets where it is
// stored. Delay is made first, for instance, but goes to slot 6.
struct FloaterLayout {
    const char* title;
    const char* caption;
    QRect rect;
    PageKind page;
    CSynopticForm::FloaterIndex index;
};
// In the order they are made.
constexpr std::array<FloaterLayout, CSynopticForm::FLOATERS> FLOATER_ORDER = {{
    {"Delay", "Delay", RectFromEdges(350, 50, 725, 285), PageKind::Delay, CSynopticForm::DELAY},
    {"Graphic Equalizer", "Graphic Equalizer", RectFromEdges(50, 50, 880, 400), PageKind::GraphicEQ,
     CSynopticForm::GRAPHIC_EQ},
    {"Parameteric", "Parametric Filters", RectFromEdges(50, 50, 365, 350), PageKind::Parametric,
     CSynopticForm::PARAMETRIC},
    {"HPLP", "HP/LP Filters", RectFromEdges(50, 50, 390, 370), PageKind::HighLowPass,
     CSynopticForm::HPLP},
    {"Shelving", "Shelving Filters", RectFromEdges(50, 50, 305, 250), PageKind::Shelving,
     CSynopticForm::SHELVING},
    {"System Limiter", "System Limiter", RectFromEdges(100, 100, 390, 340), PageKind::SystemLimiter,
     CSynopticForm::SYSTEM_LIMITER},
    {"Compressor", "Compressor", RectFromEdges(100, 230, 605, 605), PageKind::Compressor,
     CSynopticForm::COMPRESSOR},
    {"AES/EBU", "AES/EBU", RectFromEdges(150, 300, 485, 640), PageKind::AesEbuStatus,
     CSynopticForm::AES_EBU},
}};

// One line of the diagram: its two end points, its starting colour and the eight stroke offsets
// that CreateDiagram hands to SetEdgeStrokes in this order.
struct LineLayout {
    int x1, y1, x2, y2;
    ColorRef colour;
    std::array<int, 8> strokes;
};
constexpr ColorRef G = eqsyn::GREY;
constexpr ColorRef L = eqsyn::GREEN;
// Figures 0 to 25, in the order the colouring rules number them.
constexpr std::array<LineLayout, 26> LINES = {{
    {127, 106, 139, 106, G, {0, -1, 0, 1, 0, -1, 0, 1}},
    {151, 124, 200, 124, G, {0, -1, 0, 1, 1, -1, 0, 1}},
    {200, 124, 200, 167, G, {-1, 1, 1, -1, -1, 1, 1, -1}},
    {200, 167, 209, 167, G, {-1, 1, 1, -1, 0, 1, 0, -1}},
    {127, 133, 132, 133, G, {0, -1, 0, 1, 1, -1, -1, 1}},
    {127, 151, 132, 151, G, {0, -1, 0, 1, -1, -1, 1, 1}},
    {132, 133, 132, 142, G, {-1, 1, 1, -1, -1, 0, 1, -1}},
    {132, 142, 132, 152, G, {-1, 0, 1, 1, -1, -1, 1, 1}},
    {132, 142, 139, 142, G, {1, -1, 1, 1, 0, -1, 0, 1}},
    {127, 177, 132, 177, G, {0, -1, 0, 1, 1, -1, -1, 1}},
    {127, 195, 132, 195, G, {0, -1, 0, 1, -1, -1, 1, 1}},
    {132, 177, 132, 187, G, {-1, 1, 1, -1, -1, 0, 1, -1}},
    {132, 186, 132, 196, G, {-1, 0, 1, 1, -1, -1, 1, 1}},
    {132, 186, 209, 186, G, {1, -1, 1, 1, 0, -1, 0, 1}},
    {688, 177, 693, 177, G, {-1, -1, 1, 1, 0, -1, 0, 1}},
    {688, 195, 693, 195, G, {1, -1, -1, 1, 0, -1, 0, 1}},
    {688, 177, 688, 187, G, {-1, -1, 1, 1, -1, -1, 1, 0}},
    {688, 186, 688, 196, G, {-1, 1, 1, 0, -1, 1, 1, -1}},
    {225, 186, 646, 186, L, {0, -1, 0, 1, -1, -1, -1, 1}},
    {680, 186, 689, 186, L, {0, -1, 0, 1, -1, -1, -1, 1}},
    {636, 187, 636, 224, L, {-1, 1, 1, 1, -1, 1, 1, -1}},
    {636, 224, 664, 224, L, {1, -1, -1, 1, 0, -1, 0, 1}},
    {664, 224, 693, 224, L, {1, -1, -1, 1, 0, -1, 0, 1}},
    {127, 224, 200, 224, G, {0, -1, 0, 1, -1, -1, 1, 1}},
    {200, 224, 200, 205, G, {-1, -1, 1, 1, -1, -1, 1, 1}},
    {200, 205, 209, 205, G, {-1, -1, 1, 1, 0, -1, 0, 1}},
}};
// These rows match the lines they meet: the input rows are the y values of the lines starting at x
// = 127, the output rows those of the lines ending at x = 693.
constexpr std::array<int, 6> INPUT_SWITCH_ROWS = {106, 133, 151, 177, 195, 224};
constexpr std::array<int, 3> OUTPUT_SWITCH_ROWS = {177, 195, 224};

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& rect) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(rect);
    return label;
}

// Sets the colours for all three palette groups, so they stay the same when OnEnableForm disables
// the page. Both role pairs are set because Qt draws entry fields with Text and Base but labels
// with WindowText and Window.
void SetColours(QWidget& widget, ColorRef text, ColorRef background) {
    QPalette palette = widget.palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, ToQColor(text));
        palette.setColor(group, QPalette::WindowText, ToQColor(text));
        palette.setColor(group, QPalette::Base, ToQColor(background));
        palette.setColor(group, QPalette::Window, ToQColor(background));
    }
    widget.setPalette(palette);
}
}  // namespace

CSynopticForm::CSynopticForm(QWidget* parent)
    : CEQClientForm(parent), target_(this, DEVICE_CLASS_EQ) {
    setFont(MakeFont(QStringLiteral("Tahoma"), 11));
    resize(PAGE_WIDTH, PAGE_HEIGHT);
    // The default question is a message box with OK and Cancel. Without a device manager the
    // answer is false, as for Cancel. SetQuestion replaces it.
    ask_ = [this](const QString& text) {
        CSystem* system = GetSystem();
        return system != nullptr &&
               system->GetUi().MessageBox(text.toStdString(), MessageButtons::OkCancel,
                                          MessageIcon::None) == MessageResult::Ok;
    };
    CreateControls();
    CreateDiagram();
    commands_.OnCommand(ID_NOISE, [this] { ToggleNoise(); });
    // State and text are worked out at each update. The command is enabled only with a device
    // manager, outside guest mode and while an equaliser is the active device.
    commands_.OnUpdate(ID_NOISE, [this](CommandUi& ui) {
        const CSystem* system = GetSystem();
        ui.Enable(system != nullptr && !system->IsGuest() &&
                  system->GetActiveDeviceClass() == DEVICE_CLASS_EQ);
        ui.SetText(noise_ ? QStringLiteral("Turn noise off") : QStringLiteral("Turn noise on"));
    });
}

// registered_ is set only when the device manager existed, hence no null test here; the manager
// must outlive the page. The registration with a single device is separate and has its own
// pointer.
CSynopticForm::~CSynopticForm() {
    if (registered_) {
        GetSystem()->RemoveView(&target_);
        GetSystem()->RemoveLiveDataView(&target_);
    }
    if (registeredDevice_ != nullptr) registeredDevice_->RemoveView(this);
}

// Every widget gets the page as its parent, so Qt deletes it with the page and the members are
// plain pointers.
void CSynopticForm::CreateControls() {
    line1_ = new CSynopticEdit(this);
    line2_ = new CSynopticEdit(this);
    int row = 6;
    for (CSynopticEdit* edit : {line1_, line2_}) {
        edit->setFont(MakeFont(QStringLiteral("LCD5X8H"), 16));
        edit->setMaxLength(LINE_CHARACTERS);
        Latin1Validator::Install(edit);
        EndEditOnLeave(*edit);
        edit->setGeometry(10, row, 210, 24);
        // Qt emits textEdited when the user edits the text, not when setText fills the line.
        connect(edit, &QLineEdit::textEdited, this, [this] { OnDisplayLineEdited(); });
        row += 28;
    }
    deviceNumber_ = MakeLabel(this, QStringLiteral("1"), QRect(230, 8, 24, 18));
    presetNumber_ = MakeLabel(this, {}, QRect(260, 8, 24, 18));
    presetName_ = MakeLabel(this, {}, QRect(290, 8, 220, 18));
    edited_ = MakeLabel(this, {}, QRect(512, 8, 10, 18));
    presetButton_ = new QPushButton(QStringLiteral("Preset"), this);
    presetButton_->setGeometry(230, 32, 56, 22);
    connect(presetButton_, &QPushButton::clicked, this, [this] { TogglePresets(); });

    readout_ = MakeLabel(this, {}, QRect(10, 250, 200, 14));
    readout_->setFont(MakeFont(QStringLiteral("LCD5X8H"), 8));
    // A label does not paint its own background by default; without this the black behind the
    // yellow text would not show.
    readout_->setAutoFillBackground(true);
    SetColours(*readout_, YELLOW, 0);

    inputMeter_ = new CStereoLevelMeter(this);
    inputMeter_->setGeometry(530, 4, 40, 128);
    outputMeter_ = new CStereoLevelMeter(this);
    outputMeter_->setGeometry(576, 4, 40, 128);
    compressorMeter_ = new CSegmentMeter(this);
    compressorMeter_->setGeometry(700, 4, 44, 128);
    limiterMeter_ = new CSegmentMeter(this);
    limiterMeter_->setGeometry(750, 4, 44, 128);
    level_ = new CGainSlider(this);
    // Face, readout and arrows, no more: the output routes run right beside and below them.
    level_->setGeometry(633, 2, 46, 199);

    for (std::size_t k = 0; k < TOGGLE_LAYOUTS.size(); ++k) {
        const ToggleLayout& t = TOGGLE_LAYOUTS[k];
        auto* toggle = new CBitmapStatic(this);
        // The bitmaps must be in place before sizeHint() is asked, since the toggle is sized to
        // fit them.
        toggle->SubclassWithBitmaps(t.id, QString::fromLatin1(t.bitmap));
        toggle->move(t.x, t.y);
        toggle->resize(toggle->sizeHint());
        const int index = static_cast<int>(k);
        // The index is captured by value, as the loop variable is gone when a click comes. 0 to 16
        // are function blocks, 17 is delay and 18 stereo; 19 and 20, the two mutes, share one
        // handler that is not told which was clicked.
        connect(toggle, &CBitmapStatic::Clicked, this, [this, index] {
            if (index < FUNCTION_BLOCKS) {
                OnBlockClicked(index);
            } else if (index == DELAY_TOGGLE) {
                OnDelayClicked();
            } else if (index == STEREO_TOGGLE) {
                OnStereoToggled();
            } else {
                OnMuteClicked();
            }
        });
        toggles_[k] = toggle;
    }
    // Each button opens the floater of its block; the VCA buttons the main window's setup.
    constexpr std::array<int, BUTTONS> FLOATER_OF = {DELAY,    GRAPHIC_EQ, PARAMETRIC,     HPLP,
                                                     SHELVING, COMPRESSOR, SYSTEM_LIMITER, -1,
                                                     -1,       -1,         AES_EBU};
    for (std::size_t k = 0; k < BUTTON_LAYOUTS.size(); ++k) {
        auto* button = new CColorButton(QString::fromLatin1(BUTTON_LAYOUTS[k].caption), this);
        button->setGeometry(BUTTON_LAYOUTS[k].rect);
        // Without a focus policy a click on the button leaves the keyboard focus where it was, for
        // example in a display line.
        button->setFocusPolicy(Qt::NoFocus);
        const int floater = FLOATER_OF[k];
        // -1 marks a button without a floater: entries 7 to 9, the three VCA buttons, call
        // ToggleSetup instead.
        if (floater >= 0) {
            connect(button, &QPushButton::clicked, this,
                    [this, floater] { ToggleFloater(floater); });
        } else {
            connect(button, &QPushButton::clicked, this, [this] { ToggleSetup(); });
        }
        buttons_[k] = button;
    }
    // Lit from the start.
    buttons_[VCA_BUTTON]->SetChecked(true);
    buttons_[AES_BUTTON]->SetChecked(true);
    aesState_ = new CStateButton(QStringLiteral("AES"), this);
    aesState_->setGeometry(RectFromEdges(20, 216, 60, 234));
    aesState_->setFocusPolicy(Qt::NoFocus);
    aesState_->SetState(1);
    // Opens the same floater as the AES button on the output side.
    connect(aesState_, &QPushButton::clicked, this, [this] { ToggleFloater(AES_EBU); });
    aesLabels_[0] = MakeLabel(this, QStringLiteral("AES EBU"), QRect(84, 228, 50, 14));
    aesLabels_[1] = MakeLabel(this, QStringLiteral("AES EBU"), QRect(696, 228, 50, 14));

    sourceSelector_ = new CRouteSelector(this);
    sourceSelector_->setGeometry(RectFromEdges(133, 100, 157, 148));
    inputSelector_ = new CRouteSelector(this);
    inputSelector_->setGeometry(RectFromEdges(203, 161, 231, 211));
    // Matches the chain's main line, figure 18, which starts in green at this selector's origin
    // (225, 186).
    inputSelector_->SetLineColor(eqsyn::GREEN);
}

void CSynopticForm::CreateDiagram() {
    for (const LineLayout& l : LINES) {
        auto figure = std::make_unique<CLineFigure>(l.x1, l.y1, l.x2, l.y2, 1, l.colour, 0);
        const auto& s = l.strokes;
        figure->SetEdgeStrokes(0, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
        figures_.push_back(std::move(figure));
    }
    // The third argument is 0 for the switches on the input side and 1 for those on the output
    // side.
    for (const int y : INPUT_SWITCH_ROWS)
        figures_.push_back(std::make_unique<CSwitchFigure>(77, y, 0, eqsyn::GREY));
    for (const int y : OUTPUT_SWITCH_ROWS)
        figures_.push_back(std::make_unique<CSwitchFigure>(743, y, 1, eqsyn::GREY));
}

// Gives the selectors their end points in screen coordinates. mapToGlobal uses the page's position
// at the time of the call, so this belongs in the initial update and not in the constructor.
void CSynopticForm::PlaceSelectors() {
    const auto add = [this](CRouteSelector* selector, int x, int y, bool enabled) {
        selector->AddPoint(mapToGlobal(QPoint(x, y)), enabled);
    };
    // The points lie where the drawn lines end: (139, 142) ends figure 8 and (139, 106) figure 0,
    // while the origin (151, 124) is where figure 1 starts.
    add(sourceSelector_, 139, 142, true);
    add(sourceSelector_, 139, 106, true);
    sourceSelector_->SetOrigin(mapToGlobal(QPoint(151, 124)));
    sourceSelector_->SetSelected(0);
    add(inputSelector_, 209, 186, true);
    // This point ends the line that comes up from the AES row at y = 224. It starts disabled,
    // unlike the other two.
    add(inputSelector_, 209, 205, false);
    add(inputSelector_, 209, 167, true);
    inputSelector_->SetOrigin(mapToGlobal(QPoint(225, 186)));
    inputSelector_->SetSelected(0);
}

// Makes the floaters with the page as parent and files each under its FloaterIndex. The pages come
// from pages_, so SetPages has to be called earlier.
void CSynopticForm::CreateFloaters() {
    for (const FloaterLayout& layout : FLOATER_ORDER) {
        // A block page not registered yet leaves its floater empty.
        auto* floater =
            new CFloater(QString::fromLatin1(layout.title),
                         FloaterPage(pages_, {DEVICE_CLASS_EQ, layout.page}), GetSystem(), this);
        floater->Create(QString::fromLatin1(layout.caption), {}, layout.rect);
        floaters_[static_cast<std::size_t>(layout.index)] = floater;
    }
}

// Runs once; further calls return at the guard. The device manager must therefore be set before
// the first call: without it the page gets its meters, selectors and floaters but is neither
// loaded nor registered, and a later call does not make up for that.
void CSynopticForm::OnInitialUpdate() {
    if (initialised_) return;
    initialised_ = true;
    CEQClientForm::OnInitialUpdate();
    CSystem* system = GetSystem();
    inputMeter_->SetRange(-80.0, 0.0);
    outputMeter_->SetRange(-80.0, 0.0);
    // -75 lies just above the bottom of the -80 to 0 range, so the meters start near empty until
    // real levels come.
    inputMeter_->SetLevels(-75, -75, -75, -75, 0);
    outputMeter_->SetLevels(-75, -75, -75, -75, 0);
    level_->Initialize(std::make_shared<EQGainLink>(system));
    compressorMeter_->SetRange(0, 30.0);
    compressorMeter_->SetLabels(QStringLiteral("Hi"), QStringLiteral("Lo"));
    limiterMeter_->SetRange(0, 9.0);
    // With red in the low byte, these are dark red and full red by turns.
    limiterMeter_->SetColors(0x000080, 0x0000FF, 0x000080, 0x0000FF, 0x000080, 0x0000FF);
    PlaceSelectors();
    CreateFloaters();
    if (system == nullptr) return;
    // Loading comes before registering, so the views are added only once the page has been filled
    // from the device.
    LoadFromDevice();
    system->AddView(&target_);
    system->AddLiveDataView(&target_);
    // Tells the destructor that both views were added and have to be removed.
    registered_ = true;
}

void CSynopticForm::SetCursorReadout(const QString& text) { readout_->setText(text); }

// Returns whether the page was disabled before the call, not whether the call worked. isEnabled()
// is also false when a parent widget is disabled.
bool CSynopticForm::OnEnableForm(bool enable) {
    // The page and every control on it.
    const bool was = !isEnabled();
    setEnabled(enable);
    // Qt keeps a child disabled if it was disabled by itself, even when its parent is enabled
    // again. Setting each child directly overrides this, so enabling the page also enables
    // controls that had been switched off singly. Children that are windows of their own are left
    // alone.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) child->setEnabled(enable);
    }
    return was;
}

// Draws a raised one-pixel frame, white at the top and left and dark at the bottom and right, then
// the diagram. The dark lines come second and so take the two corners they share with the white
// ones. Child widgets are painted after their parent and cover any line beneath them.
void CSynopticForm::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QColor dark = GetSystemColor(SystemColor::DarkShadow3D, palette());
    painter.setPen(Qt::white);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(dark);
    // Qt's drawLine includes both end points, so the last visible row and column are height() - 1
    // and width() - 1.
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    for (const auto& figure : figures_) figure->Draw(painter);
}
