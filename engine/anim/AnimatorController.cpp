/*
 * Lookups that turn names and hashes into indices of a finished graph, giving -1 for a miss.
 * Parameters are found by binary search, so parameterIndex_ must stay sorted by id; layers and
 * states are scanned from the front.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/anim/AnimationHash.h"

namespace engine {

int AnimatorController::FindParameter(int32_t id) const {
    const auto it =
        std::lower_bound(parameterIndex_.begin(), parameterIndex_.end(), id,
                         [](const std::pair<int32_t, int>& entry, int32_t key) { return entry.first < key; });
    // lower_bound stops at the first id not below the key, so an absent id can land on a larger
    // neighbour; the equality test rejects that.
    return it != parameterIndex_.end() && it->first == id ? it->second : -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    return FindParameter(StringToHash(name));
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::FindState(int layer, int32_t hash) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        return -1;
    }
    const auto& states = layers_[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace engine
