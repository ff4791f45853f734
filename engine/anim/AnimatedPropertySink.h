#pragma once

#include <string_view>

namespace engine {

// A component whose float properties animation clips may drive by name (a UI group's alpha, a
// light's intensity, ...). Areas after anim implement it on their own components; a clip's
// property curve finds the first component of its target object that knows the property.
// Indices are the component's own and must stay valid while it lives.
class AnimatedPropertySink {
public:
    virtual ~AnimatedPropertySink() = default;
    // -1 when this component has no animatable property of that name.
    virtual int FindAnimatedProperty(std::string_view name) const = 0;
    virtual float GetAnimatedProperty(int index) const = 0;
    virtual void SetAnimatedProperty(int index, float value) = 0;
};

} // namespace engine
