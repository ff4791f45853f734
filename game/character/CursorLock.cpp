#include "game/character/CursorLock.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Cursor.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/character/Character.h"

namespace content {

namespace {

// The mouse's left button pressed this frame over no element of a canvas that takes the pointer.
// `wasPressed` follows the button every frame, also while the question is not asked.
bool ClickedIntoView(engine::Engine& engine, bool& wasPressed, bool ask) {
    engine::InputSystem& input = engine::InputSystem::Get(engine);
    engine::InputDevice* mouse = input.GetMouse();
    const engine::InputControl* button = mouse ? mouse->FindControl("leftButton") : nullptr;
    const engine::InputControl* position = mouse ? mouse->FindControl("position") : nullptr;
    const bool pressed = button && button->ReadFloat() >= 0.5f;
    const bool clicked = pressed && !wasPressed;
    wasPressed = pressed;
    if (!ask || !clicked || !position) {
        return false;
    }
    // The mouse reads y up from the bottom; the canvas hit test wants window pixels, y down.
    const engine::Vec2 at = position->ReadVector2();
    const engine::Vec2 pixel = engine::Vec2(at.x, input.GetScreenSize().y - at.y) *
                               engine::RenderSystem::Get(engine).PixelsPerPoint();
    engine::UiSystem& ui = engine::UiSystem::Get(engine);
    return !ui.PressLandedOnCanvasThisFrame() && ui.HitTest(pixel) == nullptr;
}

} // namespace

void CursorLock::OnFrame() {
    auto* character = GetComponent<Vantor::Tessark::Character>();
    const bool free = character && !character->IsCursorLocked();
    if (ClickedIntoView(GetEngine(), wasPressed_, free)) {
        character->LockCursor();
    }
    engine::Cursor::Get(GetEngine()).SetLocked(character && character->IsCursorLocked());
}

void CursorLock::OnDeactivate() {
    engine::Cursor::Get(GetEngine()).SetLocked(false);
    wasPressed_ = true;
}

} // namespace content
