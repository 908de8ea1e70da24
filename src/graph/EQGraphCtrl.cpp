/*
 * Shows the equaliser's filter blocks as response curves and turns menu commands and change
 * messages into edits of those curves. The base class's curve list holds them, and CreateCurves
 * also keeps a typed pointer to each by role, null until it has run, through which menus, commands
 * and messages find their curve. A command either changes a curve's targets and asks for a glide,
 * or changes a flag or the Q and repaints. Change messages instead refresh the curve bound to the
 * function that lParam names.
 */
#include "graph/EQGraphCtrl.h"

#include <QPainter>

#include "bus/DeviceLookup.h"
#include "bus/WindowMessages.h"
#include "graph/CurveMenus.h"
#include "graph/EQGraph.h"
#include "graph/ParGraph.h"
#include "graph/PassFilterGraph.h"
#include "graph/ShelvingGraph.h"

namespace {
constexpr std::uint16_t kEqualiserClass = 1;
}  // namespace

CEQGraphCtrl::CEQGraphCtrl(const CurvePorts& ports, QWidget* parent)
    : CGraphCtrlBase(parent, kEqualiserClass), ports_(ports) {}

CEQGraphCtrl::~CEQGraphCtrl() = default;

void CEQGraphCtrl::CreateCurves() {
    InitResponseTables(GetSystem());
    CHf_GraphEngine* engine = &Engine();
    const GraphMapping* mapping = MappingPointer();
    highPass_ = AddCurve(std::make_unique<CHf_HPGraph>(ports_.passFilter, this, mapping, engine));
    lowPass_ = AddCurve(std::make_unique<CHf_LPGraph>(ports_.passFilter, this, mapping, engine));
    for (int band = 0; band < PARAMETRIC_BANDS; ++band) {
        parametric_[static_cast<std::size_t>(band)] = AddCurve(std::make_unique<CHf_ParGraph>(
            static_cast<std::uint16_t>(band), ports_.band, this, mapping, engine));
    }
    bass_ = AddCurve(std::make_unique<CHf_BassGraph>(this, mapping, engine));
    treble_ = AddCurve(std::make_unique<CHf_TrebleGraph>(this, mapping, engine));
    eq_ = AddCurve(std::make_unique<CHf_EQGraph>(this, mapping, engine));
    // The lock is asked for anew on each call, since the active device can change while the curve
    // lives; with no device found the Q counts as unlocked.
    eq_->SetQLock([this] {
        const CDevice* active = FindDevice(GetSystem(), -1, kEqualiserClass);
        return active != nullptr && ports_.device.IsQLocked(*active);
    });
}

std::vector<CHf_Graph*> CEQGraphCtrl::MouseCurves() const {
    std::vector<CHf_Graph*> curves;
    for (const auto& curve : Curves()) curves.push_back(curve.get());
    return curves;
}

void CEQGraphCtrl::DrawCurves(QPainter& painter) {
    const std::vector<CHf_Graph*> curves = MouseCurves();
    DrawEnabled(painter, curves);
    // Painted after the single curves, so that the white line lies on top.
    DrawOverall(painter, 0, curves, Qt::white);
}

void CEQGraphCtrl::BindCurves(std::uint16_t index, unsigned channel) {
    for (const auto& curve : Curves()) BindCurve(*curve, index, channel);
}

LResult CEQGraphCtrl::OnOtherMessage(const PostedMessage& message) {
    switch (message.message) {
        case UWM_GRAPHIC_EQ_CHANGED:
            UpdateCurveBoundTo({eq_}, message.lParam);
            break;
        case UWM_PARAMETRIC_CHANGED:
            // The ten bands share one message, so all of them are offered and lParam picks the one
            // to update.
            UpdateCurveBoundTo({parametric_.begin(), parametric_.end()}, message.lParam);
            break;
        case UWM_HIGH_PASS_CHANGED:
            UpdateCurveBoundTo({highPass_}, message.lParam);
            break;
        case UWM_LOW_PASS_CHANGED:
            UpdateCurveBoundTo({lowPass_}, message.lParam);
            break;
        case UWM_BASS_CHANGED:
            UpdateCurveBoundTo({bass_}, message.lParam);
            break;
        case UWM_TREBLE_CHANGED:
            UpdateCurveBoundTo({treble_}, message.lParam);
            break;
        default:
            break;
    }
    return 0;
}

