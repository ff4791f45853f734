// The roster's tube sights: their lens swaps between its hidden and real looks as aiming starts
// and stops, and the frame draws whichever is in place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/weapons/WeaponRoster.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/core/Bootstraper.h"
#include "game/weapons/Scope.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAttachmentManager.h"

namespace {

using Vantor::Tessark::Scope;
using Vantor::Tessark::Weapon;
using Vantor::Tessark::WeaponAttachmentManager;

// Builds the roster in front of a camera and checks that each tube sight's lens material follows
// OnAim and OnAimStop, first in the renderer's slot and then in the batches of a built frame. One
// frame must run before anything is read, because the scopes put their hidden material in place
// during it. The sights are gathered first and then aimed together, since they share one hidden
// material and a single sight left unaimed could keep it in the frame.
bool FrameDraws(const engine::RenderFrame& frame, const engine::Material* material) {
    for (const engine::DrawBatch& batch : frame.batches) {
        if (batch.material == material) {
            return true;
        }
    }
    return false;
}

// Takes the first mesh renderer found from the scope's object down; front() needs at least one, so
// a scope without a mesh must not be passed in.
engine::MeshRenderer& SightOf(const Scope& scope) {
    return *scope.GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true).front();
}

TEST(RosterScopeLens, TubeSightsShowTheirLensOnlyWhileAiming) {
    engine::Engine engine;
    Vantor::Tessark::Bootstraper::Initialize(engine);
    engine::GameObject* holder = nullptr;
    {
        engine::Engine::BuildBatch batch(engine);
        holder = &engine.CreateObject("Weapon Holder");
        content::BuildWeaponRoster(engine, *holder);
        engine::GameObject& eye = engine.CreateObject("Eye");
        eye.GetTransform().SetPosition({0.0f, 0.0f, -1.0f});
        eye.AddComponent<engine::Camera>();
    }
    engine.RunFrame(1.0f / 60.0f); // the scopes hide their lenses before the first frame
    engine::RenderSystem& render = engine::RenderSystem::Get(engine);

    std::vector<Scope*> lensed;
    for (Weapon* weapon : holder->GetComponentsInChildren<Weapon>(true)) {
        SCOPED_TRACE(weapon->weaponName);
        auto* scope =
            dynamic_cast<Scope*>(weapon->GetComponent<WeaponAttachmentManager>()->GetEquippedScope().Get());
        ASSERT_NE(scope, nullptr);
        if (!scope->materialHidden) {
            continue; // iron sights
        }
        lensed.push_back(scope);
        engine::MeshRenderer& sight = SightOf(*scope);
        // A negative materialIndex becomes a huge unsigned value here, so the range checks below
        // stop it before it is used as a slot.
        const auto slot = static_cast<size_t>(scope->materialIndex);
        ASSERT_LT(slot, sight.MaterialCount()) << "the lens slot must exist on the sight's renderer";
        ASSERT_LT(slot, sight.mesh->SubMeshCount()) << "the lens slot must have a surface of its own";
        EXPECT_EQ(sight.GetMaterial(slot), scope->materialHidden);
    }
    ASSERT_GE(lensed.size(), 3u) << "the marksman and sniper rifles carry tube sights";
    // Kept from before aiming, as the reference for every later comparison.
    const auto hidden = lensed.front()->materialHidden;
    EXPECT_TRUE(FrameDraws(render.BuildFrame(), hidden.get()));

    for (Scope* scope : lensed) {
        scope->OnAim();
    }
    const auto lens =
        SightOf(*lensed.front()).GetMaterial(static_cast<size_t>(lensed.front()->materialIndex));
    ASSERT_TRUE(lens);
    EXPECT_NE(lens, hidden);
    const engine::RenderFrame& aiming = render.BuildFrame();
    EXPECT_TRUE(FrameDraws(aiming, lens.get()));
    EXPECT_FALSE(FrameDraws(aiming, hidden.get()));

    for (Scope* scope : lensed) {
        scope->OnAimStop();
        // Comparing with the first sight's material also proves that all of them share it.
        EXPECT_EQ(SightOf(*scope).GetMaterial(static_cast<size_t>(scope->materialIndex)), hidden);
    }
}

} // namespace
