/*
 * Runs the shelf and pass-filter glides by wrapping the caller's target and stop test into one
 * source that GlideToward asks for its next goal.
 */
#include "pages_xover/TrellGlide.h"

#include <optional>

#include "graph/ResponseMath.h"
#include "model/FilterDesign.h"

namespace {
// The target while the page's worker keeps going; none once it stops.
template <class Values>
auto WhileGoing(const std::function<Values()>& target, const std::function<bool()>& keepGoing) {
    return [&]() -> std::optional<Values> {
        // The stop test comes after the target is fetched, so a stop that arrives meanwhile still
        // ends the glide before another step.
        Values goal = target();
        if (!keepGoing()) return std::nullopt;
        return goal;
    };
}
}  // namespace

void GlideShelf(ShelfValues start, const std::function<ShelfValues()>& target,
                const std::function<void(const ShelfValues&)>& send,
                const std::function<bool()>& keepGoing) {
    const ShelfValues now{RoundTo(start.frequency, 1), RoundTo(start.gain, 1), start.order};
    GlideToward(now, WhileGoing(target, keepGoing), send);
}

void GlidePass(PassValues start, const std::function<PassValues()>& target,
               const std::function<void(const PassValues&)>& send,
               const std::function<bool()>& keepGoing) {
    GlideToward(start, WhileGoing(target, keepGoing), send);
}
