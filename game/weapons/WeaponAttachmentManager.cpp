/*
 * Chooses a weapon's attachments and switches their objects on or off, keeping the choices for the
 * getters to return.
 */
#include "game/weapons/WeaponAttachmentManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/weapons/UtilitiesWeapons.h"

namespace Vantor::Tessark {

void WeaponAttachmentManager::OnCreate() {
    // A scope already set is kept, and its object is left as it is.
    if (!scopeBehaviour) {
        scopeBehaviour = scopeDefaultBehaviour;
        if (scopeBehaviour) {
            scopeBehaviour->GetGameObject().SetActive(scopeDefaultShow);
        }
    }
    muzzleBehaviour = UtilitiesWeapons::SelectAndSetActive(muzzleArray, 0);
    SelectMagazine();
}

void WeaponAttachmentManager::OnActivate() {
    SelectMagazine();
}

void WeaponAttachmentManager::SelectMagazine() {
    if (magazineIndexRandom) {
        // The draw overwrites `magazineIndex`; without it the same index is used at each
        // activation. An empty array yields no magazine.
        magazineIndex = engine::Random::Range(0, static_cast<int>(magazineArray.size()));
    }
    magazineBehaviour = UtilitiesWeapons::SelectAndSetActive(magazineArray, magazineIndex);
}

} // namespace Vantor::Tessark
