#pragma once

#include <functional>

namespace engine {

class Engine;

// The mouse cursor: locked (hidden, relative motion for mouse look) or free (visible, for
// menus). Game code asks for a state; the window applies it. Headless runs keep the state only.
class Cursor {
public:
    static Cursor& Get(Engine& engine);

    void SetLocked(bool locked);
    bool IsLocked() const { return locked_; }
    // The window's hook, called with the new state on every change and once when set.
    void SetApplier(std::function<void(bool locked)> applier);

private:
    bool locked_ = false;
    std::function<void(bool)> applier_;
};

} // namespace engine
