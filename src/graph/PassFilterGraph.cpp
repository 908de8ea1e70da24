#include "graph/PassFilterGraph.h"

#include <algorithm>

#include "graph/CurveMenus.h"
#include "graph/ResponseMath.h"
#include "model/PassFilterFunction.h"
#include "model/xover/TrellPassFilterFunction.h"

namespace {
const QColor kPassColour(128, 128, 255);
}  // namespace

CHf_PassFilterGraph::CHf_PassFilterGraph(bool high, bool crossover, QWidget* owner,
                                         const GraphMapping* mapping, CHf_GraphEngine* engine)
    : CHf_Graph(owner, mapping, engine, HandleShape::Square),
      high_(high),
      crossover_(crossover),
      targets_{4, 0, high ? 100.0 : 20000.0} {
    if (crossover_) SetHandleVisible(false);
}

void CHf_PassFilterGraph::Init() {
    functionId_ = high_ ? 11 : 12;
    CHf_Graph::Init();
    SetTargets({4, 0, high_ ? 100.0 : 20000.0});
}

CHf_PassFilterGraph::Targets CHf_PassFilterGraph::GetTargets() const {
    std::lock_guard lock(targetsLock_);
    return targets_;
}

void CHf_PassFilterGraph::SetTargets(const Targets& targets) {
    std::lock_guard lock(targetsLock_);
    targets_ = targets;
}

QPoint CHf_PassFilterGraph::HandlePoint() const {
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
        targets_.frequency =
            std::clamp(Mapping().FrequencyAt(point.x()), MinFrequency(), MaxFrequency());
    }
    RequestGlide();
    return true;
}

void CHf_PassFilterGraph::ReadParams(const CDSPFunction& function, Targets& values) const {
    if (crossover_) {
        const auto* filter = dynamic_cast<const CTrellPassFilterFunction*>(&function);
        if (filter == nullptr) throw CorvanixError("non-assigned DSP function for CHf_Graph");
        filter->GetParams(values.type, values.slope, values.frequency);
    } else {
        const auto* filter = dynamic_cast<const CPassFilterFunction*>(&function);
        if (filter == nullptr) throw CorvanixError("non-assigned DSP function for CHf_Graph");
        filter->GetParams(values.type, values.slope, values.frequency);
    }
}

void CHf_PassFilterGraph::WriteParams(CDSPFunction& function, const Targets& values) const {
    if (crossover_)
        dynamic_cast<CTrellPassFilterFunction&>(function).SetParams(values.type, values.slope,
                                                                    values.frequency);
    else
        dynamic_cast<CPassFilterFunction&>(function).SetParams(values.type, values.slope,
                                                               values.frequency);
}

void CHf_PassFilterGraph::Recompute(const CDSPFunction& function) {
    // Each section is evaluated on its own and the responses multiplied: the expanded product
    // of the sections, evaluated as one polynomial, loses accuracy near 20 Hz.
    ResponseArray& response = NextResponse();
    if (crossover_) {
        CTrellPassFilterFunction::Coefficients b{};
        CTrellPassFilterFunction::Coefficients a{};
        dynamic_cast<const CTrellPassFilterFunction&>(function).GetCoefficients(b, a);
        CascadeResponse(b, a, kTrellPassSections, response);
    } else {
        std::array<double, 8> b{};
        std::array<double, 8> a{};
        dynamic_cast<const CPassFilterFunction&>(function).GetCoefficients(b, a);
        const std::array<double, 6> sb = {b[0], b[1], b[2], b[4], b[5], b[6]};
        const std::array<double, 6> sa = {1.0, a[1], a[2], 1.0, a[5], a[6]};
        CascadeResponse(sb, sa, 2, response);
    }
    StoreResponse();
}

void CHf_PassFilterGraph::Glide() {
    try {
        CDSPFunction& function = *GetFunction();
        Targets current{};
        ReadParams(function, current);
        GlideToward(
            current,
            [&]() -> std::optional<Targets> {
                const Targets target = GetTargets();
                if (!StillBoundTo(function)) return std::nullopt;
                return target;
            },
            [&](const Targets& step) {
                WriteParams(function, step);
                Targets now{};
                ReadParams(function, now);
                Recompute(function);
                return now;
            },
            kMaxGlideSteps);
    } catch (...) {
    }
}

void CHf_PassFilterGraph::Update() {
    try {
        CDSPFunction& function = *GetFunction();
        Targets targets{};
        ReadParams(function, targets);
        SetTargets(targets);
        enabled_ = !function.IsBypassed();
        Recompute(function);
    } catch (...) {
    }
}
