#pragma once

#include <QFont>
#include <QString>
#include <QWidget>
#include <array>

#include "platform/qt/ColorRef.h"

// A passive reduction meter of the equaliser pages: up to two bars hanging from the top, 0 at
// the top and growing downwards, drawn as LED ladders with captions and readouts in the LCD
// font. It holds only what the host last gave it. GUI thread only.
class CSegmentMeter : public QWidget {
    Q_OBJECT

  public:
    explicit CSegmentMeter(QWidget* parent = nullptr);

    // Reductions in (negative) dB: each stored negated and raised to the lower bound. Mode 0
    // shows bar A, 1 bar B, 2 both.
    void SetLevels(double levelA, double levelB, int mode);
    void SetRange(double lower, double upper);
    void SetLabels(const QString& first, const QString& second);
    // Unlit and lit colours of the three zones, in that order; no repaint.
    void SetColors(ColorRef zone1Unlit, ColorRef zone1Lit, ColorRef zone2Unlit, ColorRef zone2Lit,
                   ColorRef zone3Unlit, ColorRef zone3Lit);

    double LevelA() const { return levelA_; }
    double LevelB() const { return levelB_; }
    int Mode() const { return mode_; }
    // The top row of the segments and the bars' x ranges at the current size.
    int FirstRow() const;
    ColorRef ZoneColor(int zone, bool lit) const { return colors_[2 * zone + (lit ? 1 : 0)]; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double levelA_ = 0.0;
    double levelB_ = 0.0;
    double lower_ = 0.0;
    double upper_ = 30.0;
    int mode_ = 2;
    std::array<ColorRef, 6> colors_{0x008000, 0x00FF00, 0x008080, 0x00FFFF, 0x004080, 0x0080FF};
    QString second_ = QStringLiteral("R");
    QString first_ = QStringLiteral("L");
    QFont font_;
};