MenuEntries CEQGraphCtrl::CurrentGeneralMenu() const {
    GeneralMenuState state;
    for (int band = 0; band < PARAMETRIC_BANDS; ++band)
        state.bands[static_cast<std::size_t>(band)] = ParametricCurve(band)->IsEnabled();
    // One menu state stands for both pass filters: commands 32816 and 32817 set the two flags
    // together, so the high-pass one is read for both.
    state.passFilters = highPass_->IsEnabled();
    state.bass = bass_->IsEnabled();
    state.treble = treble_->IsEnabled();
    return GeneralMenu(state);
}

void CEQGraphCtrl::OnPlotMenu(QPoint point) {
    const int command = RunMenu(CurrentGeneralMenu(), point);
    if (command != 0) OnCommand(command);
}

// Before the curves exist this answers 3.0, the same Q that command 32802 sets.
double CEQGraphCtrl::GetGraphicEQQ() const { return eq_ != nullptr ? eq_->GetQ() : 3.0; }

void CEQGraphCtrl::SetGraphicEQQ(double q) {
    if (eq_ == nullptr) return;
    try {
        eq_->SetQ(q);
    } catch (...) {
        return;  // no equaliser bound
    }
    update();
}

void CEQGraphCtrl::OnCommand(int id) {
    if (id >= 32802 && id <= 32806) {
        try {
            // Five ids step the Q by 0.5: 32802 gives 3.0, 32804 gives 4.0 and 32806 gives 5.0.
            eq_->SetQ(3.0 + 0.5 * (id - 32802));
        } catch (...) {
            // No equaliser bound: nothing to set.
        }
    } else if (id == 32808) {
        // The zero targets must be in place before the glide is requested, as it runs on the
        // engine's thread and may start at once.
        eq_->SetDrawnTargets(EqVector{});
        eq_->RequestGlide();
    } else if (const std::optional<int> band = ParametricToggleBand(id)) {
        CHf_ParGraph* curve = ParametricCurve(*band);
        curve->SetEnabled(!curve->IsEnabled());
    } else if (id == 32816 || id == 32817) {
        highPass_->SetEnabled(id == 32816);
        lowPass_->SetEnabled(id == 32816);
    } else if (id == 32836 || id == 32835) {
        // The id for on is the higher of the pair for the bass, 32836, but the lower one for the
        // treble, 32837.
        bass_->SetEnabled(id == 32836);
    } else if (id == 32837 || id == 32838) {
        treble_->SetEnabled(id == 32837);
    } else {
        // Filter and shelf commands glide; each step repaints.
        if (!OnPassFilterCommand(id)) OnShelvingCommand(id);
        return;
    }
    update();
}

bool CEQGraphCtrl::OnPassFilterCommand(int id) {
    const std::optional<PassFilterChoice> choice = EqPassFilterChoice(id);
    if (!choice) return false;
    CHf_PassFilterGraph* curve = choice->high ? static_cast<CHf_PassFilterGraph*>(highPass_)
                                              : static_cast<CHf_PassFilterGraph*>(lowPass_);
    // The targets are read, changed and written back whole, so that fields the menu choice does
    // not cover keep their values.
    CHf_PassFilterGraph::Targets targets = curve->GetTargets();
    targets.type = choice->type;
    targets.slope = choice->slope;
    curve->SetTargets(targets);
    curve->RequestGlide();
    return true;
}

bool CEQGraphCtrl::OnShelvingCommand(int id) {
    if (id < 32950 || id > 32953) return false;
    CHf_ShelvingGraph* curve = id <= 32951 ? static_cast<CHf_ShelvingGraph*>(bass_)
                                           : static_cast<CHf_ShelvingGraph*>(treble_);
    CHf_ShelvingGraph::Targets targets = curve->GetTargets();
    // Ids 32950 and 32951 give the bass order 1 and 2, 32952 and 32953 the treble.
    targets.order = id == 32950 || id == 32952 ? 1 : 2;
    curve->SetTargets(targets);
    curve->RequestGlide();
    return true;
}
