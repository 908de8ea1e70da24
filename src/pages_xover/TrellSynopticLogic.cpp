/*
 * Holds the calculations behind the crossover block diagram: decoding a live-level reply, editing
 * and hit-testing the routing, choosing highlights and status colours, and formatting temperatures
 * and presets. The functions keep no state and work on values passed in. Routing is a bit mask
 * with one bit per input and output pair, reached through RouteBit and Routes.
 */
#include "pages_xover/TrellSynopticLogic.h"

#include <ctime>

#include "bus/Preset.h"
#include "model/FilterDesign.h"
#include "pages_xover/TrellFunctionIds.h"
#include "platform/MemBlock.h"

namespace {
constexpr std::size_t FIRST_LEVEL_WORD = 5;  // byte 10
constexpr int CLIP_ABOVE = 3;                // 3/32 dB
constexpr int HIT_REACH = 5;
// Colours hold red in the low byte and blue in the high one, so 0x0000FF is red, not blue.
constexpr ColorRef RED = 0x0000FF;
constexpr ColorRef ORANGE = 0x0080FF;
constexpr ColorRef GREEN = 0x00FF00;

double FromRaw(std::int16_t raw) { return RoundTo(raw / 32.0, 1); }
}  // namespace

// The reply has a bar and a peak word for each meter, then one word per limiter, so limiter j
// follows at twice the meter count plus j. Levels are signed 1/32 dB steps: 0xFFE0 reads as -32,
// which is -1 dB.
LiveLevels ParseLiveLevels(const MemBlock& reply) {
    LiveLevels levels;
    const auto word = [&reply](std::size_t i) {
        return static_cast<std::int16_t>(reply.Word(FIRST_LEVEL_WORD + i));
    };
    for (std::size_t m = 0; m < levels.meters.size(); ++m) {
        const std::int16_t bar = word(2 * m);
        const std::int16_t peak = word(2 * m + 1);
        // Clipping is judged on the raw peak, before rounding: 3 does not clip, 4 does.
        levels.meters[m] = {FromRaw(bar), FromRaw(peak), peak > CLIP_ABOVE};
    }
    for (std::size_t j = 0; j < levels.limiters.size(); ++j) {
        levels.limiters[j] = FromRaw(word(2 * levels.meters.size() + j));
    }
    return levels;
}

std::uint32_t ClearRoutes(std::uint32_t routing, int input) {
    // Clears this input's bit for each output slot, whatever the model's output count, and leaves
    // the other inputs' routes alone.
    for (int j = 0; j < TRELL_OUTPUTS; ++j) routing &= ~RouteBit(input, j);
    return routing;
}

std::optional<int> RoutingMenuInput(QPoint click, std::span<const QPoint> endPoints,
                                    std::span<const bool> routingLocked, int inputs) {
    for (int i = 0; i < inputs && i < static_cast<int>(endPoints.size()) &&
                    i < static_cast<int>(routingLocked.size());
         ++i) {
        // A locked input is skipped, not treated as a miss, so a later input's end point can still
        // match.
        if (routingLocked[static_cast<std::size_t>(i)]) continue;
        const QPoint end = endPoints[static_cast<std::size_t>(i)];
        // The hit square is half-open: an end point at x 100 takes clicks from 95 to 104.
        if (click.x() >= end.x() - HIT_REACH && click.x() < end.x() + HIT_REACH &&
            click.y() >= end.y() - HIT_REACH && click.y() < end.y() + HIT_REACH) {
            return i;
        }
    }
    return std::nullopt;
}

MenuEntries RoutingMenu(std::uint32_t routing, int input, int outputs) {
    MenuEntries menu;
    for (int j = 0; j < outputs && j < TRELL_OUTPUTS; ++j) {
        // The id carries the 0-based output and the caption the 1-based number; the check mark
        // shows the present route.
        menu.push_back(MenuEntry::Item(xo::ID_ROUTE_FIRST + j, QString::number(j + 1), true,
                                       Routes(routing, input, j)));
    }
    menu.push_back(MenuEntry::Separator());
    menu.push_back(MenuEntry::Item(xo::ID_ROUTE_REMOVE_ALL, QStringLiteral("Remove All")));
    return menu;
}

// With exactly one input feeding the selected output, all outputs of that input light up; with
// none or several, only the selected one does. If input 0 feeds outputs 0 and 1, selecting 1
// lights both; once input 1 feeds output 1 too, only 1 is lit.
std::array<bool, TRELL_OUTPUTS> OutputHighlights(std::uint32_t routing, int selected) {
    int feeding = 0;
    int source = -1;
    for (int i = 0; i < TRELL_INPUTS; ++i) {
        if (Routes(routing, i, selected)) {
            ++feeding;
            source = i;
        }
    }
    std::array<bool, TRELL_OUTPUTS> highlights{};
    for (int j = 0; j < TRELL_OUTPUTS; ++j) {
        highlights[static_cast<std::size_t>(j)] =
            feeding == 1 ? Routes(routing, source, j) : j == selected;
    }
    return highlights;
}

ColorRef AesStatusColour(std::uint32_t status, int lockBit, int audioBit) {
    // Lock is tested first, so the audio bit counts only on a locked signal: neither bit or audio
    // alone gives red, lock alone orange, both green.
    if ((status & (1u << lockBit)) == 0) return RED;
    return (status & (1u << audioBit)) == 0 ? ORANGE : GREEN;
}

QString CelsiusText(double celsius) {
    return QString::asprintf("%0.1f", celsius) + QChar(0xB0) + QLatin1Char('C');
}

QString FahrenheitText(double celsius) {
    // The factor 9 * 0.2 is 1.8, so 25 degrees Celsius gives 77.0.
    return QString::asprintf("%0.1f", celsius * 9 * 0.2 + 32) + QChar(0xB0) + QLatin1Char('F');
}

QString PresetText(const CPreset& entry) {
    const std::time_t time = entry.GetTime();
    std::tm local{};
    // The stamp is in the computer's local time zone, day before month; with a four-digit year it
    // takes 21 characters, well inside the buffer.
    localtime_r(&time, &local);
    char stamp[64] = {};
    std::strftime(stamp, sizeof stamp, "%d/%m/%Y - %H:%M:%S", &local);
    const std::string& name = entry.GetName();
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) +
           QStringLiteral("  ") + QString::fromLatin1(stamp);
}
