/*
 * Puts the placed characters into play with an owner, a starting state and a handler each, then
 * follows the chain from the player to his respawn button and listens to it. The player found on
 * the first frame is kept for PlayerSpawan, which the button runs later. Unset list entries are
 * skipped, so one gap does not stop the rest of the setup.
 */
#include "game/modes/ArenaLevel.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "game/ai/Humman.h"
#include "game/modes/Level.h"
#include "game/modes/Player.h"
#include "game/modes/PlayerAfterlife.h"

namespace content {

void ArenaLevel::OnFirstFrame() {
    Level* owner = level.Get();
    // Binds a Level method as a handler. Without a Level there is nothing to bind to, so the
    // characters get an empty handler and still enter play.
    const auto revive = [owner](void (Level::*handler)(AI&)) {
        return owner ? AICallbacks::Bind(*owner, handler) : AICallbacks::Handler{};
    };
    for (const engine::Ref<AI>& bot : nextbots) {
        if (bot) {
            bot->EnterPlay({owner, RoleState::None, revive(&Level::ReviveNextBot), {}});
        }
    }
    for (const engine::Ref<AI>& human : humans) {
        if (human) {
            human->EnterPlay({owner, RoleState::None, revive(&Level::ReviveHummanBot), {}}); // walks at once
        }
    }
    for (const engine::Ref<Humman>& human : armed) {
        if (human) {
            // As a weapon pickup arms one.
            human->IsAttack = true;
            // The attack flag is set even when the human has no weapon object to show.
            if (human->Weapon) {
                human->Weapon->SetActive(true);
            }
        }
    }
    // Allies get a handler that needs no Level: it destroys the dead ally's whole object, not just
    // its AI.
    for (const engine::Ref<AI>& ally : allies) {
        if (ally) {
            // As the sandbox does: a dead ally is cleared away.
            ally->EnterPlay({owner,
                             RoleState::SandboxNone,
                             [](AI& dead) { dead.GetEngine().Destroy(&dead.GetGameObject()); },
                             {}});
        }
    }

    player_ = GetEngine().FindFirstActive<Player>();
    // Each lookup passes a null on to the next, so a missing player, panel, child or button
    // component all end in the single warning below.
    engine::GameObject* panel = player_ ? player_->RespawnPanl.Get() : nullptr;
    engine::Transform* button = panel ? panel->GetTransform().Find(kRespawnButtonName) : nullptr;
    engine::Button* respawn = button ? button->GetGameObject().GetComponent<engine::Button>() : nullptr;
    if (!respawn) {
        engine::EngineLog::Warning("Arena \"{}\": no player with a respawn button; a dead player stays dead",
                                   GetGameObject().GetName());
        return;
    }
    respawn->AddListener([this] { PlayerSpawan(); });
}

// Moves the player before switching him on, so he becomes active at the new place and not where he
// died. With no Level, no walk points or an unset point, he comes back where he is.
void ArenaLevel::PlayerSpawan() {
    Player* body = player_.Get();
    Level* walk = level.Get();
    if (!body) {
        return;
    }
    engine::GameObject& object = body->GetGameObject();
    // An empty list must be ruled out first, as there would be no valid index to draw.
    if (walk && !walk->MovePos.empty()) {
        const auto index =
            static_cast<size_t>(engine::Random::Range(0, static_cast<int>(walk->MovePos.size())));
        if (const engine::GameObject* point = walk->MovePos[index].Get()) {
            object.GetTransform().SetPosition(point->GetTransform().GetPosition() +
                                              engine::Vec3(0.0f, 0.05f, 0.0f));
        }
    }
    object.SetActive(true); // the body counts as alive again
    if (body->RespawnPanl) {
        body->RespawnPanl->SetActive(false);
    }
}

} // namespace content
