/*
 * Writes the engine's order of events to the log through two scenes. HookLogger components report
 * their hooks, while a FrameDirector runs a routine through each kind of wait and then loads the
 * scene it was given. "frametest" leads to "frametest_next", whose director has no next scene, so
 * the run settles there.
 */
#include "content/scenes/FrameTestScene.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

namespace content {
namespace {

using engine::EngineLog;

// Logs each hook it receives, OnFrame and OnAfterFrame only for its first two frames.
class HookLogger final : public engine::Component {
public:
    std::string label;

protected:
    void OnCreate() override { EngineLog::Info("{}: OnCreate", label); }
    void OnActivate() override { EngineLog::Info("{}: OnActivate", label); }
    void OnFirstFrame() override { EngineLog::Info("{}: OnFirstFrame", label); }
    void OnPhysicsStep() override {
        // The counter rises on every step but only the first is logged, since the number of steps
        // in a frame can vary.
        if (physicsSteps_++ == 0) {
            EngineLog::Info("{}: first OnPhysicsStep", label);
        }
    }
    void OnFrame() override {
        // Only reads the counter; OnAfterFrame raises it. Both hooks therefore see the same number
        // within a frame and log frames 0 and 1. If both raised it, each would log only once.
        if (frames_ < 2) {
            EngineLog::Info("{}: OnFrame {}", label, frames_);
        }
    }
    void OnAfterFrame() override {
        if (frames_++ < 2) {
            EngineLog::Info("{}: OnAfterFrame", label);
        }
    }
    void OnDeactivate() override { EngineLog::Info("{}: OnDeactivate", label); }
    void OnDestroy() override { EngineLog::Info("{}: OnDestroy", label); }

private:
    int frames_ = 0;
    int physicsSteps_ = 0;
};

// Runs a routine with each kind of wait, a delayed call, and then switches scenes.
class FrameDirector final : public engine::Component {
public:
    // Left empty, the routine ends after its child and no scene is loaded.
    std::string nextScene;
    float switchAfterSeconds = 0.5f;

protected:
    void OnFirstFrame() override {
        // The delayed call runs beside the routine, so its line falls among the routine's at a
        // place that depends on the frame rate. The routine's timed waits add up to 0.1 + 0.05 +
        // 0.5 = 0.65 s before the switch, which leaves the 0.2 s call time to come first.
        StartRoutine(Script());
        Invoke([] { EngineLog::Info("director: delayed call after 0.2 s"); }, 0.2f);
    }

private:
    engine::Routine Script() {
        EngineLog::Info("director: routine started");
        co_await engine::NextFrame{};
        EngineLog::Info("director: routine resumed the next frame");
        co_await engine::WaitSeconds{0.1f};
        EngineLog::Info("director: routine waited 0.1 s");
        // Started at frame 10, this gives 13, and the condition holds from that frame on. The
        // lambda keeps its own copy of the number.
        const uint64_t until = GetTime().FrameCount() + 3;
        co_await engine::WaitUntil{[this, until] { return GetTime().FrameCount() >= until; }};
        EngineLog::Info("director: routine waited 3 frames");
        // The routine stays suspended until Child has run to its end, so the child's line comes
        // before the next one here.
        co_await Child();
        EngineLog::Info("director: child routine finished");
        if (!nextScene.empty()) {
            co_await engine::WaitSeconds{switchAfterSeconds};
            EngineLog::Info("director: switching to {}", nextScene);
            GetEngine().GetScenes().LoadScene(nextScene);
        }
    }
    engine::Routine Child() {
        co_await engine::WaitSeconds{0.05f};
        EngineLog::Info("director: child routine waited 0.05 s");
    }
};

void AddLogger(engine::Engine& engine, const char* name, engine::Transform* parent = nullptr) {
    engine::GameObject& object = engine.CreateObject(name, parent);
    object.AddComponent<HookLogger>().label = name;
}

} // namespace

void RegisterFrameTestScenes(engine::SceneManager& scenes) {
    scenes.AddToBuildList("frametest", [](engine::Engine& engine, engine::Scene&) {
        AddLogger(engine, "first");
        // Built by hand because AddLogger returns nothing, and the child needs this object's
        // transform; the survivor below likewise needs its object to be marked.
        engine::GameObject& parent = engine.CreateObject("parent");
        parent.AddComponent<HookLogger>().label = "parent";
        AddLogger(engine, "child", &parent.GetTransform());
        engine::GameObject& survivor = engine.CreateObject("survivor");
        survivor.AddComponent<HookLogger>().label = "survivor";
        // Its logger lives on into "frametest_next" with its counters, so the frame hooks do not
        // start logging again there.
        survivor.MarkPersistent();
        auto& director = engine.CreateObject("director").AddComponent<FrameDirector>();
        director.nextScene = "frametest_next";
    });
    scenes.AddToBuildList("frametest_next", [](engine::Engine& engine, engine::Scene&) {
        AddLogger(engine, "next");
        engine.CreateObject("director").AddComponent<FrameDirector>();
    });
}

} // namespace content
