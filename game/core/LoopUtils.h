#pragma once

#include <cstddef>

namespace Vantor::Tessark {

// "Present": a pointer to a sequence, none meaning absent.
class LoopUtils {
public:
    template <class Sequence> static bool IsFilled(const Sequence* sequence) {
        return sequence && std::size(*sequence) > 0;
    }
};

} // namespace Vantor::Tessark
