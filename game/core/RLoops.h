/*
 * Walks a sequence or a list of pairs from the back, so an action may remove elements on the way;
 * a null pointer is tolerated by the pair walk.
 */
#pragma once

#include <cstddef>

#include "game/core/Loops.h"

namespace Vantor::Tessark {

// The reverse walks of Loops: from index count - 1 down to 0.
class RLoops {
public:
    template <class Sequence, class Action> static void ForrEach(Sequence* sequence, Action&& action) {
        if (!LoopUtils::IsFilled(sequence)) {
            return;
        }
        for (size_t i = std::size(*sequence); i-- > 0;) {
            // The size is read again at each step: if the action at index 4 cuts five elements to
            // two, 3 and 2 are skipped, then 1 and 0 run.
            if (i >= std::size(*sequence)) {
                continue; // shrunk while walking
            }
            Loops::Call(*sequence, i, action);
        }
    }

    template <class Pairs, class Action> static void ForrEachPair(Pairs* pairs, Action&& action) {
        if (!pairs) {
            return;
        }
        for (size_t i = std::size(*pairs); i-- > 0;) {
            if (i >= std::size(*pairs)) {
                continue;
            }
            auto& pair = (*pairs)[i];
            action(pair.first, pair.second);
        }
    }
};

} // namespace Vantor::Tessark
