/*
 * Implements a parametric band's curve, whose three handles edit frequency, gain and Q. A left
 * press records which handle was hit and starts a drag; each mouse move then converts the pointer
 * position into target values under the targets lock and requests a glide. Drawing and hit testing
 * place the handles from those targets. Recompute instead reads the band from the function, has
 * the port design its coefficients and evaluates the response from them.
 */
#include "graph/ParGraph.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graph/ResponseMath.h"
#include "model/DSPFunction.h"

namespace {
const QColor kParColour(0, 255, 255);
}  // namespace

CHf_ParGraphBase::CHf_ParGraphBase(bool crossover, std::uint16_t band, const BandPort& port,
                                   QWidget* owner, const GraphMapping* mapping,
                                   CHf_GraphEngine* engine)
    : CHf_ValueCurve(owner, mapping, engine, HandleShape::Diamond),
      crossover_(crossover),
      band_(band),
      port_(port),
      beep_([] { QApplication::beep(); }) {
    targets_ = {2500.0, -25.0, 5.0, 0};
}

void CHf_ParGraphBase::Init() {
    // Band 0 is function 1, the same one-based number that GetLabel shows as P_01.
    functionId_ = static_cast<std::uint16_t>(band_ + 1);
    CHf_Graph::Init();
    SetTargets({2500.0, -25.0, 5.0, 0});
}

QPoint CHf_ParGraphBase::CentrePoint() const {
    const Targets targets = GetTargets();
    return {Mapping().HandleX(targets.frequency), Mapping().HandleY(targets.gain)};
}

int CHf_ParGraphBase::DrawnWidth() const {
    const double q = GetTargets().q;
    // Written as a negated comparison so that NaN fails it too; zero would otherwise divide.
    if (!(q > 0.0) || !std::isfinite(q)) return 0;
    // Adding 0.5 before truncation rounds: Q 9 gives 17.8, drawn at 18 pixels but hit-tested at 17
    // by HitWidth.
    return ToPixel(kWidthPixels / q + 0.5);
}

int CHf_ParGraphBase::HitWidth() const {
    const double q = GetTargets().q;
    if (!(q > 0.0) || !std::isfinite(q)) return 0;
    return ToPixel(kWidthPixels / q);
}

std::string CHf_ParGraphBase::GetLabel() const {
    char label[16];
    std::snprintf(label, sizeof label, "P_%02d", band_ + 1);
    return label;
}

void CHf_ParGraphBase::Draw(QPainter& painter) {
    DrawPoints(painter, kParColour);
    const QPoint centre = CentrePoint();
    const int w = DrawnWidth();
    if (!crossover_ || IsHandleVisible()) {
        DrawHandleAt(painter, kParColour, centre.x(), centre.y());
        DrawHandleAt(painter, kParColour, centre.x() - w, centre.y());
        DrawHandleAt(painter, kParColour, centre.x() + w, centre.y());
    }
    // The dotted line is drawn even while the crossover's handles are hidden. It stops 3 pixels
    // short of each width handle's centre, where the 7-pixel outline begins: Q 5 gives a width of
    // 32, so it runs 29 pixels either way.
    painter.save();
    painter.setPen(QPen(kParColour, 1, Qt::DotLine));
    painter.drawLine(centre.x() - w + 3, centre.y(), centre.x() + w - 3, centre.y());
    painter.restore();
}

int CHf_ParGraphBase::HandleAt(QPoint point) const {
    const QPoint centre = CentrePoint();
    const int w = HitWidth();
    // The centre is tested first and wins where the boxes overlap. At Q 20 the width handles are
    // only 8 pixels away, inside the reach of the 10-pixel boxes.
    if (HandleHit(centre, point)) return 0;
    if (HandleHit(centre + QPoint(w, 0), point)) return 1;
    if (HandleHit(centre - QPoint(w, 0), point)) return 2;
    return -1;
}

bool CHf_ParGraphBase::OnLButtonDown(unsigned /*flags*/, QPoint point) {
    if (!IsHandleVisible()) return IsDragging();
    const int handle = HandleAt(point);
    if (handle >= 0) {
        hitHandle_ = handle;
        StartDrag();
    }
    return IsDragging();
}

bool CHf_ParGraphBase::OnRButtonDown(unsigned /*flags*/, QPoint point,
                                     const CurveCommandSink& /*window*/) {
    if (!IsHandleVisible() || !HandleHit(CentrePoint(), point)) return false;
    // SetBeep may have stored an empty function, and calling one would throw.
    if (beep_) beep_();
    return true;
}

bool CHf_ParGraphBase::OnMouseMove(unsigned flags, QPoint point) {
    if (!IsDragging()) return false;
    {
        std::lock_guard lock(targetsLock_);
        if (hitHandle_ == 0) {
            // Shift holds the frequency and Control holds the gain, so either key limits the drag
            // to one axis.
            if ((flags & MK_SHIFT) == 0)
                targets_.frequency =
                    std::clamp(Mapping().FrequencyAt(point.x()), kMinFrequency, kMaxFrequency);
            if ((flags & MK_CONTROL) == 0)
                targets_.gain = std::clamp(Mapping().LevelAt(point.y()), kMinGain, kMaxGain);
        } else {
            const int centre = Mapping().HandleX(targets_.frequency);
            // The distance is measured outwards from the centre on the side of the held handle. A
            // pointer 40 pixels out gives Q 4; one that crosses the centre gives a negative
            // distance, which the minimum of 5 raises, so the divisor stays positive and Q cannot
            // exceed 32.
            const int d =
                std::max(hitHandle_ == 1 ? point.x() - centre : centre - point.x(), kMinWidth);
            targets_.q = kWidthPixels / d;
        }
    }
    RequestGlide();
    return true;
}

bool CHf_ParGraphBase::HitTest(unsigned /*flags*/, QPoint point) {
    // A hidden handle (a band the owner locks forbid) is not there to hover over.
    return IsHandleVisible() && HandleAt(point) >= 0;
}

void CHf_ParGraphBase::ReadParams(const CDSPFunction& function, Targets& values) const {
    port_.Read(function, values);
}

void CHf_ParGraphBase::WriteParams(CDSPFunction& function, const Targets& values) const {
    port_.Write(function, values);
}

void CHf_ParGraphBase::Recompute(const CDSPFunction& function) {
    Targets values{};
    ReadParams(function, values);
    SectionCoefficients b{};
    SectionCoefficients a{};
    port_.Coefficients(values, b, a);
    Freqz(b, a, NextResponse(), 0, 1, kResponsePoints, 3);
    StoreResponse();
}
