#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/Loops.h"
#include "game/core/UtilitiesArrays.h"

namespace Vantor::Tessark {

class UtilitiesWeapons {
public:
    // Switches every attachment's object off, then the one at `index` on; returns it, or none
    // for an empty array or an index outside it.
    template <class T>
    static engine::Ref<T> SelectAndSetActive(const std::vector<engine::Ref<T>>& array, int index) {
        if (!UtilitiesArrays::IsValid(array)) {
            return nullptr;
        }
        Loops::ForEach(&array, [](const engine::Ref<T>& element) {
            if (element) {
                element->GetGameObject().SetActive(false);
            }
        });
        if (!UtilitiesArrays::IsValidIndex(array, index)) {
            return nullptr;
        }
        const engine::Ref<T>& chosen = array[static_cast<size_t>(index)];
        if (chosen) {
            chosen->GetGameObject().SetActive(true);
        }
        return chosen;
    }
};

} // namespace Vantor::Tessark
