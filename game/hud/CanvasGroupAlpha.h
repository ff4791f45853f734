#pragma once

#include <string_view>

#include "engine/anim/AnimatedPropertySink.h"
#include "engine/core/Component.h"

namespace Vantor::Tessark::Interface {

// Lets clips fade the canvas group on its object: the property "alpha".
class CanvasGroupAlpha : public engine::Component, public engine::AnimatedPropertySink {
public:
    int FindAnimatedProperty(std::string_view name) const override { return name == "alpha" ? 0 : -1; }
    float GetAnimatedProperty(int index) const override;
    void SetAnimatedProperty(int index, float value) override;
};

} // namespace Vantor::Tessark::Interface
