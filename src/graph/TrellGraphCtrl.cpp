/*
 * Creates the curves of all input and output channels of a crossover, binds them to a device,
 * draws them and passes menu commands and change messages on to them. CreateCurves fixes each
 * curve's position in its channel's group, and FlatCurve and OnOtherMessage depend on those
 * positions. BindCurves sets selected_, which decides the channel that is drawn and takes the
 * mouse; a value of CHANNELS or more means that none is selected.
 */
#include "graph/TrellGraphCtrl.h"

#include <QPainter>

#include "bus/Device.h"
#include "bus/DeviceLookup.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "graph/CurveMenus.h"
#include "graph/EQGraph.h"
#include "graph/ParGraph.h"
#include "graph/PassFilterGraph.h"
#include "graph/ShelvingGraph.h"

namespace {

constexpr std::uint16_t kCrossoverClass = 2;
const QColor kSibling(100, 100, 100);
constexpr int kBands = 8;
// These must equal what the curves return from GetFunctionId, since OnCommand chooses its casts by
// them; CHf_ShelvingGraph::Init sets 13 and 14.
constexpr std::uint16_t kHighPassId = 11;
constexpr std::uint16_t kLowPassId = 12;
constexpr std::uint16_t kBassId = 13;
constexpr std::uint16_t kTrebleId = 14;

}  // namespace

CTrellGraphCtrl::CTrellGraphCtrl(const CurvePorts& ports, QWidget* parent)
    : CGraphCtrlBase(parent, kCrossoverClass), ports_(ports) {}

CTrellGraphCtrl::~CTrellGraphCtrl() = default;

void CTrellGraphCtrl::CreateCurves() {
    CHf_GraphEngine* engine = &Engine();
    const GraphMapping* mapping = MappingPointer();
    for (int c = 0; c < CHANNELS; ++c) {
        // Positions in a group: an input has the equaliser at 0, bands at 1 to 8, bass at 9 and
        // treble at 10; an output has high-pass at 0, low-pass at 1, bands at 2 to 9, bass at 10
        // and treble at 11. A curve added or moved here shifts the positions used in
        // OnOtherMessage. The group holds plain pointers; ownership went to AddCurve.
        std::vector<CHf_Graph*>& group = channels_[static_cast<std::size_t>(c)];
        if (c < INPUTS) {
            CHf_EQGraph* eq = AddCurve(std::make_unique<CHf_EQGraph>(this, mapping, engine));
            eq->SetQLock([this] {
                // The device is looked up at each query, so the answer follows a change of the
                // active device. Without a device the Q counts as unlocked.
                const CDevice* active = FindDevice(GetSystem(), -1, kCrossoverClass);
                return active != nullptr && ports_.device.IsQLocked(*active);
            });
            group.push_back(eq);
        } else {
            group.push_back(AddCurve(
                std::make_unique<CHf_TrellHPGraph>(ports_.passFilter, this, mapping, engine)));
            group.push_back(AddCurve(
                std::make_unique<CHf_TrellLPGraph>(ports_.passFilter, this, mapping, engine)));
        }
        for (int band = 0; band < kBands; ++band) {
            group.push_back(AddCurve(std::make_unique<CHf_TrellParGraph>(
                static_cast<std::uint16_t>(band), ports_.band, this, mapping, engine)));
        }
        group.push_back(AddCurve(std::make_unique<CHf_BassGraph>(this, mapping, engine)));
        group.push_back(AddCurve(std::make_unique<CHf_TrebleGraph>(this, mapping, engine)));
    }
}

std::vector<CHf_Graph*> CTrellGraphCtrl::MouseCurves() const {
    if (selected_ >= CHANNELS) return {};
    return channels_[selected_];
}

CHf_EQGraph* CTrellGraphCtrl::FlatCurve() const {
    if (!IsInputSelected()) return nullptr;
    // The cast holds only for inputs, whose first curve is the equaliser; an output's first curve
    // is its high-pass.
    return static_cast<CHf_EQGraph*>(channels_[selected_].front());
}

std::vector<int> CTrellGraphCtrl::GreyOutputs() const {
    if (selected_ >= CHANNELS) return {};
    return SiblingOutputs(routing_, selected_);
}

void CTrellGraphCtrl::DrawCurves(QPainter& painter) {
    // Siblings are drawn first so that the selected channel's curves lie on top of them.
    for (int output : GreyOutputs()) {
        const std::size_t channel = static_cast<std::size_t>(INPUTS + output);
        DrawOverall(painter, channel, channels_[channel], kSibling);
    }
    if (selected_ >= CHANNELS) return;
    DrawEnabled(painter, channels_[selected_]);
    DrawOverall(painter, selected_, channels_[selected_], Qt::white);
}

void CTrellGraphCtrl::ReadRouting() {
    const CDevice* device = GetAttachedDevice();
    if (device == nullptr) return;
    // When the device reports no routing, the last known one stays in use.
    if (const std::optional<std::uint32_t> routing = ports_.device.Routing(*device))
        routing_ = *routing;
}

void CTrellGraphCtrl::BindCurves(std::uint16_t index, unsigned channel) {
    ReadRouting();
    const CDevice* device = GetAttachedDevice();
    // Channels other than the selected one are bound too, because DrawCurves also shows the
    // overall response of sibling outputs.
    for (int c = 0; c < CHANNELS; ++c) {
        for (CHf_Graph* curve : channels_[static_cast<std::size_t>(c)]) {
            BindCurve(*curve, index, static_cast<unsigned>(c));
            // A function the owner locks forbid is shown but cannot be changed here.
            const bool locked = device == nullptr ||
                                ports_.device.IsFunctionLocked(*device, curve->GetFunctionId(), c);
            curve->SetHandleVisible(!locked);
        }
    }
    selected_ = static_cast<std::uint16_t>(channel);
}

