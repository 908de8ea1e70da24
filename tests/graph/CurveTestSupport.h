#pragma once

#include <QWidget>
#include <vector>

#include "graph/GraphMapping.h"
#include "model/PassFilterFunction.h"
#include "model/ShelvingFunction.h"

// A plot of 600 x 300 pixels: 20 Hz at x = 10, 200 pixels a decade; 0 dB at y = 100, 4
// pixels a dB.
inline GraphMapping PlotMapping() {
    GraphMapping m;
    m.left = 10;
    m.top = 0;
    m.right = 610;
    m.bottom = 300;
    m.x0 = 10.0;
    m.xscale = 200.0;
    m.y0 = 100.0;
    m.yscale = -4.0;
    return m;
}

struct ShelfSend {
    double frequency;
    double gain;
    int order;
};

// A bass block that records what it would send.
class RecordingBass : public CBassFunction {
  public:
    int Send() override {
        ShelfSend sent{};
        GetParams(sent.frequency, sent.gain, sent.order);
        sends.push_back(sent);
        return 0;
    }
    std::vector<ShelfSend> sends;
};

// A high-pass block that, like a device with a coarse frequency word, keeps whole hertz only,
// and records what it sends.
class RoundingHighPass : public CHighPassFunction {
  public:
    int Send() override {
        frequency_ = std::round(frequency_);
        sends.push_back(frequency_);
        return 0;
    }
    std::vector<double> sends;
};
