/*
 * Swaps the held magazine for a spawned copy at the same position and rotation, then destroys that
 * copy after droppedLifetime seconds; without a prefab the held one is still hidden, but nothing
 * is spawned.
 */
#include "game/character/CharacterDemonstration.h"

#include "engine/core/Engine.h"

namespace Vantor::Tessark {

void CharacterDemonstration::DropMagazine(bool drop) {
    if (!magazineTransform) {
        return;
    }
    magazineTransform->SetActive(!drop);
    if (!drop || !prefabMagazine) {
        return;
    }
    const engine::Transform& held = magazineTransform->GetTransform();
    // The template builds the same mesh and materials as the held magazine.
    engine::GameObject& copy =
        GetEngine().Instantiate(*prefabMagazine, held.GetPosition(), held.GetRotation());
    engine::Ref<engine::GameObject> dropped(&copy);
    Invoke(
        [this, dropped] {
            // The copy may already be gone when the delay ends.
            if (dropped) {
                GetEngine().Destroy(dropped.Get());
            }
        },
        droppedLifetime);
}

} // namespace Vantor::Tessark
