/*
 * Draws a high-pass or low-pass curve and lets a single handle move its cut-off. A left press on
 * the handle starts a drag, and each move stores a clamped frequency in the targets before
 * requesting a glide. A right press opens a menu built from the current type and slope. The high
 * flag selects the function number, default cut-off and drag limits, while the crossover flag
 * affects the menu and whether the handle is drawn.
 */
#include "graph/PassFilterGraph.h"

#include <algorithm>

#include "graph/CurveMenus.h"
#include "graph/ResponseMath.h"
#include "model/DSPFunction.h"

namespace {
const QColor kPassColour(128, 128, 255);
}  // namespace

CHf_PassFilterGraph::CHf_PassFilterGraph(bool high, bool crossover, const PassFilterPort& port,
                                         QWidget* owner, const GraphMapping* mapping,
                                         CHf_GraphEngine* engine)
    : CHf_ValueCurve(owner, mapping, engine, HandleShape::Square),
      high_(high),
      crossover_(crossover),
      port_(port) {
    targets_ = {4, 0, high ? 100.0 : 20000.0};
    // Until the handle is made visible, both button handlers ignore presses on it.
    if (crossover_) SetHandleVisible(false);
}

void CHf_PassFilterGraph::Init() {
    functionId_ = high_ ? 11 : 12;
    CHf_Graph::Init();
    SetTargets({4, 0, high_ ? 100.0 : 20000.0});
}

QPoint CHf_PassFilterGraph::HandlePoint() const {
    // The height is fixed at -3 dB, so only horizontal movement of the pointer changes anything.
    return {Mapping().HandleX(GetTargets().frequency), Mapping().HandleY(-3.0)};
}

void CHf_PassFilterGraph::Draw(QPainter& painter) {
    DrawPoints(painter, kPassColour);
    if (!crossover_) {
        const QPoint handle = HandlePoint();
        DrawHandleAt(painter, kPassColour, handle.x(), handle.y());
    }
}

bool CHf_PassFilterGraph::OnLButtonDown(unsigned /*flags*/, QPoint point) {
    if (IsHandleVisible() && HandleHit(HandlePoint(), point)) StartDrag();
    return IsDragging();
}

bool CHf_PassFilterGraph::OnRButtonDown(unsigned /*flags*/, QPoint point,
                                        const CurveCommandSink& window) {
    if (!IsHandleVisible() || !HandleHit(HandlePoint(), point)) return false;
    const Targets targets = GetTargets();
    MenuEntries menu;
    // Tested before the high flag, because both crossover filters share one menu.
    if (crossover_)
        menu = CrossoverFilterMenu(targets.type, targets.slope);
    else if (high_)
        menu = HighPassMenu(targets.type, targets.slope);
    else
        menu = LowPassMenu(targets.type, targets.slope);
    TrackMenu(menu, point, window);
    return true;
}

bool CHf_PassFilterGraph::OnMouseMove(unsigned /*flags*/, QPoint point) {
    if (!IsDragging()) return false;
    {
        std::lock_guard lock(targetsLock_);
        // Dragging a high-pass handle to 10 Hz stores 30. The low-pass default of 20000 lies above
        // its drag limit, so the first move brings it to 19200 or lower.
        targets_.frequency =
            std::clamp(Mapping().FrequencyAt(point.x()), MinFrequency(), MaxFrequency());
    }
    RequestGlide();
    return true;
}

void CHf_PassFilterGraph::ReadParams(const CDSPFunction& function, Targets& values) const {
    port_.Read(function, values);
}

void CHf_PassFilterGraph::WriteParams(CDSPFunction& function, const Targets& values) const {
    port_.Write(function, values);
}

void CHf_PassFilterGraph::Recompute(const CDSPFunction& function) {
    // The port evaluates the function itself, so the curve follows what the function holds and not
    // the drag targets.
    port_.Response(function, NextResponse());
    StoreResponse();
}
