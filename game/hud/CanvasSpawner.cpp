/*
 * Instantiates the canvas under the spawner's transform on creation; an unset template creates
 * nothing.
 */
#include "game/hud/CanvasSpawner.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

void CanvasSpawner::OnCreate() {
    if (canvasPrefab) {
        GetEngine().Instantiate(*canvasPrefab, &GetGameObject().GetTransform());
    }
}
