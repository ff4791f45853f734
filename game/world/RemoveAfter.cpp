#include "game/world/RemoveAfter.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace content {

void RemoveAfter::OnFirstFrame() {
    // A delayed call rather than a routine: it still runs if the object is switched off meanwhile.
    Invoke([this] { GetEngine().Destroy(&GetGameObject()); }, seconds);
}

} // namespace content
