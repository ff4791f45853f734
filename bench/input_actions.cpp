// Cost of the input system's frame with the player's whole action map enabled: idle, and busy
// (keys, a stick, the mouse and two touch pads changing every frame).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputScript.h"
#include "engine/input/InputSystem.h"
#include "game/input/IA_Player.h"
#include "game/input/MyJoystick.h"

namespace {

// Measures whole engine frames while input callbacks are attached to every default action. Setup
// builds the engine, the optional pads and two ready-parsed event lists, then runs a few frames
// before timing starts. The idle benchmark only runs frames, while the busy one first dispatches
// one of the lists, alternating between them. Parsing stays outside the timed loops, but
// dispatching is inside the busy one.
struct Setup {
    engine::Engine engine;
    // Initialised from engine, so it must stay declared after it.
    engine::InputSystem& input = engine::InputSystem::Get(engine);
    std::vector<engine::ScriptEvent> press;
    std::vector<engine::ScriptEvent> release;
    int handled = 0;

    explicit Setup(bool withPads) {
        input.SetDefaultActions(IA_Player::LoadPlayerAsset({}));
        for (engine::InputAction* action : input.GetDefaultActions()->AllActions()) {
            // Captures this, so a Setup must stay where it was built.
            const auto count = [this](const engine::InputActionContext&) { ++handled; };
            action->started.Add(this, count);
            action->performed.Add(this, count);
            action->canceled.Add(this, count);
        }
        input.GetDefaultActions()->Enable();
        if (withPads) {
            engine::Engine::BuildBatch batch(engine);
            for (int i = 0; i < 2; ++i) {
                auto& pad = engine.CreateObject("pad").AddComponent<MyJoystick>();
                pad.touchPad = true;
                // The zones split the width at x = 640: touch 0, moving between 200 and 300, stays
                // in the first pad, and touch 1, between 800 and 900, in the second.
                pad.touchZone = {i * 640.0f, 0, 640, 720};
                pad.deadZone = {0.1f, 0.1f};
                pad.normalize = true;
            }
        }
        press = engine::ParseInputScript("0 key down w\n0 key down h\n0 mouse down left\n0 mouse move 4 2\n"
                                         "0 gamepad stick left 0.5 0.5\n0 touch move 0 300 300\n"
                                         "0 touch move 1 900 300\n")
                    .events;
        // Undoes press step by step, with the touches returning to where they first went down, so
        // the pair can repeat without drifting.
        release = engine::ParseInputScript("0 key up w\n0 key up h\n0 mouse up left\n0 mouse move -4 -2\n"
                                           "0 gamepad stick left 0 0\n0 touch move 0 200 200\n"
                                           "0 touch move 1 800 200\n")
                      .events;
        // Both touches go down once and are never lifted, since the later moves need a touch in
        // progress. The idle run holds them too.
        for (const auto& line : {"0 touch down 0 200 200", "0 touch down 1 800 200"}) {
            engine.GetScriptRouter().Dispatch(engine::ParseInputScript(line).events[0]);
        }
        for (int i = 0; i < 4; ++i) {
            engine.RunFrame(1.0f / 60.0f);
        }
    }
};

void BM_InputFrameIdle(benchmark::State& state) {
    Setup setup(false);
    for (auto _ : state) {
        setup.engine.RunFrame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_InputFrameIdle);

void BM_InputFrameBusy(benchmark::State& state) {
    Setup setup(true);
    bool down = false;
    for (auto _ : state) {
        for (const auto& event : down ? setup.release : setup.press) {
            setup.engine.GetScriptRouter().Dispatch(event);
        }
        // Swapping lists makes every scripted control change on each frame; repeating one list
        // would leave the keys and stick where they already were.
        down = !down;
        setup.engine.RunFrame(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(setup.handled);
}
BENCHMARK(BM_InputFrameBusy);

} // namespace

BENCHMARK_MAIN();
