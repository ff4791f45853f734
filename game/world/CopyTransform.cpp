/*
 * Mirrors another object's transform onto its own object each frame, reporting an error instead
 * while either reference is unset.
 */
#include "game/world/CopyTransform.h"

#include "engine/core/GameObject.h"
#include "game/core/Log.h"

namespace Vantor::Tessark {

void CopyTransform::OnCreate() {
    local = &GetGameObject();
}

void CopyTransform::OnFrame() {
    if (!copy || !local) {
        Log::ReferenceError(*this, GetGameObject());
        return;
    }
    const engine::Transform& from = copy->GetTransform();
    engine::Transform& to = local->GetTransform();
    to.SetPosition(from.GetPosition());
    to.SetRotation(from.GetRotation());
    // Local, unlike the two above: under differently scaled parents the sizes differ.
    to.SetLocalScale(from.GetLocalScale());
}

} // namespace Vantor::Tessark
