#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace Vantor::Tessark {

// Puts this object where `copy` is every frame: its world position, its world rotation and its
// local scale, in that order.
class CopyTransform : public engine::Component {
public:
    engine::Ref<engine::GameObject> copy;  // whose transform is copied
    engine::Ref<engine::GameObject> local; // this object, found at creation

protected:
    void OnCreate() override;
    void OnFrame() override;
};

} // namespace Vantor::Tessark
