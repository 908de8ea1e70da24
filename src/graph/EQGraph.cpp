/*
 * Lets the user draw a target level for each band of a graphic equaliser and finds the gains that
 * come closest through a solver. Mouse moves change drawn_ and request a glide; Glide solves,
 * stores the levels as adjusted_, sends the gains to the function and rebuilds the curve. Update
 * goes the other way and takes targets, gains and Q from the function. The target and gain arrays
 * are shared between threads and are touched under targetsLock_, which the getters hold just long
 * enough to copy.
 */
#include "graph/EQGraph.h"

#include <QMessageBox>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "graph/CurveMenus.h"
#include "graph/ResponseMath.h"
#include "model/FunctionKind.h"
#include "model/GraphicEQFunction.h"
#include "platform/CorvanixError.h"

namespace {
const QColor kCurveColour(255, 0, 0);
const QColor kAdjustedColour(128, 128, 128);
const QColor kDrawnColour(255, 0, 0);
}  // namespace

CHf_EQGraph::CHf_EQGraph(QWidget* owner, const GraphMapping* mapping, CHf_GraphEngine* engine)
    : CHf_Graph(owner, mapping, engine, HandleShape::Circle),
      bandResponse_(kEqBands),
      bandLevel_(kEqBands),
      reporter_([](const QString& text) {
          QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
          box.exec();
      }) {}

// The base class starts over first; then the targets and gains return to 0 dB, under the lock
// because Glide may run on another thread.
void CHf_EQGraph::Init() {
    functionId_ = 0;
    CHf_Graph::Init();
    std::lock_guard lock(targetsLock_);
    drawn_.fill(0.0);
    adjusted_.fill(0.0);
    gains_.fill(0.0);
}

int CHf_EQGraph::BandAt(double frequency) {
    if (!(frequency > 0.0) || !std::isfinite(frequency)) return 0;
    // Bands are a third of an octave apart with 1 kHz as band 16; the extra half makes truncation
    // round to the nearest. 1250 Hz gives 17.47, band 17. The clamp comes before the cast, so the
    // value always fits an int.
    const double band = std::trunc(3.0 * std::log2(frequency / 1000.0) + 16.5);
    return static_cast<int>(std::clamp(band, 0.0, static_cast<double>(kEqBands - 1)));
}

void CHf_EQGraph::BandResponse(const CGraphicEQFunction& eq, std::size_t band, ResponseArray& out,
                               std::size_t start, std::size_t stride, std::size_t count) {
    // Five coefficients are treated as a squared section; other counts go to the general
    // evaluation, limited to what the arrays hold.
    std::array<double, 5> b{};
    std::array<double, 5> a{};
    int n = 0;
    eq.ComputeCoefficients(band, b, a, n);
    if (n == 5)
        SquaredSectionResponse(b, a, out, start, stride, count);
    else
        Freqz(b, a, out, start, stride, count, std::clamp(n, 1, 5));
}

EqVector CHf_EQGraph::GetDrawnTargets() const {
    std::lock_guard lock(targetsLock_);
    return drawn_;
}

EqVector CHf_EQGraph::GetAdjustedTargets() const {
    std::lock_guard lock(targetsLock_);
    return adjusted_;
}

void CHf_EQGraph::SetDrawnTargets(const EqVector& targets) {
    std::lock_guard lock(targetsLock_);
    // A target that is not finite becomes 0 dB. Nothing is solved here; the new targets take
    // effect at the next glide.
    for (std::size_t i = 0; i < kEqBands; ++i)
        drawn_[i] =
            std::isfinite(targets[i]) ? std::clamp(targets[i], kMinTarget, kMaxTarget) : 0.0;
}

EqVector CHf_EQGraph::GetGains() const {
    std::lock_guard lock(targetsLock_);
    return gains_;
}

double CHf_EQGraph::GetQ() const { return q_; }

void CHf_EQGraph::SetQ(double q) {
    if (!(q > 0.0) || !std::isfinite(q)) return;
    // The function is set before the cached q_, so if this throws, q_ keeps its old value.
    Equaliser().SetQ(q);
    q_ = q;
}

std::optional<double> CHf_EQGraph::GetBoundQ() const {
    // Unlike GetQ, which returns the cached value, this asks the bound function and gives none
    // when it is not a graphic equaliser.
    const CGraphicEQFunction* eq = FunctionOfKind<CGraphicEQFunction>(BoundFunction());
    if (eq == nullptr) return std::nullopt;
    return eq->GetQ();
}

