#pragma once

#include <QWidget>
#include <array>

#include "pages_eq/CompressorLogic.h"

// The transfer curve of one compressor band, -60 .. 0 dB on both axes, with the operating
// points of the two channels at their live input levels. GUI thread only.
class CCompressorGraph : public QWidget {
    Q_OBJECT

  public:
    explicit CCompressorGraph(QWidget* parent = nullptr);

    void SetCurve(double kneeStart, double kneeEnd, double ratio, bool linked);
    // The reductions are not shown; the levels place the operating points.
    void SetLive(double reduction1, double reduction2, int mode, double level1, double level2);

    const TransferCurve& Curve() const { return curve_; }
    bool IsLinked() const { return linked_; }
    int Mode() const { return mode_; }
    // The operating points in client pixels at the current size.
    std::array<QPoint, 2> OperatingPoints() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TransferCurve curve_;
    bool linked_ = false;
    int mode_ = 0;
    std::array<double, 2> levels_{-80.0, -80.0};
};
