/*
 * Computes where the parts of the graph lie and turns cursor positions into frequencies, levels,
 * bands and text, keeping no state between calls. MakeGraphLayout sets the scales in the mapping,
 * and the cursor functions read positions back through it. One band number serves the label table,
 * the label rectangles and the highlight.
 */
#include "graph/GraphCtrlLayout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

namespace {

// Indexed by band: 1000 Hz gives band 16, the entry " 1K ".
constexpr std::array<const char*, GRAPH_BANDS> kBandLabels = {
    " 25 ", " 31 ", " 40 ", " 50 ", " 63 ", " 80 ", " 100", " 125", " 160", " 200",
    " 250", " 315", " 400", " 500", " 630", " 800", " 1K ", "1K25", " 1K6", " 2K ",
    " 2K5", "3K15", " 4K ", " 5K ", " 6K3", " 8K ", " 10K", "12K5", " 16K", " 20K"};

}  // namespace

GraphCtrlLayout MakeGraphLayout(QSize client) {
    GraphCtrlLayout layout;
    layout.client = {0, 0, client.width(), client.height()};
    layout.plot = {30, 7, client.width() - 14, client.height() - 15};
    const EdgeRect& plot = layout.plot;
    GraphMapping& m = layout.mapping;
    m.left = plot.left;
    m.top = plot.top;
    m.right = plot.right;
    m.bottom = plot.bottom;
    m.x0 = plot.left;
    m.xscale = plot.Width() / (std::log10(22000.0) - std::log10(20.0));
    // 0 dB lies a third of the way down, 20 of the 60 dB. A client 262 high has a plot 240 high,
    // so y0 = 7 + 80 = 87, yscale = -4 and the button spans y 79 to 92.
    m.y0 = plot.top + std::trunc(20.0 * plot.Height() / 60.0);
    m.yscale = -plot.Height() / 60.0;
    layout.flat = {4, static_cast<int>(m.y0 - 8), 28, static_cast<int>(m.y0 + 5)};
    return layout;
}

const char* BandLabel(int band) {
    return kBandLabels.at(static_cast<std::size_t>(std::clamp(band, 0, GRAPH_BANDS - 1)));
}

EdgeRect BandLabelRect(int band, int clientBottom) {
    return {30 + 26 * band, clientBottom - 15, 56 + 26 * band, clientBottom - 3};
}

int BandOfFrequency(double frequency) {
    // Written as a negated test so that NaN gives band 0 too.
    if (!(frequency > 0.0) || !std::isfinite(frequency)) return 0;
    // 20 Hz gives -0.43, cut to 0; 20000 Hz gives 29.47, cut to 29.
    const double band = std::trunc(3.0 * std::log2(frequency / 1000.0) + 16.5);
    return static_cast<int>(std::clamp(band, 0.0, GRAPH_BANDS - 1.0));
}

double CursorFrequency(const GraphMapping& mapping, int x) {
    return std::clamp(mapping.FrequencyAt(x), 20.0, 20000.0);
}

double CursorLevel(const GraphMapping& mapping, int y) {
    return std::clamp(mapping.LevelAt(y), -40.0, 30.0);
}

QString CursorReadoutText(double frequency, double level, const std::string& curveLabel) {
    char text[64];
    // 1000 Hz at 3.5 dB reads "1000, +03.5".
    std::snprintf(text, sizeof text, "%.0f, %+05.1f", frequency, level);
    QString readout = QString::fromLatin1(text);
    if (!curveLabel.empty()) readout.prepend(QString::fromStdString(curveLabel) + ' ');
    return readout;
}

std::vector<int> GridLevels() {
    std::vector<int> levels;
    for (int level = -40; level <= 20; level += 5) levels.push_back(level);
    return levels;
}

std::vector<double> GridFrequencies() {
    std::vector<double> frequencies;
    for (double decade : {10.0, 100.0, 1000.0}) {
        // The first decade starts at 20 Hz, the left edge of the plot.
        for (int n = decade == 10.0 ? 2 : 1; n <= 9; ++n) frequencies.push_back(n * decade);
    }
    frequencies.push_back(10000.0);
    frequencies.push_back(20000.0);
    return frequencies;
}

std::vector<int> SiblingOutputs(std::uint32_t routing, int selectedChannel) {
    const int output = selectedChannel - GRAPH_INPUTS;
    if (output < 0 || output >= GRAPH_OUTPUTS) return {};
    const unsigned nibble = (routing >> (4 * output)) & 0xFu;
    if (std::popcount(nibble) != 1) return {};
    const int input = std::countr_zero(nibble);
    std::vector<int> outputs;
    for (int p = 0; p < GRAPH_OUTPUTS; ++p) {
        // Outputs with further inputs count as well: routing 0x3202 with channel 4 gives input 1
        // and outputs 0, 2 and 3.
        if ((routing >> (4 * p + input)) & 1u) outputs.push_back(p);
    }
    return outputs;
}
