/*
 * Draws a crossover as a signal diagram, from the input switches through source selectors and
 * input strips to the output strips, and fills it from the active device. The constructor makes
 * the controls and figures; OnInitialUpdate then does once what needs the system or the page's
 * place on screen: selector points, strips, floaters, the first load, view registration and the
 * timer. LoadFromDevice makes the page a view of the device shown, copies its routing and
 * selection into members and lets ShowSelection and ShowLocks work from them. Teardown undoes the
 * registrations and releases the device last.
 */
#include "pages_xover/Trell_SynopticForm.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "app/Floater.h"
#include "app/RectEdges.h"
#include "app/kit/PageRegistry.h"
#include "bus/Device.h"
#include "bus/System.h"
#include "controls/DotFigure.h"
#include "controls/RouteSelector.h"
#include "controls/SwitchFigure.h"
#include "controls/SystemColors.h"
#include "controls/TrellRClickButton.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellInputSourceFunction.h"
#include "pages_xover/ArrowLineFigure.h"
#include "pages_xover/TrellChannelColors.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellSynopticLogic.h"
#include "pages_xover/strips/StripEdits.h"
#include "pages_xover/strips/TrellInputStrip.h"
#include "pages_xover/strips/TrellOutputStrip.h"
#include "platform/qt/Fonts.h"

namespace {
constexpr int PAGE_WIDTH = 824;
constexpr int PAGE_HEIGHT = 393;
constexpr int PAGE_FONT_PIXELS = 11;
// A selector's two points lie at SELECTOR_X and its origin 20 pixels to the right; the AES point
// is AES_POINT_OFFSET above or below the input's row.
constexpr int SELECTOR_X = 93;
constexpr int SELECTOR_ORIGIN_X = 113;
constexpr int AES_POINT_OFFSET = 12;
constexpr int INPUT_STRIP_LEFT = 120;
constexpr int OUTPUT_STRIP_LEFT = 396;
// Output strip j starts at 28 + 42 * j. The strips are 42 high as well, so they join without a
// gap.
constexpr int OUTPUT_STRIP_TOP = 28;
constexpr int OUTPUT_PITCH = 42;
constexpr int TIMER_MS = 1000;
// A ColorRef keeps red in its lowest byte: 0x0000FF is pure red, and 0x00FFFF, red and green
// together, is yellow.
constexpr ColorRef RED = 0x0000FF;
constexpr ColorRef DARK_RED = 0x000078;
constexpr ColorRef YELLOW = 0x00FFFF;

struct FloaterLayout {
    const char* title;
    const char* caption;
    QRect rect;
    PageKind page;
};
// CreateFloaters puts entry k into floaters_[k], so a new order here renumbers the floaters. The
// rectangles give edges, not sizes: 50, 50, 480, 350 is about 430 wide and 300 high.
constexpr std::array<FloaterLayout, CTrell_SynopticForm::FLOATERS> FLOATER_LAYOUTS = {{
    {"Delay", "Delay", RectFromEdges(50, 50, 1024, 450), PageKind::Delay},
    {"Graphic Equalizer", "Graphic Equalizer", RectFromEdges(50, 50, 915, 460),
     PageKind::GraphicEQ},
    {"Parameteric", "Parametric Filters", RectFromEdges(50, 50, 480, 350), PageKind::Parametric},
    {"Shelving", "Shelving Filters", RectFromEdges(50, 50, 395, 300), PageKind::Shelving},
    {"HPLP", "HP/LP Filters", RectFromEdges(50, 50, 735, 330), PageKind::HighLowPass},
    {"Gain", "Gain", RectFromEdges(20, 50, 1012, 600), PageKind::Gain},
    {"Limiter", "Limiter", RectFromEdges(20, 50, 825, 680), PageKind::Limiter},
    {"AES/EBU status", "AES/EBU status", RectFromEdges(150, 150, 440, 495), PageKind::AesEbuStatus},
}};

// Sets the disabled group too, so a field locked by ShowLocks keeps its display colours instead of
// turning grey. Line edits paint with Text and Base, labels with WindowText and Window, hence all
// four roles.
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

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& rect) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(rect);
    return label;
}

// 8-bit text of the device, byte for byte.
QString FromDevice(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// setText moves the cursor to the end and drops the selection and undo history, even for equal
// text. Skipping it lets a reload pass unnoticed by someone typing.
void SetTextIfChanged(QLineEdit& edit, const QString& text) {
    if (edit.text() != text) edit.setText(text);
}
}  // namespace

