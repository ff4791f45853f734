#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
}
class MenuManager;

// Writes the "menu" field of the trace while a menu lives: the stored balance and what the
// coin text shows, the chosen map, the loading screen and its bar, and the purchase panel shown.
// The menu joins on its first frame.
class MenuTrace final : public engine::EngineSystem {
public:
    explicit MenuTrace(engine::Engine& engine);
    ~MenuTrace() override;

    static MenuTrace& Get(engine::Engine& engine);

    void Track(MenuManager& menu);
    void Write(nlohmann::json& frame) const;

private:
    engine::Engine& engine_;
    engine::Ref<MenuManager> menu_;
    int token_ = 0;
};
