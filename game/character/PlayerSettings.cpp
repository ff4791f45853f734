/*
 * Pushes the current settings onto the player's camera look, field of view and touch controls. The
 * first frame finds these targets and records the camera's base rate; later frames compare version
 * numbers and write the targets again only after a change.
 */
#include "game/character/PlayerSettings.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "game/character/CameraLook.h"
#include "game/character/Character.h"
#include "game/settings/SettingsState.h"

namespace content {

void PlayerSettings::OnFirstFrame() {
    Vantor::Tessark::Character* player = character.Get();
    if (!player) {
        return;
    }
    const auto looks = player->GetGameObject().GetComponentsInChildren<Vantor::Tessark::CameraLook>(true);
    if (!looks.empty()) {
        look_ = looks.front();
        // The camera's own rate is what a sensitivity of 1 means; its sign is not ours to keep.
        baseSensitivity_ = glm::abs(looks.front()->sensitivity);
    }
    if (engine::Transform* touch = player->GetTransform().Find("Touch Controls")) {
        touch_ = &touch->GetGameObject();
    }
    Apply();
}

void PlayerSettings::OnAfterFrame() {
    if (SettingsState::Get(GetEngine()).Version() != appliedVersion_) {
        Apply();
    }
}

void PlayerSettings::Apply() {
    const SettingsState& state = SettingsState::Get(GetEngine());
    appliedVersion_ = state.Version();
    const GameSettings& s = state.Current();
    if (Vantor::Tessark::CameraLook* look = look_.Get()) {
        // Scaled from the stored base, not from the current value, so repeated calls do not
        // compound: a base of 2 with a setting of 1.5 gives 3 each time, and invert Y makes it -3
        // without flipping back on the next call.
        look->sensitivity = baseSensitivity_ * s.mouseSensitivity;
        if (s.invertY) {
            look->sensitivity.y = -look->sensitivity.y;
        }
    }
    if (Vantor::Tessark::Character* player = character.Get()) {
        player->fieldOfView = s.fieldOfView;
    }
    if (engine::GameObject* touch = touch_.Get(); touch && touch->IsActiveSelf() != s.touchControls) {
        touch->SetActive(s.touchControls);
    }
}

} // namespace content
