#pragma once

// The game's authored feel: a preset per kind of scene, and each weapon's item animation data.

#include <memory>

#include "content/weapons/WeaponFamily.h"
#include "engine/core/Component.h"
#include "game/feel/FeelData.h"

namespace engine {
class GameObject;
}

namespace content {

enum class SceneKind {
    Plain,   // test and show scenes
    Chase,   // a chase round against the clock
    Sandbox, // the sandbox
};

// Made once, shared by every player that uses them.
std::shared_ptr<const Vantor::Tessark::FeelPreset> FeelPresetOf(SceneKind kind);

// How hard a weapon pushes back, 1 for a light rifle: more for slower (heavier) weapons and
// harder-hitting rounds.
float RecoilWeight(float multiplierMovementSpeed, float projectileImpulse, int shotCount);

// The item animation data of a weapon of `family`: stance offsets (the aiming pose puts the
// family's sight line on the eye), lowering, leaning and recoil scaled by `weight`.
Vantor::Tessark::ItemAnimationData& AddItemAnimationData(engine::GameObject& weapon, WeaponFamily family,
                                                         float weight);

// On the player, next to the FeelManager: at the first frame, chooses the preset by what the
// scene plays (a chase level, the sandbox, or neither).
class FeelPresetChooser : public engine::Component {
public:
    engine::Ref<Vantor::Tessark::FeelManager> feelManager;

protected:
    void OnFirstFrame() override;
};

} // namespace content
