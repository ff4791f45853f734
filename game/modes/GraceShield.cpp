/*
 * Sets the tint's alpha from the grace time the player's body has left. Whenever no living player
 * can be found, the time counts as zero and the tint is fully transparent.
 */
#include "game/modes/GraceShield.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/IGameModeService.h"
#include "game/core/ServiceLocator.h"
#include "game/modes/Player.h"
#include "game/roles/CharacterBehaviour.h"

void GraceShield::OnAfterFrame() {
    engine::Image* image = tint.Get();
    if (!image) {
        return;
    }
    float left = 0.0f;
    if (Vantor::Tessark::ServiceLocator* services = Vantor::Tessark::ServiceLocator::Current(GetEngine())) {
        if (Vantor::Tessark::CharacterBehaviour* character =
                services->Get<Vantor::Tessark::IGameModeService>().GetPlayerCharacter().Get()) {
            if (const Player* body = character->GetComponent<Player>(); body && !body->IsDead) {
                left = body->GraceLeft();
            }
        }
    }
    if (left <= 0.0f) {
        image->color.a = 0.0f;
        return;
    }
    const double t = GetTime().GameTime();
    const float blink = 0.5f + 0.5f * static_cast<float>(std::cos(t * 2.0 * 3.14159265358979 * kBlinkHz));
    // Stays at 1 until the last 0.4 s; with 0.2 s left it is 0.5, so a blink peaks at 0.28 * 0.5 =
    // 0.14.
    const float fade = std::clamp(left / kFadeSeconds, 0.0f, 1.0f);
    image->color.a = kBrightest * blink * fade;
}