void CTrellGraphCtrl::OnNoActiveDevice() {
    OnDeviceReset();
    setEnabled(false);
}

double CTrellGraphCtrl::GetGraphicEQQ() const {
    if (!IsInputSelected()) return 3.0;
    // 3.0 also stands in when the equaliser curve has no bound Q.
    return FlatCurve()->GetBoundQ().value_or(3.0);
}

void CTrellGraphCtrl::SetGraphicEQQ(double q) {
    CHf_EQGraph* eq = FlatCurve();
    if (eq == nullptr) return;
    try {
        eq->SetQ(q);
    } catch (...) {
        return;  // no equaliser bound
    }
    eq->RequestGlide();
}

void CTrellGraphCtrl::OnCommand(int id) {
    if (id >= 32802 && id <= 32806) {
        // The five ids step the Q by 0.5 from 3.0 to 5.0: 32804 gives 3.0 + 0.5 * 2 = 4.0.
        SetGraphicEQQ(3.0 + 0.5 * (id - 32802));
        return;
    }
    CHf_Graph* context = context_;
    const std::optional<PassFilterChoice> filter = TrellPassFilterChoice(id);
    const bool shelf = id >= 32950 && id <= 32953;
    if (!filter && !shelf) return;
    // The remembered curve is given up before it is used, so one choice cannot act on it twice.
    // Ids of neither family have returned by now and leave it in place.
    context_ = nullptr;
    if (context == nullptr) return;
    const std::uint16_t fid = context->GetFunctionId();
    // The command must suit the curve's function, which also justifies the cast; a filter choice
    // on a shelf curve does nothing.
    if (filter && (fid == kHighPassId || fid == kLowPassId)) {
        auto* curve = static_cast<CHf_PassFilterGraph*>(context);
        CHf_PassFilterGraph::Targets targets = curve->GetTargets();
        // Only type and slope are replaced, so the frequency target stays. The targets must be set
        // before the glide is requested.
        targets.type = filter->type;
        targets.slope = filter->slope;
        curve->SetTargets(targets);
        curve->RequestGlide();
    } else if (shelf && fid == (id <= 32951 ? kBassId : kTrebleId)) {
        auto* curve = static_cast<CHf_ShelvingGraph*>(context);
        CHf_ShelvingGraph::Targets targets = curve->GetTargets();
        // 32950 and 32951 are bass orders 1 and 2, 32952 and 32953 the same for treble; the id
        // test above has already matched the pair to the curve.
        targets.order = id == 32950 || id == 32952 ? 1 : 2;
        curve->SetTargets(targets);
        curve->RequestGlide();
    }
}

void CTrellGraphCtrl::UpdateBoundAt(int inputPosition, int outputPosition, LParam function) {
    std::vector<CHf_Graph*> candidates;
    for (int c = 0; c < CHANNELS; ++c) {
        // A negative position leaves out that kind of channel: (0, -1) collects only the inputs'
        // first curves, (9, 10) the bass curves of all channels.
        const int position = c < INPUTS ? inputPosition : outputPosition;
        if (position >= 0)
            candidates.push_back(
                channels_[static_cast<std::size_t>(c)][static_cast<std::size_t>(position)]);
    }
    UpdateCurveBoundTo(candidates, function);
}

LResult CTrellGraphCtrl::OnOtherMessage(const PostedMessage& message) {
    // Handled ahead of the selection check, so routing and curves are refreshed even while no
    // channel is selected.
    if (message.message == UWM_DEVICE_STATE_CHANGED) {
        if (GetAttachedDevice() == nullptr) return 0;
        ReadRouting();
        for (const auto& curve : Curves()) curve->RequestUpdate();
        update();
        return 0;
    }
    if (selected_ >= CHANNELS) return 0;
    switch (message.message) {
        case UWM_GRAPHIC_EQ_CHANGED:
            UpdateBoundAt(0, -1, message.lParam);
            break;
        case UWM_TRELL_PARAMETRIC_CHANGED: {
            // Any band: the curve bound to the object is the one to update.
            std::vector<CHf_Graph*> candidates;
            for (int c = 0; c < CHANNELS; ++c) {
                const auto& group = channels_[static_cast<std::size_t>(c)];
                // Bands follow one equaliser on an input but two pass filters on an output, so the
                // ranges are 1 to 8 and 2 to 9.
                const std::size_t first = c < INPUTS ? 1 : 2;
                candidates.insert(candidates.end(), group.begin() + first,
                                  group.begin() + first + kBands);
            }
            UpdateCurveBoundTo(candidates, message.lParam);
            break;
        }
        case UWM_HIGH_PASS_CHANGED:
            UpdateBoundAt(-1, 0, message.lParam);
            break;
        case UWM_LOW_PASS_CHANGED:
            UpdateBoundAt(-1, 1, message.lParam);
            break;
        case UWM_BASS_CHANGED:
            // Bass comes right after the eight bands: 1 + 8 = 9 on inputs and 2 + 8 = 10 on
            // outputs, with treble one further.
            UpdateBoundAt(9, 10, message.lParam);
            break;
        case UWM_TREBLE_CHANGED:
            UpdateBoundAt(10, 11, message.lParam);
            break;
        default:
            break;
    }
    return 0;
}
