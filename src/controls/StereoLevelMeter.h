#pragma once

#include <QFont>
#include <QWidget>
#include <cstdint>

// A passive level meter of the equaliser pages: up to two bars rising from -75 dB at the
// bottom to 0 dB at the top, each with a peak segment, a clip lamp and a peak readout in the
// LCD font. It holds only what the host last gave it. GUI thread only.
class CStereoLevelMeter : public QWidget {
    Q_OBJECT

  public:
    explicit CStereoLevelMeter(QWidget* parent = nullptr);

    // dB values, each clamped to the range; bit 0 of `flags` is channel 1's clip, bit 1
    // channel 2's.
    void SetLevels(double bar1, double peak1, double bar2, double peak2, std::uint16_t flags);
    // Bounds for clamping the values given (the hosts use -80 and 0).
    void SetRange(double lower, double upper);
    // 0 channel 1 only, 1 channel 2 only, 2 both: the device's channel-mode word, written by
    // the host before it updates the levels. Each setter repaints only on a change.
    void SetChannelMode(std::uint16_t mode);

    double Bar(int channel) const { return channel == 0 ? bar1_ : bar2_; }
    double Peak(int channel) const { return channel == 0 ? peak1_ : peak2_; }
    bool Clip(int channel) const { return (channel == 0 ? clip1_ : clip2_) != 0; }
    std::uint16_t ChannelMode() const { return mode_; }
    // The bottom segment's row at the current size.
    int BottomRow() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double bar1_ = -100.0;
    double peak1_ = -100.0;
    int clip1_ = 0;
    double bar2_ = -100.0;
    double peak2_ = -100.0;
    int clip2_ = 0;
    double lower_ = -80.0;
    double upper_ = 0.0;
    std::uint16_t mode_ = 2;
    QFont font_;
};
