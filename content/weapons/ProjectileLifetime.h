#pragma once

#include "engine/core/Component.h"

namespace content {

// Keeps a fired projectile for `lifetime` seconds of game time at most and removes it at its
// first solid contact. Contacts with the player who fired it (its capsule encloses the camera
// the shot starts from) do not count. What a strike does to the struck object is not here.
class ProjectileLifetime : public engine::Component {
public:
    float lifetime = 3.0f; // seconds

protected:
    void OnCreate() override;
    void OnContactBegin(const engine::Collision& collision) override;

private:
    bool spent = false;
};

} // namespace content
