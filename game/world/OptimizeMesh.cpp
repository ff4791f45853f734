/*
 * Looks up the object's mesh renderer once and shares ownership of its mesh, or holds null without
 * one.
 */
#include "game/world/OptimizeMesh.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace Vantor::Tessark {

void OptimizeMesh::OnFirstFrame() {
    _renderer = GetGameObject().GetComponent<engine::MeshRenderer>();
    _mesh = _renderer ? _renderer->mesh : nullptr;
}

} // namespace Vantor::Tessark
