#pragma once

#include <functional>

#include "graph/ResponseMath.h"

// How the shelving and pass-filter pages move a function toward the values the user set: by the
// glide rule (GlideToward in graph/ResponseMath.h), each step sent as it is made. The target is
// asked for anew before every step, so that a change made during a glide moves it.

// From `start` (rounded to 0.1 Hz and 0.1 dB first) to the target; `send` gets every step.
// Ends when the values equal the target, when `keepGoing` says no, or after the rule's bound.
void GlideShelf(ShelfValues start, const std::function<ShelfValues()>& target,
                const std::function<void(const ShelfValues&)>& send,
                const std::function<bool()>& keepGoing);

struct PassValues {
    int type = 0;
    int order = 0;
    double frequency = 0;
    bool operator==(const PassValues&) const = default;
};
// As GlideShelf, from `start` as it is; type and order go out with the first step.
void GlidePass(PassValues start, const std::function<PassValues()>& target,
               const std::function<void(const PassValues&)>& send,
               const std::function<bool()>& keepGoing);
