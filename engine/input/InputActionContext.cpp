/*
 * Puts a context's value type, action and control into words, answering with an empty string where
 * the source is absent.
 */
#include "engine/input/InputActionContext.h"

#include "engine/input/InputAction.h"
#include "engine/input/InputDevice.h"

namespace engine {

std::string_view InputActionContext::GetValueTypeName() const {
    switch (valueType) {
    case InputValueType::Float:
        return "float";
    case InputValueType::Vector2:
        return "Vector2";
    case InputValueType::None:
        break;
    }
    return "";
}

const std::string& InputActionContext::GetActionName() const {
    // The function returns a reference, so the fallback must be a static that outlives the call.
    static const std::string kNone;
    return action ? action->name : kNone;
}

std::string InputActionContext::GetControlPath() const {
    if (!control || !control->device) {
        return {};
    }
    return "<" + control->device->GetLayout() + ">/" + control->name;
}

} // namespace engine