CTrell_SynopticForm::CTrell_SynopticForm(QWidget* parent)
    : CTrellClientForm(parent), target_(this, xo::CLASS_MASK) {
    setFont(MakeFont(QStringLiteral("Tahoma"), PAGE_FONT_PIXELS));
    resize(PAGE_WIDTH, PAGE_HEIGHT);
    // The menu is run through a member callable, so another way of choosing an entry can be put in
    // its place.
    runMenu_ = [this](const MenuEntries& menu, QPoint at) { return RunPopupMenu(menu, at, this); };
    CreateControls();
    CreateDiagram();
    RegisterCommands();
}

// registered_ and timerId_ are set in OnInitialUpdate when there is a system, so a page that never
// got that far skips both steps. The views must be removed while target_ still exists, since the
// system was given its address.
CTrell_SynopticForm::~CTrell_SynopticForm() {
    if (timerId_ != 0) killTimer(timerId_);
    if (registered_ && GetSystem() != nullptr) {
        GetSystem()->RemoveView(&target_);
        GetSystem()->RemoveLiveDataView(&target_);
    }
    ReleaseShownDevice();
}

void CTrell_SynopticForm::CreateControls() {
    labelEdit_ = new QLineEdit(this);
    labelEdit_->setFont(MakeFont(QStringLiteral("LCD5X8H"), 16));
    // Wide enough for 16 characters of whichever face stands in for the LCD face.
    const int labelWidth = std::min(
        QFontMetrics(labelEdit_->font()).horizontalAdvance(QString(LABEL_CHARACTERS, 'W')) + 16,
        220);
    labelEdit_->setGeometry(8, 3, labelWidth, 22);
    labelEdit_->setMaxLength(LABEL_CHARACTERS);
    ConfigureStripEdit(*labelEdit_);
    SetColours(*labelEdit_, RED, DARK_RED);
    // textEdited reports typing and not setText, so showing the device's label does not count as
    // an edit of it.
    connect(labelEdit_, &QLineEdit::textEdited, this, [this] { OnLabelEdited(); });

    for (int i = 0; i < INPUTS; ++i) {
        auto* edit = new QLineEdit(this);
        // The fields stand 58 apart: the fourth starts at 236 + 58 * 3 = 410 and ends at 464, just
        // before the preset number at 466.
        edit->setGeometry(236 + 58 * i, 7, 54, 15);
        edit->setMaxLength(NAME_CHARACTERS);
        ConfigureStripEdit(*edit);
        connect(edit, &QLineEdit::textEdited, this, [this, i] { OnNameEdited(i); });
        nameEdits_[static_cast<std::size_t>(i)] = edit;
    }
    ApplyNameColours();

    presetNumber_ = MakeLabel(this, {}, QRect(466, 7, 22, 15));
    presetNumber_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    presetText_ = MakeLabel(this, {}, QRect(494, 7, 214, 15));
    presetButton_ = new QPushButton(QStringLiteral("Preset"), this);
    presetButton_->setGeometry(712, 4, 50, 21);
    connect(presetButton_, &QPushButton::clicked, this, [this] { ShowPresets(); });

    readout_ = MakeLabel(this, {}, QRect(8, 373, 320, 16));
    readout_->setFont(MakeFont(QStringLiteral("LCD5X8H"), 8));
    // A label paints no background of its own accord; without this the black set below would not
    // show.
    readout_->setAutoFillBackground(true);
    SetColours(*readout_, YELLOW, 0);
    MakeLabel(this, QStringLiteral("Temp : "), QRect(344, 373, 36, 16));
    celsius_ = MakeLabel(this, {}, QRect(380, 373, 44, 16));
    fahrenheit_ = MakeLabel(this, {}, QRect(428, 373, 44, 16));
    offline_ = MakeLabel(this, QStringLiteral("Offline mode"), QRect(700, 373, 116, 16));
    offline_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    offline_->hide();

    for (int i = 0; i < INPUTS; ++i) {
        const int y = INPUT_ROWS[static_cast<std::size_t>(i)];
        auto* button =
            new CTrellRClickButton(TRELL_INPUT_LETTERS[static_cast<std::size_t>(i)], this);
        // The id is the input number plus 1, and it is what OnChannelMenu receives on a right
        // click. OnChannelButton gets the number counted from 0.
        button->SetControlId(i + 1);
        button->setGeometry(RectFromEdges(11, y - 8, 27, y + 9));
        // A click leaves the keyboard focus where it was, for example in a name field.
        button->setFocusPolicy(Qt::NoFocus);
        button->SetState(1);
        button->SetColorChoice(1);
        button->SetSecondColor(TrellChannelColor(i));
        connect(button, &QPushButton::clicked, this, [this, i] { OnChannelButton(i); });
        connect(button, &CTrellRClickButton::RightClicked, this,
                [this](int id, QPoint at) { OnChannelMenu(id, at); });
        channelButtons_[static_cast<std::size_t>(i)] = button;
    }
    for (int pair = 0; pair < INPUTS / 2; ++pair) {
        const int y = AES_ROWS[static_cast<std::size_t>(pair)];
        auto* button = new CStateButton(QStringLiteral("AES"), this);
        button->setGeometry(RectFromEdges(42, y, 72, y + 17));
        button->setFocusPolicy(Qt::NoFocus);
        button->SetState(1);
        // Every AES button opens the same floater, whichever pair it stands for.
        connect(button, &QPushButton::clicked, this, [this] { ShowFloater(AES_EBU); });
        aesButtons_[static_cast<std::size_t>(pair)] = button;
    }
    for (int i = 0; i < INPUTS; ++i) {
        const int y = INPUT_ROWS[static_cast<std::size_t>(i)];
        // The upper input of a pair reaches its AES point below its row, the lower above.
        const int top = i % 2 == 0 ? y - 7 : y - AES_POINT_OFFSET - 7;
        auto* selector = new CRouteSelector(this);
        // The 27 pixels hold both points. For an upper input the selector spans y - 7 to y + 20,
        // around y and y + 12; for a lower one y - 19 to y + 8, around y - 12 and y.
        selector->setGeometry(86, top, 34, 27);
        selectors_[static_cast<std::size_t>(i)] = selector;

        auto* strip = new CTrellInputStrip(CTrellInputStrip::FIRST_PLACEHOLDER + i, this);
        // Shifted up by the end point's height within the strip, so that this point lies on the
        // input's row. The left edge, 120, is where the selector ends (86 + 34).
        strip->setGeometry(INPUT_STRIP_LEFT, y - CTrellInputStrip::END_POINT.y(), 250, 48);
        inputStrips_[static_cast<std::size_t>(i)] = strip;
    }
    for (int j = 0; j < OUTPUTS; ++j) {
        auto* strip = new CTrellOutputStrip(CTrellOutputStrip::FIRST_PLACEHOLDER + j, this);
        strip->setGeometry(OUTPUT_STRIP_LEFT, OUTPUT_STRIP_TOP + OUTPUT_PITCH * j, 426, 42);
        outputStrips_[static_cast<std::size_t>(j)] = strip;
    }
}

