#pragma once

#include <vector>

#include "game/roles/GripBehaviour.h"
#include "game/roles/LaserBehaviour.h"
#include "game/roles/MagazineBehaviour.h"
#include "game/roles/MuzzleBehaviour.h"
#include "game/roles/ScopeBehaviour.h"
#include "game/roles/WeaponAttachmentManagerBehaviour.h"

namespace Vantor::Tessark {

// Picks, at creation, which child of each kind a weapon has equipped: the default scope, the
// first muzzle, and a magazine (again at every activation, the first one included, so a weapon
// taken out again may come with another one). Lasers and grips are never equipped.
class WeaponAttachmentManager : public WeaponAttachmentManagerBehaviour {
public:
    bool scopeDefaultShow = true;
    engine::Ref<ScopeBehaviour> scopeDefaultBehaviour;
    int scopeIndex = -1;
    int scopeIndexFirst = -1;
    bool scopeIndexRandom = false;
    std::vector<engine::Ref<ScopeBehaviour>> scopeArray;
    int muzzleIndex = 0;
    bool muzzleIndexRandom = true;
    std::vector<engine::Ref<MuzzleBehaviour>> muzzleArray;
    int laserIndex = -1;
    bool laserIndexRandom = true;
    std::vector<engine::Ref<LaserBehaviour>> laserArray;
    int gripIndex = -1;
    bool gripIndexRandom = true;
    std::vector<engine::Ref<GripBehaviour>> gripArray;
    int magazineIndex = 0;
    bool magazineIndexRandom = true;
    std::vector<engine::Ref<MagazineBehaviour>> magazineArray;

    engine::Ref<ScopeBehaviour> GetEquippedScope() const override { return scopeBehaviour; }
    engine::Ref<ScopeBehaviour> GetEquippedScopeDefault() const override { return scopeDefaultBehaviour; }
    engine::Ref<MagazineBehaviour> GetEquippedMagazine() const override { return magazineBehaviour; }
    engine::Ref<MuzzleBehaviour> GetEquippedMuzzle() const override { return muzzleBehaviour; }
    engine::Ref<LaserBehaviour> GetEquippedLaser() const override { return laserBehaviour; }
    engine::Ref<GripBehaviour> GetEquippedGrip() const override { return gripBehaviour; }

protected:
    void OnCreate() override;
    void OnActivate() override;

private:
    void SelectMagazine();

    engine::Ref<ScopeBehaviour> scopeBehaviour;
    engine::Ref<MuzzleBehaviour> muzzleBehaviour;
    engine::Ref<LaserBehaviour> laserBehaviour;
    engine::Ref<GripBehaviour> gripBehaviour;
    engine::Ref<MagazineBehaviour> magazineBehaviour;
};

} // namespace Vantor::Tessark
