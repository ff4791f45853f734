#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
struct Collision;
} // namespace engine

namespace Vantor::Tessark {

// A fired shot. It never hits the one who fired it (told by the weapon as it is made) and never
// lives longer than
// `destroyAfter`. What a contact means is decided by the struck object's tag, one effect per tag
// (the table below): surfaces get an impact effect, a hit zone takes one hit, practice targets,
// barrels and gas tanks are told they were hit. A recognised tag removes the projectile that
// frame; anything else leaves it to its timers. Projectiles pass through each other.
class Projectile : public engine::Component {
public:
    // What a tag does. Surface kinds pick one of their own effects at random.
    enum class Impact { Blood, Metal, Dirt, Concrete, HitZone, Target, ExplosiveBarrel, GasTank };
    struct TagImpact {
        std::string_view tag;
        Impact impact;
    };
    static constexpr std::array<TagImpact, 8> kTagImpacts{{
        {"Blood", Impact::Blood},
        {"Metal", Impact::Metal},
        {"Dirt", Impact::Dirt},
        {"Concrete", Impact::Concrete},
        {"HitZone", Impact::HitZone},
        {"Target", Impact::Target},
        {"ExplosiveBarrel", Impact::ExplosiveBarrel},
        {"GasTank", Impact::GasTank},
    }};
    static constexpr int kDamage = 1; // hits per hit-zone contact

    // Whose shot it is: its body is kept out of the shot's contacts from the first frame on.
    // None (a shot no one fired): it can hit anything.
    engine::Ref<engine::GameObject> shooter;

    // Settings of the template.
    float destroyAfter = 0.0f; // seconds of game time from the first frame, hit or not
    bool destroyOnImpact = false;
    float minDestroyTime = 0.0f; // seconds: range of the delay after a contact when not
    float maxDestroyTime = 0.0f; // destroyed on impact
    std::vector<const engine::Template*> bloodImpactPrefabs;
    std::vector<const engine::Template*> metalImpactPrefabs;
    std::vector<const engine::Template*> dirtImpactPrefabs;
    std::vector<const engine::Template*> concreteImpactPrefabs;
    std::vector<const engine::Template*> NextPrefabs; // the hit zone's effect: only the first is used

    // The effect of `tag`; false for a tag the table does not know.
    static bool ImpactOf(std::string_view tag, Impact& impact);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnContactBegin(const engine::Collision& collision) override;

private:
    engine::Routine DestroyAfter(float seconds);
    // One effect from `prefabs` at the projectile, facing along the contact's normal.
    void SpawnImpact(const std::vector<const engine::Template*>& prefabs, bool random,
                     const engine::Collision& collision, const engine::GameObject& struck);
    void Remove();
};

} // namespace Vantor::Tessark
