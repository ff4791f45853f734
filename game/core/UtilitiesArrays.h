/*
 * Bounds-checked helpers for vectors: a random pick and two validity tests.
 */
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "engine/core/Random.h"

namespace Vantor::Tessark {

class UtilitiesArrays {
public:
    // A uniformly drawn element; the array must not be empty.
    template <class T> static const T& GetRandom(const std::vector<T>& array) {
        if (array.empty()) {
            throw std::out_of_range("GetRandom on an empty array");
        }
        // Relies on the upper bound being exclusive: three elements give Range(0, 3), which must
        // yield 0 to 2. The reference returned lives only as long as the array's element.
        return array[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(array.size())))];
    }
    template <class T> static bool IsValid(const std::vector<T>& array) { return !array.empty(); }
    template <class T> static bool IsValidIndex(const std::vector<T>& array, int index) {
        return index >= 0 && static_cast<size_t>(index) < array.size();
    }
};

} // namespace Vantor::Tessark
