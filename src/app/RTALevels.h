#pragma once

#include <array>
#include <cstdint>

class MemBlock;

// What the analyser window shows, without the window: the 30 band levels of each channel of
// an equaliser's live-data reply, the slowly following markers, the release mode (which sets
// the level offset of the reply's values) and the scale. Entry 2k is band k of the first
// channel, 2k + 1 band k of the second. GUI thread only.
class CRTALevels {
  public:
    static constexpr int BANDS = 30;
    static constexpr int ENTRIES = 2 * BANDS;
    static constexpr double FLOOR = -100.0;         // before the first reply
    static constexpr double STEP_DB = 0.625;        // one step of a band value
    static constexpr int FIRST_CHANNEL_WORD = 11;   // words 11 to 40
    static constexpr int SECOND_CHANNEL_WORD = 51;  // words 51 to 80

    struct Release {
        float coefficient;  // sent to the processor
        float offset;       // dB added to every band value
    };
    static constexpr std::array<Release, 4> RELEASES{
        {{0.99997920f, -33.63f}, {0.99993747f, -24.08f}, {0.99979252f, -13.66f}, {0.999f, 0.0f}}};
    struct Scale {
        double bottom, top, step;
    };
    static constexpr std::array<Scale, 3> SCALES{
        {{-20.0, 0.0, 0.5}, {-40.0, 0.0, 1.0}, {-80.0, 0.0, 2.0}}};

    CRTALevels();

    // Takes one live-data reply: each band is its signed word x 0.625 plus the release mode's
    // offset, held to the scale; each marker moves 1 % of the way to its band. A reply too
    // short for the bands changes nothing and gives false.
    bool SetData(const MemBlock& reply);

    // Modes 0 to 3 and scales 0 to 2; anything else is ignored.
    void SetReleaseMode(int mode);
    int GetReleaseMode() const { return releaseMode_; }
    void SetScale(int index);
    int GetScaleIndex() const { return scaleIndex_; }
    const Scale& GetScale() const { return SCALES[static_cast<std::size_t>(scaleIndex_)]; }

    double Current(int entry) const { return current_.at(static_cast<std::size_t>(entry)); }
    double Marker(int entry) const { return marker_.at(static_cast<std::size_t>(entry)); }

    // The 1-pixel lines (3 pixels apart) of a column up to `level`: one for each step from the
    // scale's bottom while the value stays below the level.
    int LineCount(double level) const;
    // The marker's height above the plot bottom in pixels.
    int MarkerRise(int entry) const;

    // What the plot shows of each entry at the current scale: its lit lines and its marker's
    // rise. Levels that move less than a line leave it as it was.
    struct Picture {
        std::array<int, ENTRIES> lines{};
        std::array<int, ENTRIES> markers{};
        bool operator==(const Picture&) const = default;
    };
    Picture Drawn() const;

  private:
    std::array<double, ENTRIES> current_{};
    std::array<double, ENTRIES> marker_{};
    int scaleIndex_ = 2;
    int releaseMode_ = 3;
};
