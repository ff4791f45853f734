#pragma once

#include <cstdint>

#include <functional>

#include "game/hud/Element.h"

namespace engine {
class Text;
}

namespace Vantor::Tessark::Interface {

// The short prompt that says how to open the tutorial, or, while the tutorial key is held, the
// tutorial itself. `refresh` (optional) rewrites both texts: it runs at creation and each time
// the tutorial opens or the cursor is locked again, so keys rebound meanwhile show as they are.
class TextTutorial : public ElementText {
public:
    engine::Ref<engine::Text> prompt;
    engine::Ref<engine::Text> tutorial;
    std::function<void(engine::Text* prompt, engine::Text* tutorial)> refresh;

protected:
    void OnCreate() override;
    void Tick() override;

private:
    bool shown_ = false;     // the tutorial, last frame
    bool wasLocked_ = true;  // the cursor, last frame
    bool refreshed_ = false; // refresh ran once at least
    uint64_t settingsVersion_ = 0;
};

} // namespace Vantor::Tessark::Interface
