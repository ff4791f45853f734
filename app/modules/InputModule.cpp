#include <nlohmann/json.hpp>

#include "app/AppModule.h"
#include "app/ModuleOptions.h"
#include "engine/core/Engine.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "game/input/IA_Player.h"

namespace {

const char* TouchPhaseName(engine::TouchPhase phase) {
    switch (phase) {
    case engine::TouchPhase::Began:
        return "Began";
    case engine::TouchPhase::Moved:
        return "Moved";
    case engine::TouchPhase::Stationary:
        return "Stationary";
    case engine::TouchPhase::Ended:
        return "Ended";
    case engine::TouchPhase::Canceled:
        return "Canceled";
    }
    return "";
}

// The input area's part of the executable: the input system from the start (so scripted
// input has its handlers before the script is checked), the player's own action map from the
// config directory when there is one, and what input did in each frame's trace.
class InputModule final : public AppModule {
public:
    const char* Name() const override { return "input"; }

    void AddOptions(ModuleOptions& options, const AppOptions&) override {
        options.Add("--touch", &touch_,
                    "Show the on-screen touch controls from the start; the mouse acts as a finger");
    }

    bool Start(AppContext& context) override {
        engine::InputSystem& input = engine::InputSystem::Get(context.engine);
        input.touchControlsForced = touch_;
        // A file the player wrote; a bad one is reported and the built-in map serves.
        const auto own = context.options.configDir.empty()
                             ? std::filesystem::path{}
                             : context.options.configDir / "IA_Player.inputactions";
        input.SetDefaultActions(IA_Player::LoadPlayerAsset(own));
        // Enabled from the start so that the trace shows what scripted input does, also in a
        // scene without a player-input component.
        input.GetDefaultActions()->Enable();
        context.engine.GetTrace().Add([&input](nlohmann::json& frame) { WriteTrace(input, frame); });
        return true;
    }

private:
    bool touch_ = false;

    // "input": {"phases": [[action, phase]...], "axes": {name: value},
    // "touches": [[id, x, y, phase]...]}; absent in a frame where input did nothing.
    static void WriteTrace(const engine::InputSystem& input, nlohmann::json& frame) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& record : input.GetFramePhases()) {
            out["phases"].push_back({record.action->name, static_cast<int>(record.phase)});
        }
        for (const char* axis : {"Mouse X", "Mouse Y"}) {
            if (const float value = input.GetAxis(axis); value != 0.0f) {
                out["axes"][axis] = value;
            }
        }
        for (const engine::Touch& touch : input.GetTouches()) {
            out["touches"].push_back(
                {touch.fingerId, touch.position.x, touch.position.y, TouchPhaseName(touch.phase)});
        }
        if (!out.empty()) {
            frame["input"] = std::move(out);
        }
    }
};

} // namespace

std::unique_ptr<AppModule> MakeInputModule() {
    return std::make_unique<InputModule>();
}
