/*
 * Sets the cursor lock afresh on each frame from the character on the same object; without a
 * character the cursor is free.
 */
#include "content/player/CursorLock.h"

#include "engine/core/GameObject.h"
#include "engine/render/Cursor.h"
#include "game/character/Character.h"

namespace content {

void CursorLock::OnFrame() {
    const auto* character = GetComponent<Vantor::Tessark::Character>();
    engine::Cursor::Get(GetEngine()).SetLocked(character && character->IsCursorLocked());
}

// OnFrame no longer runs once this is inactive, so the lock must be released here.
void CursorLock::OnDeactivate() {
    engine::Cursor::Get(GetEngine()).SetLocked(false);
}

} // namespace content
