// Cost of the animation update: 500 animators, each with a base layer that loops a walk (three
// child channels and a parameter curve) and an overlay layer that fires and cross-fades back,
// as a crowd of armed characters would. Reported per frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/anim/AnimationClipBuilder.h"
#include "engine/anim/AnimationCurves.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

namespace {

using engine::AnimationClipBuilder;
using engine::AnimationCurves;

// Times the animation system's update by itself. Graph builds one constant controller, the
// benchmark shares it among 500 small object trees, and each iteration writes parameters and then
// calls OnAnimate. Clips, objects and parameters are tied together by strings, so a renamed child
// or trigger has to change in both functions. Building happens before the timed loop, while the
// parameter writes happen inside it and count towards the result.
std::shared_ptr<const engine::AnimatorController> Graph() {
    auto walk = AnimationClipBuilder("walk")
                    .Length(1.0f)
                    .Loop()
                    .Position("Arms", {{0.0f, {0, 0, 0}}, {0.5f, {0.02f, -0.03f, 0}}, {1.0f, {0, 0, 0}}})
                    .Euler("Arms/Hand", {{0.0f, {0, 0, 0}}, {0.5f, {4, 2, 0}}, {1.0f, {0, 0, 0}}})
                    .Parameter("Alpha IK Hand Left", AnimationCurves::Smooth({{0, 1}, {0.5f, 0.8f}, {1, 1}}))
                    .Event(0.5f, "OnFootstep")
                    .Build();
    auto fire = AnimationClipBuilder("fire")
                    .Length(0.15f)
                    .Position("Arms", {{0.0f, {0, 0, -0.05f}}, {0.15f, {0, 0, 0}}})
                    .Event(0.0f, "OnEjectCasing")
                    .Build();
    // Each call acts on what was opened last: State joins the latest Layer, and If, ExitTime and
    // Duration shape the latest AnyState or Transition, so their order matters.
    return engine::AnimatorControllerBuilder("bench")
        .Float("Alpha IK Hand Left", 1.0f)
        .Float("Movement")
        .Bool("Aim")
        .Trigger("Fire")
        .Layer("Base Layer")
        .State("Walk", walk)
        .Layer("Layer Overlay")
        .State("Default")
        .State("Fire", fire)
        .AnyState("Fire")
        .If("Fire")
        .Duration(0.03f)
        .Transition("Fire", "Default")
        .ExitTime(1.0f)
        .Duration(0.05f)
        .Build();
}

void BM_AnimateFiveHundred(benchmark::State& state) {
    engine::EngineLog::SetConsoleEnabled(false);
    engine::Engine engine;
    auto graph = Graph();
    std::vector<engine::Animator*> animators;
    for (int i = 0; i < 500; ++i) {
        engine::Engine::BuildBatch batch(engine);
        auto& root = engine.CreateObject("npc");
        // Names and nesting have to match the clip paths Arms and Arms/Hand.
        auto& arms = engine.CreateObject("Arms", &root.GetTransform());
        engine.CreateObject("Hand", &arms.GetTransform());
        auto& animator = root.AddComponent<engine::Animator>();
        animator.SetController(graph);
        animators.push_back(&animator);
    }
    engine::AnimationSystem& system = engine::AnimationSystem::Get(engine);
    // Picks which tenth fires: frame 0 takes animators 0, 10 up to 490, frame 1 takes 1, 11 up to
    // 491. That is 50 triggers a frame, and each animator's next comes 10 frames later, about
    // 0.167 s, just past the 0.15 s fire clip.
    int frame = 0;
    for (auto _ : state) {
        // Some of them fire every frame, as a fight would have it.
        for (int i = frame % 10; i < 500; i += 10) {
            animators[static_cast<size_t>(i)]->SetTrigger("Fire");
            animators[static_cast<size_t>(i)]->SetFloat(engine::StringToHash("Movement"), 1.0f, 0.15f,
                                                        1.0f / 60.0f);
        }
        // Stepped directly, not through RunFrame, so the rest of the engine frame stays out of the
        // time.
        system.OnAnimate(1.0f / 60.0f);
        ++frame;
    }
    state.SetLabel("500 animators x 2 layers, per frame");
}
BENCHMARK(BM_AnimateFiveHundred)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
