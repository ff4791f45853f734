#include "game/world/FallGuard.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "game/roles/CharacterBehaviour.h"

namespace content {

void FallGuard::OnPhysicsStep() {
    Vantor::Tessark::CharacterBehaviour* player = player_.Get();
    if (!player || !player->GetGameObject().IsActiveInHierarchy()) {
        // Looked up again only while there is none (the player may come later or be replaced),
        // and only when something a search could find has changed since the last one.
        const uint64_t lookups = GetEngine().GetLookupVersion();
        if (searched_ && lookups == searchedAt_) {
            return;
        }
        searched_ = true;
        searchedAt_ = lookups;
        player = GetEngine().FindFirstActive<Vantor::Tessark::CharacterBehaviour>();
        player_ = player;
        if (!player) {
            return;
        }
    }
    engine::Transform& root = player->GetGameObject().GetTransform().GetRoot();
    if (root.GetPosition().y >= killY) {
        return;
    }
    ++catches_;
    engine::EngineLog::Info("The player fell below {:.1f} m and is put back at his spawn", killY);
    root.SetPositionAndRotation(spawnPosition, spawnRotation);
}

} // namespace content
