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
    : CHf_Graph(owner, mapping, engine, HandleShape::Shield),
      high_(high),
      targets_{high ? 2000.0 : 500.0, 1.0, 2} {}

void CHf_ShelvingGraph::Init() {
    functionId_ = high_ ? 14 : 13;
    CHf_Graph::Init();
    SetTargets({high_ ? 2000.0 : 500.0, 1.0, 2});
}

CHf_ShelvingGraph::Targets CHf_ShelvingGraph::GetTargets() const {
    std::lock_guard lock(targetsLock_);
    return targets_;
}

void CHf_ShelvingGraph::SetTargets(const Targets& targets) {
    std::lock_guard lock(targetsLock_);
    targets_ = targets;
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
    if (!IsHandleVisible() || !HandleHit(HandlePoint(), point)) return false;
    const int order = GetTargets().order;
    TrackMenu(high_ ? TrebleMenu(order) : BassMenu(order), point, window);
    return true;
}

bool CHf_ShelvingGraph::OnMouseMove(unsigned flags, QPoint point) {
    if (!IsDragging()) return false;
    {
        std::lock_guard lock(targetsLock_);
        if ((flags & MK_SHIFT) == 0)
            targets_.frequency =
                std::clamp(Mapping().FrequencyAt(point.x()), kMinFrequency, kMaxFrequency);
        if ((flags & MK_CONTROL) == 0)
            targets_.gain = std::clamp(Mapping().LevelAt(point.y()), kMinGain, kMaxGain);
    }
    RequestGlide();
    return true;
}

CShelvingFunction& CHf_ShelvingGraph::Shelf() const {
    auto* shelf = FunctionOfKind<CShelvingFunction>(GetFunction());
    if (shelf == nullptr) throw CorvanixError("non-assigned DSP function for CHf_Graph");
    return *shelf;
}

void CHf_ShelvingGraph::Recompute(const CShelvingFunction& shelf) {
    double frequency = 0.0;
    double gain = 0.0;
    int order = 0;
    shelf.GetParams(frequency, gain, order);
    SectionCoefficients b{};
    SectionCoefficients a{};
    if (high_)
        HighShelvingCoefficients(frequency, gain, order, b, a);
    else
        ShelvingCoefficients(frequency, gain, order, b, a);
    Freqz(b, a, NextResponse(), 0, 1, kResponsePoints, 3);
    StoreResponse();
}

void CHf_ShelvingGraph::Glide() {
    try {
        CShelvingFunction& shelf = Shelf();
        Targets current{};
        shelf.GetParams(current.frequency, current.gain, current.order);
        GlideToward(
            current,
            [&]() -> std::optional<Targets> {
                const Targets target = GetTargets();
                if (!StillBoundTo(shelf)) return std::nullopt;
                return target;
            },
            [&](const Targets& step) {
                shelf.SetParams(step.frequency, step.gain, step.order);
                Targets now{};
                shelf.GetParams(now.frequency, now.gain, now.order);
                Recompute(shelf);
                return now;
            },
            kMaxGlideSteps);
    } catch (...) {
    }
}

void CHf_ShelvingGraph::Update() {
    try {
        CShelvingFunction& shelf = Shelf();
        Targets targets{};
        shelf.GetParams(targets.frequency, targets.gain, targets.order);
        SetTargets(targets);
        enabled_ = !shelf.IsBypassed();
        Recompute(shelf);
    } catch (...) {
    }
}
