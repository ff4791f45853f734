// The display's readouts: the fade of the whole display with the cursor, the ammunition count,
// the tutorial and the interaction prompt. One file for them all, as they share the helpers that
// show a label and write only a change.

#include "game/hud/CanvasAlpha.h"
#include "game/hud/TextAmmunitionCurrent.h"
#include "game/hud/TextAmmunitionTotal.h"
#include "game/hud/TextGrenadesCurrent.h"
#include "game/hud/TextInteraction.h"
#include "game/hud/TextTutorial.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/Log.h"
#include "game/roles/CharacterBehaviour.h"
#include "game/roles/WeaponBehaviour.h"
#include "game/settings/SettingsState.h"

namespace Vantor::Tessark::Interface {

namespace {

void Show(engine::Text* label, bool shown) {
    if (label && label->GetGameObject().IsActiveSelf() != shown) {
        label->GetGameObject().SetActive(shown);
    }
}

// Writes only a change, so a steady readout neither allocates nor redraws.
void Put(engine::Text& label, std::string_view text) {
    if (label.text != text) {
        label.text.assign(text);
    }
}

} // namespace

void CanvasAlpha::Tick() {
    engine::CanvasGroup* group = canvasGroup.Get();
    if (!group) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    const CharacterBehaviour* character = characterBehaviour.Get();
    const float target = !character || character->IsCursorLocked() ? 1.0f : cursorUnlockedAlpha;
    const float t = std::clamp(GetEngine().GetTime().DeltaTime() * interpolationSpeed, 0.0f, 1.0f);
    group->alpha += (target - group->alpha) * t;
}

void TextAmmunitionCurrent::Tick() {
    const WeaponBehaviour* weapon = equippedWeaponBehaviour.Get();
    if (!weapon || !Text) {
        return; // between weapons, or a canvas without its label: nothing to show
    }
    if (weapon->GravityGun) {
        Put(*Text, ""); // the physics gun holds no rounds: no count rather than a 0
        return;
    }
    // A whole number, as the count is an integer (no decimals, no digit grouping).
    const float current = static_cast<float>(weapon->GetAmmunitionCurrent());
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(current));
    Put(*Text, error == std::errc() ? std::string_view(digits, static_cast<size_t>(end - digits)) : "");
    static_cast<void>(weapon->GetAmmunitionTotal());
}

void TextAmmunitionTotal::Tick() {
    if (const WeaponBehaviour* weapon = equippedWeaponBehaviour.Get()) {
        static_cast<void>(weapon->GetAmmunitionTotal());
    }
}

void TextGrenadesCurrent::Tick() {
    if (const CharacterBehaviour* character = characterBehaviour.Get()) {
        static_cast<void>(character->GetGrenadesCurrent());
        static_cast<void>(character->GetGrenadesTotal());
    }
}

void TextTutorial::OnCreate() {
    ElementText::OnCreate();
    Show(prompt.Get(), true);
    Show(tutorial.Get(), false);
}

void TextTutorial::Tick() {
    const CharacterBehaviour* character = characterBehaviour.Get();
    if (!character) {
        return;
    }
    const bool visible = character->IsTutorialTextVisible();
    const bool locked = character->IsCursorLocked();
    // The texts follow the language (and the keys) as soon as they change, paused or not.
    const uint64_t settings = SettingsState::Get(GetEngine()).Version();
    if (refresh &&
        (!refreshed_ || (visible && !shown_) || (locked && !wasLocked_) || settings != settingsVersion_)) {
        refresh(prompt.Get(), tutorial.Get());
        refreshed_ = true;
        settingsVersion_ = settings;
    }
    shown_ = visible;
    wasLocked_ = locked;
    // "Hold Tab" means nothing where there is no keyboard: the touch layout has no prompt.
    const engine::InputSystem& input = engine::InputSystem::Get(GetEngine());
    const bool touch = input.touchControlsForced || input.FindDeviceByLayout("Touchscreen") != nullptr;
    Show(prompt.Get(), !visible && !touch);
    Show(tutorial.Get(), visible);
}

void TextInteraction::OnCreate() {
    Element::OnCreate();
    animator = GetComponent<engine::Animator>();
}

void TextInteraction::Tick() {
    if (!searched_ && --searchIn_ <= 0) {
        searchIn_ = 30; // the scene may give the player his interactor late, or never
        const CharacterBehaviour* character = characterBehaviour.Get();
        engine::Component* found =
            character && source.find ? source.find(character->GetGameObject()) : nullptr;
        if (found) {
            interactorBehaviour = found;
            searched_ = true;
        }
    }
    engine::Component* interactor = interactorBehaviour.Get();
    if (!interactor || !source.canInteract || !source.canInteract(*interactor)) {
        return;
    }
    const bool inView = source.interactionText && source.interactionText(*interactor, text_);
    if (engine::Animator* machine = animator.Get()) {
        machine->SetBool(stateName, inView);
    }
    if (inView && textToModify) {
        std::transform(text_.begin(), text_.end(), text_.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
        Put(*textToModify, text_);
    }
}

} // namespace Vantor::Tessark::Interface
