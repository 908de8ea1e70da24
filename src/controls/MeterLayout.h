#pragma once

#include "controls/MeterScale.h"
#include "controls/PixelRect.h"

// Where the crossover meters put their segments, marks, lamps and readouts, from the client
// rectangle and the values. Rectangles exclude their right and bottom edges; a one-pixel
// segment at x covers column x, one at row y covers row y.

// The horizontal level meter of the channel strips: the peak readout in the 20 pixels on the
// left, 3-pixel segments rising to the right from -75 to 0 dB, then the clip lamp.
struct LevelMeterLayout {
    static constexpr int PITCH = 3;
    static constexpr double SCALE_LOW = -75;
    static constexpr double SCALE_HIGH = 0;

    explicit LevelMeterLayout(const PixelRect& client);

    int SegmentX(int index) const { return firstX + PITCH * index; }
    // The column from which on the unlit image shows: left of it the lit one.
    int SplitX(double low, double high, double bar) const;
    // The left column of the two-pixel peak mark.
    int PeakX(double peak) const;
    // The lamp after the last segment; the clip lamp lights there.
    PixelRect Lamp() const;
    PixelRect Segment(int index) const {
        return {SegmentX(index), segmentTop, SegmentX(index) + 1, segmentBottom};
    }
    PixelRect PeakMark(double peak) const {
        return {PeakX(peak), segmentTop, PeakX(peak) + 2, segmentBottom};
    }
    PixelRect Readout() const {
        return {client.left, client.top, client.left + 20, client.bottom - 1};
    }

    PixelRect client;
    PixelRect inner;
    int firstX;
    int segmentTop;
    int segmentBottom;
    int segmentCount;
};

// The vertical meters of the gain and limiter strips (gain meter, meter relative to the
// threshold): 2-pixel segments rising from the range low, marks and labels to their right,
// the peak readout below.
struct VerticalMeterLayout {
    static constexpr int PITCH = 2;

    VerticalMeterLayout(const PixelRect& client, double low, double high, const StepLaw& next);

    int SegmentY(int index) const { return firstY - PITCH * index; }
    // The row from which on downwards the lit image shows: above it the unlit one.
    int SplitY(double bar) const;
    PixelRect Segment(int index) const {
        return {inner.left + 1, SegmentY(index), inner.right - 1, SegmentY(index) + 1};
    }
    // Two rows: the segment at or above the peak and the gap above it.
    PixelRect PeakMark(double peak) const;
    PixelRect MajorTick(int index) const {
        return {inner.right, SegmentY(index), inner.right + 4, SegmentY(index) + 1};
    }
    PixelRect MinorTick(int index) const {
        return {inner.right, SegmentY(index), inner.right + 2, SegmentY(index) + 1};
    }
    PixelRect Label(int index) const {
        return {inner.right + 4, SegmentY(index) - 4, client.right, SegmentY(index) + 4};
    }
    // The ten rows below the top of the inner area, whatever the height: the gain meter's
    // clip lamp lights there, and the unlit scale shows it dark at the same place.
    PixelRect Lamp() const;
    PixelRect Readout() const {
        return {client.left + 2, client.bottom - 16, client.left + 30, client.bottom - 2};
    }

    PixelRect client;
    PixelRect inner;
    double low;
    double high;
    StepLaw next;
    int firstY;
    int segmentCount;
};

// The limiter bar of the output strips: 3-pixel segments growing leftwards from the right.
struct BarIndicatorLayout {
    static constexpr int PITCH = 3;

    BarIndicatorLayout(const PixelRect& client, double low, double high, const StepLaw& next);

    int SegmentX(int index) const { return client.right - 3 - PITCH * index; }
    // The column from which on to the right edge the lit image shows.
    int SplitX(double value) const;
    PixelRect Segment(int index) const {
        return {SegmentX(index), client.top + 1, SegmentX(index) + 1, client.bottom - 1};
    }

    PixelRect client;
    double low;
    double high;
    StepLaw next;
    int segmentCount;
};

// The gain-reduction bar of the limiter strips: 2-pixel segments hanging from the top, marks
// left of the bar, the readout below.
struct ScaledBarLayout {
    static constexpr int PITCH = 2;

    ScaledBarLayout(const PixelRect& client, double low, double high, const StepLaw& next);

    int SegmentY(int index) const { return inner.top + 1 + PITCH * index; }
    // The row from which on downwards the unlit image shows: above it the lit one.
    int SplitY(double value) const;
    PixelRect Segment(int index) const {
        return {inner.left + 1, SegmentY(index), inner.right - 1, SegmentY(index) + 1};
    }
    PixelRect MajorTick(int index) const {
        return {inner.left - 4, SegmentY(index), inner.left, SegmentY(index) + 1};
    }
    PixelRect MinorTick(int index) const {
        return {inner.left - 2, SegmentY(index), inner.left, SegmentY(index) + 1};
    }
    PixelRect Readout() const {
        return {client.left + 2, client.bottom - 16, client.left + 30, client.bottom - 2};
    }

    PixelRect client;
    PixelRect inner;
    double low;
    double high;
    StepLaw next;
    int segmentCount;
};