// Requires a bound graphic equaliser. Glide and Update call it inside their try blocks; SetQ does
// not.
CGraphicEQFunction& CHf_EQGraph::Equaliser() const {
    return ExpectKind<CGraphicEQFunction>(*GetFunction());
}

QPoint CHf_EQGraph::BandHandle(std::size_t band, double level) const {
    return {Mapping().HandleX(GetResponseTables().frequency[BandPoint(band)]),
            Mapping().HandleY(level)};
}

void CHf_EQGraph::Draw(QPainter& painter) {
    DrawPoints(painter, kCurveColour);
    if (!IsHandleVisible()) return;
    const EqVector drawn = GetDrawnTargets();
    const EqVector adjusted = GetAdjustedTargets();
    // The grey handles show the adjusted levels and go first, so the red drawn ones stay visible
    // where both coincide.
    for (std::size_t b = 0; b < kEqBands; ++b) {
        const QPoint handle = BandHandle(b, adjusted[b]);
        DrawHandleAt(painter, kAdjustedColour, handle.x(), handle.y());
    }
    for (std::size_t b = 0; b < kEqBands; ++b) {
        const QPoint handle = BandHandle(b, drawn[b]);
        DrawHandleAt(painter, kDrawnColour, handle.x(), handle.y());
    }
}

bool CHf_EQGraph::OnLButtonDown(unsigned /*flags*/, QPoint point) {
    if (IsHandleVisible()) {
        // The column alone picks the band; the hit test then needs the point to be on that band's
        // drawn handle.
        currentBand_ = BandAt(Mapping().FrequencyAt(point.x()));
        const auto band = static_cast<std::size_t>(currentBand_);
        if (HandleHit(BandHandle(band, GetDrawnTargets()[band]), point)) StartDrag();
    }
    return IsDragging();
}

bool CHf_EQGraph::OnRButtonDown(unsigned /*flags*/, QPoint point, const CurveCommandSink& window) {
    // Without a qLocked_ callback the Q counts as unlocked.
    const bool locked = qLocked_ && qLocked_();
    if (!IsHandleVisible() || locked) return false;
    currentBand_ = BandAt(Mapping().FrequencyAt(point.x()));
    const auto band = static_cast<std::size_t>(currentBand_);
    if (!HandleHit(BandHandle(band, GetDrawnTargets()[band]), point)) return false;
    TrackMenu(EqualiserQMenu(q_), point, window);
    return true;
}

bool CHf_EQGraph::OnMouseMove(unsigned flags, QPoint point) {
    if (!IsDragging() || point.x() <= Mapping().left || point.x() >= Mapping().right) return false;
    const int i = currentBand_;
    // Shift holds the drag on its band. Control keeps band i's level instead of following the
    // mouse, so moving across bands copies that level to them.
    const int j = (flags & MK_SHIFT) != 0 ? i : BandAt(Mapping().FrequencyAt(point.x()));
    {
        std::lock_guard lock(targetsLock_);
        const double level = Mapping().LevelAt(point.y());
        const double v = (flags & MK_CONTROL) != 0 ? drawn_[static_cast<std::size_t>(i)]
                                                   : std::clamp(std::isfinite(level) ? level : 0.0,
                                                                kMinTarget, kMaxTarget);
        if (j == i) {
            drawn_[static_cast<std::size_t>(j)] = v;
        } else {
            // The bands from i (exclusive) to j on the straight line to the new level.
            const double d = (drawn_[static_cast<std::size_t>(i)] - v) / (i - j);
            double value = v;
            const int toward = j > i ? -1 : 1;
            for (int band = j; band != i; band += toward) {
                drawn_[static_cast<std::size_t>(band)] = value;
                value = j > i ? value - d : value + d;
            }
        }
    }
    RequestGlide();
    // The next move draws its line from here.
    currentBand_ = j;
    return true;
}

bool CHf_EQGraph::OnLButtonUp(unsigned flags, QPoint point) {
    if (IsDragging()) {
        {
            std::lock_guard lock(targetsLock_);
            // On release the drawn handles drop onto the last levels the solver stored. After
            // failed solves that is the last good result.
            drawn_ = adjusted_;
        }
        Invalidate();
    }
    return CHf_Graph::OnLButtonUp(flags, point);
}

