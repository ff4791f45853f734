/*
 * Destroys its own object when the time set at creation runs out or at an earlier contact that
 * counts.
 */
#include "content/weapons/ProjectileLifetime.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"

namespace content {

void ProjectileLifetime::OnCreate() {
    Invoke([this] { GetEngine().Destroy(&GetGameObject()); }, lifetime);
}

void ProjectileLifetime::OnContactBegin(const engine::Collision& collision) {
    // Anything tagged "Player" is ignored; a contact without an object counts as a strike.
    if (spent || (collision.gameObject && collision.gameObject->GetTag() == "Player")) {
        return;
    }
    spent = true;
    GetEngine().Destroy(&GetGameObject());
}

} // namespace content
