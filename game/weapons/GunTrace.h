#pragma once

#include "engine/core/Component.h"

namespace Vantor::Tessark {

// On the physics gun: adds the "gun" field to every frame of the trace while it lives, whether
// or not the gun is in hand: whether it holds a body and its three beam points (world metres,
// all zero while it holds nothing).
class GunTrace : public engine::Component {
protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    int token_ = 0;
};

} // namespace Vantor::Tessark
