#pragma once

// The game's authored feel: a preset per kind of scene, and each weapon's item animation data.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "content/kit/WeaponFamily.h"
#include "engine/core/Component.h"
#include "game/feel/FeelData.h"
#include "game/feel/Spring.h"

namespace engine {
class GameObject;
}

namespace content {

enum class SceneKind {
    Plain,   // test and show scenes
    Chase,   // a chase round against the clock
    Sandbox, // the sandbox
};

// How one kind of scene feels, as factors on a common base.
struct FeelTuning {
    float sway = 1.0f;                      // look and movement sway of the weapon
    float landing = 1.0f;                   // the landing dip of view and weapon
    float jump = 1.0f;                      // take-off and falling
    float running = 1.0f;                   // extra of everything while running
    Vantor::Tessark::SpringSettings spring; // of the weapon's sway
};
inline constexpr size_t kSceneKindCount = 3;

// As read at start from assets/tuning/feel.json (compiled into the game); a bad asset throws
// Vantor::Tessark::TuningError (its test fails at build time).
const FeelTuning& FeelTuningOf(SceneKind kind);
// Reads a feel asset ("plain", "chase", "sandbox"); throws TuningError naming `asset` and the field.
std::array<FeelTuning, kSceneKindCount> ReadFeelTunings(const std::string& asset, std::string_view text);
// Made once from its tuning, shared by every player that uses them.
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
