#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine {

class Graphic;

// Calls its listeners when clicked: pressed and released over it, or a scripted "ui click".
// While pressed or not interactable it tints its graphic (the one on its object unless set).
class Button : public Component {
public:
    bool interactable = true;
    Vec4 normalColor{1.0f};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Graphic* targetGraphic = nullptr;

    using Listener = std::function<void()>;
    int AddListener(Listener listener);
    void RemoveListener(int token);
    void RemoveAllListeners() { listeners_.clear(); }

    // The canvas calls these; `Click` runs the listeners in the order they were added.
    void SetPressed(bool pressed);
    bool IsPressed() const { return pressed_; }
    void Click();

protected:
    void OnFirstFrame() override;
    void OnAfterFrame() override;

private:
    Graphic* Target();
    std::vector<std::pair<int, Listener>> listeners_;
    int nextToken_ = 1;
    bool pressed_ = false;
};

} // namespace engine
