#include "game/modes/PlayerTrace.h"

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/ai/BotTrace.h"
#include "game/character/AHashes.h"
#include "game/character/Character.h"
#include "game/character/Movement.h"
#include "game/modes/Player.h"
#include "game/roles/InventoryBehaviour.h"
#include "game/roles/WeaponBehaviour.h"

namespace Vantor::Tessark {

namespace {
nlohmann::json Vector(engine::Vec3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}
engine::Vec3 SignedEuler(engine::Vec3 degrees) {
    return {engine::math::DeltaAngle(0.0f, degrees.x), engine::math::DeltaAngle(0.0f, degrees.y),
            engine::math::DeltaAngle(0.0f, degrees.z)};
}
} // namespace

void PlayerTrace::OnCreate() {
    engine::Ref<engine::GameObject> self(&GetGameObject());
    const engine::Ref<engine::GameObject> view = cameraOffset;
    const engine::Ref<engine::GameObject> item = itemOffset;
    token_ = GetEngine().GetTrace().Add([self, view, item](nlohmann::json& frame) {
        if (!self) {
            return;
        }
        const Character* character = self->GetComponent<Character>();
        const Movement* movement = self->GetComponent<Movement>();
        if (!character) {
            return;
        }
        nlohmann::json player;
        player["pos"] = Vector(self->GetTransform().GetPosition());
        // Degrees: yaw of the player object (positive turns right), pitch of the world camera
        // (positive looks down), both in -180..180.
        player["yaw"] = engine::math::DeltaAngle(0.0f, self->GetTransform().GetEulerAngles().y);
        if (const engine::Camera* camera = character->GetCameraWorld().Get()) {
            player["pitch"] = engine::math::DeltaAngle(0.0f, camera->GetTransform().GetEulerAngles().x);
        }
        player["velocity"] = Vector(movement ? movement->GetVelocity() : engine::Vec3(0.0f));
        player["grounded"] = movement && movement->IsGrounded();
        player["flying"] = character->Flying;
        player["flyEnergy"] = character->FlyEnergy;
        player["aiming"] = character->IsAiming();
        player["running"] = character->IsRunning();
        player["holstered"] = character->IsHolstered();
        const engine::Ref<InventoryBehaviour> inventory = character->GetInventory();
        player["weaponIndex"] = inventory ? inventory->GetEquippedIndex() : -1;
        const engine::Ref<WeaponBehaviour> weapon = character->GetEquippedWeapon();
        player["ammo"] = weapon ? weapon->GetAmmunitionCurrent() : 0;
        player["ammoTotal"] = weapon ? weapon->GetAmmunitionTotal() : 0;
        player["shotsFired"] = character->GetShotsFired();
        const engine::Camera* world = character->GetCameraWorld().Get();
        const engine::Camera* depth = character->GetCameraDepth().Get();
        player["fovWorld"] = world ? world->fieldOfView : 0.0f;
        player["fovWeapon"] = depth ? depth->fieldOfView : 0.0f;
        player["cursorLocked"] = character->IsCursorLocked();
        player["reloading"] = character->IsReloading();
        player["inspecting"] = character->IsInspecting();
        player["throwingGrenade"] = character->IsThrowingGrenade();
        player["meleeing"] = character->IsMeleeing();
        player["holstering"] = character->IsHolstering();
        player["bolting"] = character->IsBolting();
        player["grenades"] = character->GetGrenadesCurrent();
        // The body: the id the characters' `target` names him by, and whether he lies dead.
        player["id"] = BotTrace::IdOf(*self);
        const Player* body = self->GetComponent<Player>();
        player["dead"] = body && body->IsDead;
        // Seconds left of a respawn's grace, in which touching a nextbot does not kill him.
        player["graceLeft"] = body ? body->GraceLeft() : 0.0f;
        // The arms' lean value, -1 left .. 1 right, that the leaning motions follow.
        const engine::Animator* arms = character->characterAnimator.Get();
        player["lean"] =
            arms && arms->HasParameter(AHashes::LeaningInput) ? arms->GetFloat(AHashes::LeaningInput) : 0.0f;
        // Local offsets the motions gave the view and the held item: metres, and Euler degrees
        // in -180..180 (x pitch, positive down; y yaw, positive right; z roll).
        if (view) {
            player["cameraOffsetPos"] = Vector(view->GetTransform().GetLocalPosition());
            player["cameraOffsetEuler"] = Vector(SignedEuler(view->GetTransform().GetLocalEulerAngles()));
        }
        if (item) {
            player["itemOffsetPos"] = Vector(item->GetTransform().GetLocalPosition());
            player["itemOffsetEuler"] = Vector(SignedEuler(item->GetTransform().GetLocalEulerAngles()));
        }
        frame["player"] = std::move(player);
    });
}

void PlayerTrace::OnDestroy() {
    GetEngine().GetTrace().Remove(token_);
}

} // namespace Vantor::Tessark
