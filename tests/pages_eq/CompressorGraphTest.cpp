// What the transfer graph draws: the curve in black and the operating points of the channels
// the mode shows.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <cstdlib>

#include "controls/SystemColors.h"
#include "pages_eq/CompressorGraph.h"
#include "platform/qt/ColorRef.h"

namespace {

// The offscreen surface may round a channel by a few steps.
bool Near(const QColor& drawn, const QColor& want) {
    return std::abs(drawn.red() - want.red()) <= 8 && std::abs(drawn.green() - want.green()) <= 8 &&
           std::abs(drawn.blue() - want.blue()) <= 8;
}

TEST(CompressorGraph, DrawsTheCurveAndTheShownChannelsPoints) {
    CCompressorGraph graph;
    graph.resize(130, 70);
    graph.SetCurve(-30.0, -20.0, 4.0, false);
    const GraphPlot plot = GraphPlot::OfClient(130, 70);
    QImage image = graph.grab().toImage();
    for (int column : {10, 50, 90, 115}) {
        const auto [x, y] = plot.CurvePoint(graph.Curve(), column);
        EXPECT_TRUE(Near(image.pixelColor(x, y), Qt::black)) << column;
    }

    // First channel only: its point in green, none for the second.
    graph.SetLive(0.0, 0.0, 0, -10.0, -50.0);
    image = graph.grab().toImage();
    const auto points = graph.OperatingPoints();
    EXPECT_TRUE(Near(image.pixelColor(points[0]), ToQColor(0x30F000)));
    EXPECT_FALSE(Near(image.pixelColor(points[1]), ToQColor(0x25C000)));

    // Both channels.
    graph.SetLive(0.0, 0.0, 2, -10.0, -50.0);
    image = graph.grab().toImage();
    EXPECT_TRUE(Near(image.pixelColor(points[0]), ToQColor(0x30F000)));
    EXPECT_TRUE(Near(image.pixelColor(points[1]), ToQColor(0x25C000)));
}

TEST(CompressorGraph, FrameIsLitFromTheTopLeft) {
    CCompressorGraph graph;
    graph.resize(130, 70);
    const QImage image = graph.grab().toImage();
    const QColor dark = GetSystemColor(SystemColor::DarkShadow3D, graph.palette());
    // Midpoints of the four edges, away from the corners where the edges meet.
    EXPECT_TRUE(Near(image.pixelColor(65, 0), Qt::white)) << "top";
    EXPECT_TRUE(Near(image.pixelColor(0, 35), Qt::white)) << "left";
    EXPECT_TRUE(Near(image.pixelColor(65, 69), dark)) << "bottom";
    EXPECT_TRUE(Near(image.pixelColor(129, 35), dark)) << "right";
}

}  // namespace
