#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "graph/EQSolver.h"
#include "graph/Graph.h"

class CGraphicEQFunction;

// The 30-band graphic equaliser's curve (CGraphicEQFunction, or the crossover input's
// CTrellGraphicEQFunction; function id 0). The user draws one target level a band (red
// handles); the solver finds the band gains that give that curve, pulling a target toward 0 dB
// where a gain would pass +-15 dB (grey handles show the achievable targets).
class CHf_EQGraph : public CHf_Graph {
  public:
    static constexpr double kMinTarget = -30.0;
    static constexpr double kMaxTarget = 30.0;
    static constexpr const char* kSolveFailure = "Exception calculating EQ solution";

    CHf_EQGraph(QWidget* owner, const GraphMapping* mapping, CHf_GraphEngine* engine);

    void Init() override;
    void Draw(QPainter& painter) override;
    bool OnLButtonDown(unsigned flags, QPoint point) override;
    bool OnRButtonDown(unsigned flags, QPoint point, const CurveCommandSink& window) override;
    bool OnMouseMove(unsigned flags, QPoint point) override;
    bool OnLButtonUp(unsigned flags, QPoint point) override;
    void Glide() override;
    void Update() override;

    // The function's common Q, and the curve's; a Q that is not positive and finite is
    // ignored.
    void SetQ(double q);
    double GetQ() const;

    // Whether the owner locks forbid the Q menu now; never locked without one. GUI thread.
    void SetQLock(std::function<bool()> locked) { qLocked_ = std::move(locked); }
    // The bound function's Q; none without a graphic equaliser bound.
    std::optional<double> GetBoundQ() const;
    // Shows a failure to the user; always called on the owner's (GUI) thread. A message box
    // by default.
    void SetErrorReporter(std::function<void(const QString&)> reporter) {
        reporter_ = std::move(reporter);
    }

    // Drawn targets (red) and adjusted targets (grey), dB.
    EqVector GetDrawnTargets() const;
    EqVector GetAdjustedTargets() const;
    void SetDrawnTargets(const EqVector& targets);
    EqVector GetGains() const;
    int GetCurrentBand() const { return currentBand_; }

    // The band under a frequency, trunc(3 log2(f / 1000) + 16.5), kept within 0..29.
    static int BandAt(double frequency);
    // Band b's table point, 20 + 20 b.
    static std::size_t BandPoint(std::size_t band) { return 20 + 20 * band; }
    // One band's response from its coefficients (count 3: a biquad; 5: a section applied
    // twice) at count table points from start.
    static void BandResponse(const CGraphicEQFunction& eq, std::size_t band, ResponseArray& out,
                             std::size_t start, std::size_t stride, std::size_t count);

  private:
    CGraphicEQFunction& Equaliser() const;
    // Each band's response and level at the 30 band centres, for the solver.
    void ComputeBandCentres(const CGraphicEQFunction& eq);
    // The overall response from the bands' coefficients, stored as the curve.
    void StoreProduct(const CGraphicEQFunction& eq);
    void ReportFailure();
    QPoint BandHandle(std::size_t band, double level) const;

    int currentBand_ = 0;
    std::atomic<double> q_{0.0};
    EqVector drawn_{};     // A, guarded by targetsLock_
    EqVector adjusted_{};  // B, guarded by targetsLock_
    EqVector gains_{};     // C, guarded by targetsLock_
    // Engine thread only: band responses and levels at the band centres, the solver's system.
    std::vector<ResponseArray> bandResponse_;
    std::vector<std::array<double, kResponsePoints>> bandLevel_;
    EqMatrix matrix_{};
    std::function<bool()> qLocked_;
    std::function<void(const QString&)> reporter_;
    std::atomic<bool> failureShown_{false};
};