// The figures are plain objects in page coordinates, not child widgets. They use the same
// INPUT_ROWS as the controls, so a row moved there moves both.
void CTrell_SynopticForm::CreateDiagram() {
    for (int i = 0; i < INPUTS; ++i) {
        const int y = INPUT_ROWS[static_cast<std::size_t>(i)];
        const ColorRef colour = TrellChannelColor(i);
        figures_.push_back(std::make_unique<CSwitchFigure>(35, y, 1, colour));
        figures_.push_back(std::make_unique<CArrowLineFigure>(41, y, 91, y, colour));
        // The dot lies on the selector's first point; the arrow before it stops two pixels short,
        // at 91.
        figures_.push_back(std::make_unique<CDotFigure>(SELECTOR_X, y, colour));
    }
    AddAesConnectors(0);
    AddAesConnectors(1);
}

// Draws the path by which one AES box serves two inputs: a line in from the upper input's switch,
// then a branch to each selector's AES point. The grey is read from the palette once, when the
// figures are made.
void CTrell_SynopticForm::AddAesConnectors(int pair) {
    const QColor shadow = GetSystemColor(SystemColor::ButtonShadow, palette());
    const ColorRef grey = MakeColorRef(static_cast<std::uint8_t>(shadow.red()),
                                       static_cast<std::uint8_t>(shadow.green()),
                                       static_cast<std::uint8_t>(shadow.blue()));
    const int upper = INPUT_ROWS[static_cast<std::size_t>(2 * pair)];
    const int lower = INPUT_ROWS[static_cast<std::size_t>(2 * pair + 1)];
    const int box = AES_ROWS[static_cast<std::size_t>(pair)] + 8;  // the AES box's middle
    const auto line = [&](int x1, int y1, int x2, int y2) {
        auto figure = std::make_unique<CLineFigure>(x1, y1, x2, y2, 1, grey, 0);
        const bool horizontal = y1 == y2;
        // After the first argument come pairs that turn with the line: (0, -1) and (0, 1) for a
        // horizontal one, (-1, 0) and (1, 0) for a vertical one. This relies on the lines being
        // strictly horizontal or vertical, as all calls below are.
        figure->SetEdgeStrokes(0, horizontal ? 0 : -1, horizontal ? -1 : 0, horizontal ? 0 : 1,
                               horizontal ? 1 : 0, horizontal ? 0 : -1, horizontal ? -1 : 0,
                               horizontal ? 0 : 1, horizontal ? 1 : 0);
        figures_.push_back(std::move(figure));
    };
    // From the upper input's switch down into the left of the box.
    line(35, upper + 6, 35, box);
    // 42 and 72 are the left and right edges of the AES button placed in CreateControls; a change
    // there has to be made here too.
    line(35, box, 42, box);
    // From the right of the box up to the upper selector's AES point...
    line(72, box, 78, box);
    line(78, box, 78, upper + AES_POINT_OFFSET);
    // Ends at 93 - 2 = 91, level with the tip of the arrow on the input's own row.
    line(78, upper + AES_POINT_OFFSET, SELECTOR_X - 2, upper + AES_POINT_OFFSET);
    // ... and down to the lower one's.
    line(78, box, 84, box);
    line(84, box, 84, lower - AES_POINT_OFFSET);
    line(84, lower - AES_POINT_OFFSET, SELECTOR_X - 2, lower - AES_POINT_OFFSET);
}

