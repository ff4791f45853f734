/*
 * Turns a stored purchase into a faster run by scaling the Movement beside it once, and records
 * that it did so. The purchase is only read here, never cleared.
 */
#include "game/menu/RunSpeedPurchase.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "game/character/Movement.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/StoreKeys.h"

using Vantor::Tessark::PlayerPrefs;
using Vantor::Tessark::StoreKeys;

void RunSpeedPurchase::OnFirstFrame() {
    if (PlayerPrefs::GetInt(GetEngine(), StoreKeys::kBuySpeed, 0) != 1) {
        return;
    }
    auto* movement = GetGameObject().GetComponent<Vantor::Tessark::Movement>();
    if (!movement) {
        engine::EngineLog::Warning("The speed bought in the menu has no movement to speed up on \"{}\"",
                                   GetGameObject().GetName());
        return;
    }
    // Scales whatever speed the Movement already has: 8 would become 10.
    movement->speedRunning *= kRunSpeedFactor;
    applied_ = true;
}