void CHf_EQGraph::ComputeBandCentres(const CGraphicEQFunction& eq) {
    for (std::size_t b = 0; b < kEqBands; ++b) {
        // Evaluates the 30 band centres only, 20 table points apart. The stride has to match the
        // spacing of BandPoint, because the loop below reads those entries.
        BandResponse(eq, b, bandResponse_[b], BandPoint(0), 20, kEqBands);
        // The solver reads the levels at the band centres only.
        for (std::size_t r = 0; r < kEqBands; ++r)
            bandLevel_[b][BandPoint(r)] = LevelDb(bandResponse_[b][BandPoint(r)]);
    }
}

void CHf_EQGraph::StoreProduct(const CGraphicEQFunction& eq) {
    // The bands' product in one pass, each band's numerator and denominator multiplied on
    // their own: one division a point instead of thirty.
    std::array<ResponseFactor, kEqBands> factors;
    for (std::size_t band = 0; band < kEqBands; ++band) {
        ResponseFactor& factor = factors[band];
        std::array<double, 5> b{};
        std::array<double, 5> a{};
        int n = 0;
        eq.ComputeCoefficients(band, b, a, n);
        SectionCoefficients sb{};
        SectionCoefficients sa{};
        // A squared section is reduced to its three-coefficient root and counted with power 2,
        // which is cheaper to evaluate. If no root is found, the coefficients are used as they
        // are.
        if (n == 5 && SquareRootOfQuartic(b, a, sb, sa)) {
            std::copy(sb.begin(), sb.end(), factor.b.begin());
            std::copy(sa.begin(), sa.end(), factor.a.begin());
            factor.n = 3;
            factor.power = 2;
        } else {
            factor.b = b;
            factor.a = a;
            factor.n = std::clamp(n, 1, 5);
        }
    }
    ProductResponse(factors, NextResponse());
    StoreResponse();
}

void CHf_EQGraph::ReportFailure() {
    // Told once until a solve succeeds again; shown on the GUI thread, never here.
    if (failureShown_.exchange(true)) return;
    // The task gets its own copy of the reporter, so it need not read the member later. An empty
    // one shows nothing.
    auto reporter = reporter_;
    RunOnOwnerThread([reporter] {
        if (reporter) reporter(QString::fromUtf8(kSolveFailure));
    });
}

void CHf_EQGraph::Glide() {
    // Solve works on this copy of the drawn targets, so the mouse can change drawn_ meanwhile
    // without disturbing it.
    EqVector adjusted = GetDrawnTargets();
    try {
        CGraphicEQFunction& eq = Equaliser();
        ComputeBandCentres(eq);
        EqCentreLevels levels{};
        for (std::size_t c = 0; c < kEqBands; ++c)
            for (std::size_t r = 0; r < kEqBands; ++r) levels[c][r] = bandLevel_[c][BandPoint(r)];
        EqVector gains{};
        if (!Solve(levels, adjusted, gains, kEqGainLimit, matrix_)) {
            // No finite solution: the device and the curve keep the last good gains.
            ReportFailure();
            return;
        }
        if (!StillBoundTo(eq)) return;  // rebound while solving: not ours to send any more
        {
            // Levels and gains are stored together so that they belong to the same solve. The lock
            // ends before SetGains.
            std::lock_guard lock(targetsLock_);
            adjusted_ = adjusted;
            gains_ = gains;
        }
        // The gains must be set before StoreProduct, which reads the coefficients back from the
        // function.
        eq.SetGains(gains);
        failureShown_ = false;
        StoreProduct(eq);
    } catch (...) {
        // An exception counts as a failed solve and does not leave the method.
        ReportFailure();
    }
}

void CHf_EQGraph::Update() {
    try {
        CGraphicEQFunction& eq = Equaliser();
        enabled_ = !eq.IsBypassed();
        // The response must be stored first, since the targets are read from it. Drawn and
        // adjusted become equal, so both sets of handles start on the curve.
        StoreProduct(eq);
        const ResponseArray response = GetResponse();
        {
            std::lock_guard lock(targetsLock_);
            for (std::size_t c = 0; c < kEqBands; ++c) {
                drawn_[c] = adjusted_[c] = LevelDb(response[BandPoint(c)]);
            }
            eq.GetGains(gains_);
        }
        q_ = eq.GetQ();
        Invalidate();
    } catch (...) {
    }
}
