#pragma once

#include <cstddef>
#include <type_traits>

#include "game/core/LoopUtils.h"

namespace Vantor::Tessark {

// Forward walks by position: the count and the element are read afresh at every step, so a
// sequence that changes length while walked is walked by its current length.
class Loops {
public:
    // action(element), action(element, index) or action(element, index, sequence).
    template <class Sequence, class Action> static void ForEach(Sequence* sequence, Action&& action) {
        if (!LoopUtils::IsFilled(sequence)) {
            return;
        }
        for (size_t i = 0; i < std::size(*sequence); ++i) {
            Call(*sequence, i, action);
        }
    }

    // Pairs (key, value): present is enough, no emptiness test.
    template <class Pairs, class Action> static void ForEachPair(Pairs* pairs, Action&& action) {
        if (!pairs) {
            return;
        }
        for (size_t i = 0; i < std::size(*pairs); ++i) {
            auto& pair = (*pairs)[i];
            action(pair.first, pair.second);
        }
    }

    template <class Sequence, class Action>
    static void Call(Sequence& sequence, size_t index, Action& action) {
        auto& element = sequence[index];
        if constexpr (std::is_invocable_v<Action&, decltype(element), size_t, Sequence&>) {
            action(element, index, sequence);
        } else if constexpr (std::is_invocable_v<Action&, decltype(element), size_t>) {
            action(element, index);
        } else {
            action(element);
        }
    }
};

} // namespace Vantor::Tessark
