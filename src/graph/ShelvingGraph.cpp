/*
 * Shows one shelving filter as a curve and lets its handle be dragged. A drag changes only the
 * targets, under targetsLock_, and then requests a glide; the filter itself is reached through
 * ReadParams and WriteParams. Recompute turns what the filter holds into the response to draw.
 */
#include "graph/ShelvingGraph.h"

#include <algorithm>

#include "graph/CurveMenus.h"
#include "graph/ResponseMath.h"
#include "model/FunctionKind.h"
#include "model/ShelvingDesign.h"
#include "model/ShelvingFunction.h"

namespace {
const QColor kBassColour(255, 0, 255);
const QColor kTrebleColour(255, 204, 0);
}  // namespace

CHf_ShelvingGraph::CHf_ShelvingGraph(bool high, QWidget* owner, const GraphMapping* mapping,
                                     CHf_GraphEngine* engine)
    : CHf_ValueCurve(owner, mapping, engine, HandleShape::Shield), high_(high) {
    targets_ = {high ? 2000.0 : 500.0, 1.0, 2};
}

void CHf_ShelvingGraph::Init() {
    // CTrellGraphCtrl::OnCommand compares these ids with its own bass and treble constants before
    // it casts to this class, so the two must agree.
    functionId_ = high_ ? 14 : 13;
    CHf_Graph::Init();
    // Initialising again drops whatever targets an earlier drag or menu choice left.
    SetTargets({high_ ? 2000.0 : 500.0, 1.0, 2});
}

QPoint CHf_ShelvingGraph::HandlePoint() const {
    const Targets targets = GetTargets();
    return {Mapping().HandleX(targets.frequency), Mapping().HandleY(targets.gain)};
}

void CHf_ShelvingGraph::Draw(QPainter& painter) {
    const QColor& colour = high_ ? kTrebleColour : kBassColour;
    DrawPoints(painter, colour);
    if (IsHandleVisible()) {
        const QPoint handle = HandlePoint();
        DrawHandleAt(painter, colour, handle.x(), handle.y());
    }
}

bool CHf_ShelvingGraph::OnLButtonDown(unsigned /*flags*/, QPoint point) {
    if (IsHandleVisible() && HandleHit(HandlePoint(), point)) StartDrag();
    return IsDragging();
}

bool CHf_ShelvingGraph::OnRButtonDown(unsigned /*flags*/, QPoint point,
                                      const CurveCommandSink& window) {
    // A hidden handle offers no menu either, so a locked function's order cannot be changed this
    // way.
    if (!IsHandleVisible() || !HandleHit(HandlePoint(), point)) return false;
    const int order = GetTargets().order;
    TrackMenu(high_ ? TrebleMenu(order) : BassMenu(order), point, window);
    return true;
}

bool CHf_ShelvingGraph::OnMouseMove(unsigned flags, QPoint point) {
    if (!IsDragging()) return false;
    {
        std::lock_guard lock(targetsLock_);
        // Shift holds the frequency and Ctrl the gain, so a drag can follow one axis. The clamps
        // keep a pointer outside the plot within 20 Hz to 20 kHz and -40 to 15 dB.
        if ((flags & MK_SHIFT) == 0)
            targets_.frequency =
                std::clamp(Mapping().FrequencyAt(point.x()), kMinFrequency, kMaxFrequency);
        if ((flags & MK_CONTROL) == 0)
            targets_.gain = std::clamp(Mapping().LevelAt(point.y()), kMinGain, kMaxGain);
    }
    // The block above ends first, so targetsLock_ is not held during the request.
    RequestGlide();
    return true;
}

void CHf_ShelvingGraph::ReadParams(const CDSPFunction& function, Targets& values) const {
    ExpectKind<CShelvingFunction>(function).GetParams(values.frequency, values.gain, values.order);
}

void CHf_ShelvingGraph::WriteParams(CDSPFunction& function, const Targets& values) const {
    ExpectKind<CShelvingFunction>(function).SetParams(values.frequency, values.gain, values.order);
}

void CHf_ShelvingGraph::Recompute(const CDSPFunction& function) {
    Targets shelf{};
    // The values come from the function and not from targets_, so during a glide the curve shows
    // the step reached, not its goal.
    ReadParams(function, shelf);
    SectionCoefficients b{};
    SectionCoefficients a{};
    if (high_)
        HighShelvingCoefficients(shelf.frequency, shelf.gain, shelf.order, b, a);
    else
        ShelvingCoefficients(shelf.frequency, shelf.gain, shelf.order, b, a);
    // A shelf is a single section, hence 3 coefficients; start 0 and stride 1 fill all 620 points.
    Freqz(b, a, NextResponse(), 0, 1, kResponsePoints, 3);
    StoreResponse();
}