// Hands the selectors screen coordinates. mapToGlobal answers for the page's present position, so
// this belongs to OnInitialUpdate and not to the constructor.
void CTrell_SynopticForm::PlaceSelectors(int pair) {
    for (int i = 2 * pair; i < 2 * pair + 2; ++i) {
        const int y = INPUT_ROWS[static_cast<std::size_t>(i)];
        const int aes = i % 2 == 0 ? y + AES_POINT_OFFSET : y - AES_POINT_OFFSET;
        CRouteSelector* selector = selectors_[static_cast<std::size_t>(i)];
        // The order gives the points their meaning: 0 is the input's own row, 1 the AES point.
        // LoadFromDevice selects by these numbers.
        selector->AddPoint(mapToGlobal(QPoint(SELECTOR_X, y)), true);
        selector->AddPoint(mapToGlobal(QPoint(SELECTOR_X, aes)), true);
        selector->SetOrigin(mapToGlobal(QPoint(SELECTOR_ORIGIN_X, y)));
        selector->SetSelected(0);
    }
}

// Needs the system already set, since each floater is given it on creation.
void CTrell_SynopticForm::CreateFloaters() {
    for (std::size_t k = 0; k < FLOATER_LAYOUTS.size(); ++k) {
        const FloaterLayout& layout = FLOATER_LAYOUTS[k];
        // A block page not registered (not part of the program yet) leaves its floater empty.
        auto* floater =
            new CFloater(QString::fromLatin1(layout.title),
                         FloaterPage(pages_, {DEVICE_CLASS_XO, layout.page}), GetSystem(), this);
        floater->Create(QString::fromLatin1(layout.caption), {}, layout.rect);
        floaters_[k] = floater;
    }
}

void CTrell_SynopticForm::OnInitialUpdate() {
    // Once: the selectors take their points and the floaters are made here.
    if (initialised_) return;
    initialised_ = true;
    CTrellClientForm::OnInitialUpdate();
    CSystem* system = GetSystem();
    PlaceSelectors(0);
    PlaceSelectors(1);
    for (CTrellInputStrip* strip : inputStrips_) {
        strip->SetSystem(system);
        strip->SetChannelColour(TrellChannelColor(strip->GetChannel().Global()));
    }
    for (CTrellOutputStrip* strip : outputStrips_) {
        strip->SetSystem(system);
        const ColorRef colour = TrellChannelColor(strip->GetChannel().Global());
        strip->SetChannelColour(colour, colour);
    }
    CreateFloaters();
    // Without a system the controls and floaters exist, but nothing is loaded, registered or
    // timed.
    if (system == nullptr) return;
    // The active device may be of another class, in which case the page starts without contents.
    if (system->GetActiveDeviceClass() == DEVICE_CLASS_XO) LoadFromDevice();
    system->AddView(&target_);
    system->AddLiveDataView(&target_);
    registered_ = true;
    timerId_ = startTimer(TIMER_MS);
}

