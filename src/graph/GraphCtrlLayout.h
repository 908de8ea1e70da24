#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graph/GraphMapping.h"

// The layout and the pure arithmetic shared by the two response-graph controls: the plot
// spans 20 Hz to 22 kHz and +20 to -40 dB, with band labels below it and a "Flat" button at
// the 0 dB line. Rectangles are given by their edges, right and bottom exclusive.
inline constexpr int GRAPH_BANDS = 30;
inline constexpr int GRAPH_OUTPUTS = 8;
inline constexpr int GRAPH_INPUTS = 4;

struct EdgeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Contains(QPoint p) const {
        return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
    }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
};

struct GraphCtrlLayout {
    EdgeRect client;
    EdgeRect plot;
    EdgeRect flat;
    GraphMapping mapping;
};

// The plot is the client deflated by 30 left, 7 top, 14 right and 15 bottom.
GraphCtrlLayout MakeGraphLayout(QSize client);

// Band b's label: four characters, " 25 " to " 20K".
const char* BandLabel(int band);
EdgeRect BandLabelRect(int band, int clientBottom);
// The band under a frequency: trunc(3 log2(f / 1000) + 16.5), kept within 0..29.
int BandOfFrequency(double frequency);

// What the cursor at a plot point reads: the frequency within 20..20000 Hz and the level
// within -40..+30 dB.
double CursorFrequency(const GraphMapping& mapping, int x);
double CursorLevel(const GraphMapping& mapping, int y);
// "f, L" as "%.0f, %+05.1f", preceded by the curve's label and a space when there is one.
QString CursorReadoutText(double frequency, double level, const std::string& curveLabel);

// The grid: levels -40 to +20 dB a 5 dB, and the frequencies of the vertical lines.
std::vector<int> GridLevels();
std::vector<double> GridFrequencies();

// The crossover's output routing word has bit 4 o + i set when output o is fed by input i.
// For a selected channel (0..3 inputs, 4..11 outputs) the outputs whose overall responses are
// drawn in grey: when the selected output is fed by exactly one input, every output fed by
// that input (the selected one too); otherwise none.
std::vector<int> SiblingOutputs(std::uint32_t routing, int selectedChannel);
