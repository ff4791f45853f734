#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
}
class CarUserControl;

// Writes the "car" field of the trace while a car lives: where its body is, its speed along
// its nose (m/s, negative when reversing), its two input axes and its heading. The car joins on its first
// frame; the latest one counts (one per scene).
class CarTrace final : public engine::EngineSystem {
public:
    explicit CarTrace(engine::Engine& engine);
    ~CarTrace() override;

    static CarTrace& Get(engine::Engine& engine);

    void Track(CarUserControl& car);
    void Write(nlohmann::json& frame) const;

private:
    engine::Engine& engine_;
    engine::Ref<CarUserControl> car_;
    int token_ = 0;
};