void CTrell_SynopticForm::SetCursorReadout(const QString& text) { readout_->setText(text); }

// The member is cleared before RemoveView because that call may delete the device; no pointer to
// it is left behind. Calling this with nothing shown does nothing.
void CTrell_SynopticForm::ReleaseShownDevice() {
    if (shownDevice_ == nullptr) return;
    CDevice* device = shownDevice_;
    shownDevice_ = nullptr;
    // The last window to let go of a replaced device deletes it.
    device->RemoveView(this);
}

// Rebuilds the page from the active device. The device must be taken and the routing and selection
// copied before ShowSelection runs, because that method reads the members and not the device.
void CTrell_SynopticForm::LoadFromDevice() {
    CSystem* system = GetSystem();
    if (system == nullptr) return;
    offline_->setVisible(system->GetPortName() == CSystem::OFFLINE_PORT_NAME);
    // Letting go first keeps the page a view of one device at most, and repeated loads do not pile
    // up registrations.
    ReleaseShownDevice();
    shownIndex_ = system->GetActiveDevice(nullptr);
    if (shownIndex_ == DEVICE_INDEX_NONE) return;
    const TrellAccess access(system);
    CTrellDevice* device = access.At(shownIndex_);
    if (device == nullptr) {
        // Gone, or not a crossover: nothing is shown.
        shownIndex_ = DEVICE_INDEX_NONE;
        update();
        return;
    }
    // Being a view keeps the device from being deleted while shownDevice_ points to it.
    device->AddView(this);
    shownDevice_ = device;
    const CTrellDeviceState& state = *device->GetTrellState();
    channels_ = DeviceFamily<CTrellDevice>::CountsOf(*device);
    routing_ = state.GetRouting();
    selectedChannel_ = device->GetSelectedChannel();
    ShowSelection();

    // Every strip, also those the model lacks: they are hidden, not dead.
    for (const Channel& channel : AllChannels(channels_)) {
        SetStripMuted(channel, state.IsMuted(channel.Global()));
        if (channel.IsOutput()) {
            CTrellOutputStrip* strip = outputStrips_[static_cast<std::size_t>(channel.Index())];
            // The mask has one bit for each global channel number, counted over inputs and outputs
            // together: channel 4 is tested with 1 << 4 = 0x10.
            strip->SetInverted((state.GetPolarityMask() & (1u << channel.Global())) != 0);
            strip->SetChannelName(FromDevice(state.GetChannelName(channel.Global())));
        }
    }
    SetTextIfChanged(*labelEdit_, FromDevice(state.GetDeviceLabel()));
    for (const Channel& input : SideChannels(Channel::Side::Input, channels_)) {
        SetTextIfChanged(*nameEdits_[static_cast<std::size_t>(input.Index())],
                         FromDevice(state.GetChannelName(input.Global())));
    }

    // One source word for the device, kept with the first input.
    const auto* source = access.Function<CTrellInputSourceFunction>(
        Channel::Input(0, channels_).value(), xo::FUNC_INPUT_SOURCE, shownIndex_);
    // Without the source function the word is 0, which sets every selector to its direct input.
    const std::uint32_t word = source ? source->GetSource() : 0;
    for (int i = 0; i < INPUTS; ++i) {
        // One bit serves a pair of inputs, as one AES box does. A word of 2 sets the third and
        // fourth input to their AES point and leaves the first two direct; 3 sets all four to AES.
        const std::uint32_t bit = i < 2 ? 1u : 2u;
        selectors_[static_cast<std::size_t>(i)]->SetSelected((word & bit) != 0 ? 1 : 0);
        selectors_[static_cast<std::size_t>(i)]->update();
    }

    RefreshBlockButtons();

    const int preset = state.GetCurrentPreset();
    presetNumber_->setText(QString::number(preset));
    // Presets are numbered from 1 and entries from 0, so preset 5 is entry 4. Without an entry the
    // number stays and the text is empty.
    const CPreset* entry = device->GetPresetEntry(preset - 1);
    presetText_->setText(entry ? PresetText(*entry) : QString());

    ShowAesStatus(device->GetStatus());

    // A model with two inputs has no second pair, so its AES button goes along with the inputs
    // hidden below.
    const bool fourInputs = channels_.inputs != 2;
    aesButtons_[1]->setVisible(fourInputs);
    for (const Channel& input : SideChannels(Channel::Side::Input, channels_)) {
        const auto k = static_cast<std::size_t>(input.Index());
        // The loop covers slots the model does not have as well; setting visibility both ways
        // brings them back when a larger model follows a smaller one.
        const bool shown = input.InModel();
        channelButtons_[k]->setVisible(shown);
        nameEdits_[k]->setVisible(shown);
        selectors_[k]->setVisible(shown);
        inputStrips_[k]->setVisible(shown);
    }
    for (const Channel& output : SideChannels(Channel::Side::Output, channels_))
        outputStrips_[static_cast<std::size_t>(output.Index())]->setVisible(output.InModel());

    ShowLocks(*device);
    for (CTrellOutputStrip* strip : outputStrips_)
        strip->SetOutputModeMask(state.GetAesOutputMask());
    // The figures are not widgets and do not repaint themselves; the page has to be redrawn for
    // them.
    update();
}

