#pragma once

// What the shelving and pass-filter pages glide (see GlideToward in graph/ResponseMath.h).

// A shelf's values as its setter takes them.
struct ShelfSetting {
    double frequency = 0.0;
    double gain = 0.0;
    int order = 2;
    bool operator==(const ShelfSetting&) const = default;
};

// A pass filter's values as its setter takes them.
struct PassSetting {
    int type = 0;
    int order = 4;
    double frequency = 0.0;
    bool operator==(const PassSetting&) const = default;
};
