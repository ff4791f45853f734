#pragma once

// The shaped body of a person in one look's colours: a few meshes, one per group of parts that
// move together, in metres and in the axes of the pivot that moves them (so a mesh sits at its
// pivot's origin, unscaled): the body's from the feet (torso, hips, neck and the head on it), an
// arm's from the shoulder (sleeve, forearm and hand), a leg's from the hip (trouser leg and shoe),
// facing +Z. The colours are the vertices' (the look's, shaded: the belt, the soles, the lips, the
// pupils), drawn with one white material, so every human of a look draws in three batches
// whatever their number: the body, the arms and the legs.

#include <memory>

#include "content/bots/HumanBody.h"

namespace engine {
class Mesh;
struct Material;
} // namespace engine

namespace content {

struct HumanMeshes {
    std::shared_ptr<engine::Mesh> body;  // torso, hips, neck and head, from the feet
    std::shared_ptr<engine::Mesh> torso; // the body without the head, from the feet
    std::shared_ptr<engine::Mesh> head;  // skull, face and hair, about the head's centre
    std::shared_ptr<engine::Mesh> arm;   // from the shoulder: left and right alike
    std::shared_ptr<engine::Mesh> leg;   // from the hip
};

// Made on a look's first use and kept for the process (a round dresses its humans in one look).
const HumanMeshes& HumanMeshesOf(const HumanLook& look);

// What they draw with: white, lit.
std::shared_ptr<engine::Material> HumanMaterial();

} // namespace content