// Marks the selected channel on both sides. With an output selected, other outputs may be
// highlighted too, as the routing decides, while one alone is selected. Otherwise the highlights
// are cleared and the input strips compare their own number, so a selection that fits no channel
// marks none.
void CTrell_SynopticForm::ShowSelection() {
    const std::optional<Channel> selected = Channel::FromGlobal(selectedChannel_, TRELL_SLOTS);
    if (selected && selected->IsOutput()) {
        const int k = selected->Index();
        const std::array<bool, OUTPUTS> highlights = OutputHighlights(routing_, k);
        for (int j = 0; j < OUTPUTS; ++j) {
            CTrellOutputStrip* strip = outputStrips_[static_cast<std::size_t>(j)];
            strip->SetHighlighted(highlights[static_cast<std::size_t>(j)]);
            strip->SetSelected(j == k);
        }
        for (CTrellInputStrip* strip : inputStrips_) strip->SetSelected(false);
    } else {
        for (CTrellInputStrip* strip : inputStrips_)
            strip->SetSelected(strip->GetChannel().Global() == selectedChannel_);
        for (CTrellOutputStrip* strip : outputStrips_) {
            strip->SetHighlighted(false);
            strip->SetSelected(false);
        }
    }
    ApplyNameColours();
}

void CTrell_SynopticForm::ApplyNameColours() {
    for (int i = 0; i < INPUTS; ++i) {
        // Input numbers are also their global numbers, so the index can be compared directly; with
        // an output selected no name field is marked.
        ShowStripEditSelected(*nameEdits_[static_cast<std::size_t>(i)], i == selectedChannel_);
    }
}

// Turns the device's locks into enabled controls and keeps each channel's lock value in
// inputLocks_ and outputLocks_. It goes over all slots, not just those of the model, so hidden
// controls are up to date as well.
void CTrell_SynopticForm::ShowLocks(const CTrellDevice& device) {
    // The label belongs to the device and not to a channel, so -1 is passed for the channel.
    labelEdit_->setEnabled(device.IsFunctionLocked(LOCK_DEVICE_LABEL, -1) == 0);
    for (const Channel& input : SideChannels(Channel::Side::Input, TRELL_SLOTS)) {
        const auto k = static_cast<std::size_t>(input.Index());
        // GetInputLocks takes the index within the input side, while IsFunctionLocked below takes
        // the global number.
        inputLocks_[k] = device.GetInputLocks(input.Index());
        const auto locked = [&](int item) {
            return device.IsFunctionLocked(item, input.Global()) != 0;
        };
        nameEdits_[k]->setEnabled(!locked(LOCK_CHANNEL_NAME));
        channelButtons_[k]->setEnabled(!locked(LOCK_CHANNEL_BUTTON));
        inputStrips_[k]->ApplyLocks(device);
        selectors_[k]->setEnabled(!locked(LOCK_INPUT_SELECTOR));
        inputStrips_[k]->SetChannelColour(TrellChannelColor(input.Global()));
    }
    for (const Channel& output : SideChannels(Channel::Side::Output, TRELL_SLOTS)) {
        // An output has no controls on the page outside its strip, so the strip applies the locks
        // alone.
        const auto k = static_cast<std::size_t>(output.Index());
        outputLocks_[k] = device.GetOutputLocks(output.Index());
        outputStrips_[k]->ApplyLocks(device);
        const ColorRef colour = TrellChannelColor(output.Global());
        // An output strip takes two colours; both are the channel's here, as in OnInitialUpdate.
        outputStrips_[k]->SetChannelColour(colour, colour);
    }
}
