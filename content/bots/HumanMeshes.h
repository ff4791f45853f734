#pragma once

// The shaped parts of a person, one shared mesh per part, in metres and in the axes of the pivot
// that moves the part (so a part sits at its pivot's origin, unscaled): the body's from the feet,
// the head's from its centre, an arm's from the shoulder and a leg's from the hip, facing +Z.
// Every human draws the same meshes in its own colours (the materials differ in colour only), so
// a crowd costs one batch per mesh whatever its size; parts of one colour that move together are
// one mesh. Vertex colours shade within a part: the belt, the soles, the lips, the eyes.

#include <memory>

namespace engine {
class Mesh;
}

namespace content {

struct HumanMeshes {
    std::shared_ptr<engine::Mesh> torso;   // sub-mesh 0 the shirt, 1 the inner shirt at the open collar
    std::shared_ptr<engine::Mesh> hips;    // trousers and belt
    std::shared_ptr<engine::Mesh> skull;   // the head with ears, jaw, nose and lips, and the neck
    std::shared_ptr<engine::Mesh> hair;    // the cap over the crown and the back of the head, the brows
    std::shared_ptr<engine::Mesh> eye;     // white with a dark pupil to the front; left and right alike
    std::shared_ptr<engine::Mesh> sleeve;  // the upper arm, from the shoulder
    std::shared_ptr<engine::Mesh> forearm; // bare forearm and the hand, fingers down
    std::shared_ptr<engine::Mesh> leg;     // the trouser leg from the hip to the ankle
    std::shared_ptr<engine::Mesh> shoe;    // with a darker sole
};

// Made on first use, kept for the process.
const HumanMeshes& SharedHumanMeshes();

} // namespace content
