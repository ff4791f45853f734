#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

namespace Vantor::Tessark {

// A character model that shows the animations without the player's logic (menus, tests):
// drops a copy of its held magazine when the reload says so.
class CharacterDemonstration : public engine::Component {
public:
    engine::Ref<engine::GameObject> magazineTransform; // the held magazine
    const engine::Template* prefabMagazine = nullptr;  // the dropped copy
    float droppedLifetime = 5.0f;                      // seconds before a dropped copy goes

    // True hides the held magazine and drops a copy; false shows it again.
    void DropMagazine(bool drop);
};

} // namespace Vantor::Tessark
