// Hook order, activation, deferred destruction and the alive test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

namespace {

using engine::Engine;
using engine::GameObject;

// Components write their hook calls into one shared journal, and the tests compare its entries, in
// order, with what building, activating, running a frame or destroying should produce. Build
// closes a batch, which lets the pending creation hooks run, and RunFrame then drives the
// per-frame ones. Many tests clear the journal in between so that only the step under test is left
// in it. The last test leaves components aside and counts calls to engine systems instead.
constexpr float kFrame = 1.0f / 60.0f;

// Records "label:Hook" into a shared journal.
class Recorder : public engine::Component {
public:
    // Must be set before the first hook runs, because Note writes through it without a null check.
    // Adding the component inside a batch gives the time to do so.
    std::vector<std::string>* journal = nullptr;
    std::string label;

protected:
    void Note(const char* hook) { journal->push_back(label + ":" + hook); }
    void OnCreate() override { Note("OnCreate"); }
    void OnActivate() override { Note("OnActivate"); }
    void OnFirstFrame() override { Note("OnFirstFrame"); }
    void OnFrame() override { Note("OnFrame"); }
    void OnAfterFrame() override { Note("OnAfterFrame"); }
    void OnPhysicsStep() override { Note("OnPhysicsStep"); }
    void OnDeactivate() override { Note("OnDeactivate"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

struct Lifecycle : ::testing::Test {
    std::vector<std::string> journal; // outlives the engine, whose teardown still reports
    Engine engine;

    // Call this with a batch open: the journal and label are filled in only after AddComponent
    // returns, and OnCreate already needs both.
    Recorder& Add(GameObject& object, std::string label) {
        auto& recorder = object.AddComponent<Recorder>();
        recorder.journal = &journal;
        recorder.label = std::move(label);
        return recorder;
    }
    // Builds inside a batch, as a scene builder or template does.
    GameObject& Build(const std::string& name, bool active = true) {
        // Declared first, so it closes last, after the label and the active flag are set. By the
        // time the caller has the object, an active one has had OnCreate and OnActivate, and an
        // inactive one has had neither.
        Engine::BuildBatch batch(engine);
        GameObject& object = engine.CreateObject(name);
        Add(object, name);
        object.SetActive(active);
        return object;
    }
};

// The two creation hooks are checked before any frame has run, so they belong to the closing of
// the batch and not to the frame. In the frame, OnFirstFrame comes ahead even of the physics step.
TEST_F(Lifecycle, HooksRunInTheirKindsOrder) {
    Build("a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a:OnCreate", "a:OnActivate"}));
    journal.clear();
    engine.RunFrame(0.025f); // long enough for one physics step
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:OnFirstFrame", "a:OnPhysicsStep", "a:OnFrame", "a:OnAfterFrame"}));
}

TEST_F(Lifecycle, SettingsWrittenInsideABatchArePresentAtOnCreate) {
    std::string seenLabel;
    struct Probe : engine::Component {
        std::string setting;
        std::string* seen = nullptr;
        void OnCreate() override { *seen = setting; }
    };
    {
        Engine::BuildBatch batch(engine);
        auto& probe = engine.CreateObject("p").AddComponent<Probe>();
        probe.seen = &seenLabel;
        probe.setting = "from the builder";
        // The component already exists here, but its OnCreate is held back until the batch closes
        // at the end of this block.
        EXPECT_TRUE(seenLabel.empty());
    }
    EXPECT_EQ(seenLabel, "from the builder");
}

TEST_F(Lifecycle, InactiveObjectIsCreatedAtFirstActivationAndGetsNoFrames) {
    GameObject& object = Build("late", false);
    engine.RunFrame(0.025f);
    EXPECT_TRUE(journal.empty());
    // Outside a batch the hooks run within SetActive itself, with no frame needed. Turning the
    // object off and on again repeats OnActivate but not OnCreate, hence the counts of 1 and 2
    // below.
    object.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"late:OnCreate", "late:OnActivate"}));
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "late:OnCreate"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "late:OnActivate"), 2);
}

TEST_F(Lifecycle, DeactivatingAParentSilencesItsChildren) {
    GameObject* parent;
    {
        Engine::BuildBatch batch(engine);
        parent = &engine.CreateObject("parent");
        GameObject& child = engine.CreateObject("child", &parent->GetTransform());
        Add(child, "child");
    }
    engine.RunFrame(kFrame);
    parent->SetActive(false);
    // Cleared after the deactivation, so that the child's own teardown entries don't count and the
    // journal shows only what the next frame calls.
    journal.clear();
    engine.RunFrame(kFrame);
    EXPECT_TRUE(journal.empty());
    GameObject* child =
        parent->GetTransform().GetChild(0) ? &parent->GetTransform().GetChild(0)->GetGameObject() : nullptr;
    ASSERT_NE(child, nullptr);
    // The child keeps its own flag and is inactive only through its parent, so switching the
    // parent back on need not restore a flag on the child.
    EXPECT_TRUE(child->IsActiveSelf());
    EXPECT_FALSE(child->IsActiveInHierarchy());
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndRefsDie) {
    GameObject& object = Build("doomed");
    engine::Ref<GameObject> ref(&object);
    // The component gets a reference of its own, to show that it dies together with its object.
    engine::Ref<Recorder> componentRef(object.GetComponent<Recorder>());
    engine.RunFrame(kFrame);

    engine.Destroy(&object);
    EXPECT_TRUE(ref) << "alive until the end of the frame";
    EXPECT_TRUE(object.IsDestroyRequested());
    journal.clear();
    engine.RunFrame(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(ref, nullptr);
    // Read from the end, because the object may still get frame hooks in the frame that destroys
    // it. The last two entries must be OnDeactivate, then OnDestroy.
    EXPECT_EQ(journal.back(), "doomed:OnDestroy");
    EXPECT_EQ(journal[journal.size() - 2], "doomed:OnDeactivate");
}

TEST_F(Lifecycle, DestroyImmediateTakesChildrenAndAnOldIdNeverResolvesAgain) {
    GameObject& parent = Build("parent");
    GameObject& child = engine.CreateObject("child", &parent.GetTransform());
    engine::Ref<GameObject> childRef(&child);
    // Unlike Destroy, this takes effect before it returns: the child's reference is dead with no
    // frame run in between.
    engine.DestroyImmediate(&parent);
    EXPECT_FALSE(childRef);
    // Fill the freed slots again: the old ids must stay dead.
    for (int i = 0; i < 8; ++i) {
        engine.CreateObject("filler");
    }
    EXPECT_FALSE(childRef);
}

TEST_F(Lifecycle, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : engine::Component {
        void OnFrame() override { throw std::runtime_error("boom"); }
    };
    // The thrower is created before the recorder, so the exception comes up while the good
    // component still has hooks to get in the same frame.
    engine.CreateObject("bad").AddComponent<Thrower>();
    Build("good");
    engine::LogCapture log;
    journal.clear();
    engine.RunFrame(kFrame);
    EXPECT_TRUE(log.Contains("boom"));
    // Exactly one entry: the exception is neither swallowed nor logged twice.
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 1u);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "good:OnAfterFrame"), journal.end());
}

TEST_F(Lifecycle, LookupsFindComponentsAsDocumented) {
    struct Marker : engine::Component {};
    GameObject& root = engine.CreateObject("root");
    GameObject& hidden = engine.CreateObject("hidden", &root.GetTransform());
    hidden.AddComponent<Marker>();
    hidden.SetActive(false);
    // The flag says whether inactive objects are searched as well. The root has no Marker, so the
    // one found is on the hidden child.
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(false).size(), 0u);
    EXPECT_EQ(engine.FindFirstActive<Marker>(), nullptr);
    hidden.SetActive(true);
    EXPECT_NE(engine.FindFirstActive<Marker>(), nullptr);
    EXPECT_EQ(engine.FindObject("hidden"), &hidden);
    EXPECT_EQ(root.GetTransform().Find("hidden"), &hidden.GetTransform());
}

// The batch inside Build closes while OnFrame is still running, so the new object is created and
// activated at once. It gets no OnFirstFrame, OnFrame or OnAfterFrame until the next RunFrame.
TEST_F(Lifecycle, ComponentActivatedDuringAFrameStartsNextFrame) {
    struct Spawner : engine::Component {
        Lifecycle* fixture = nullptr;
        // Limits the spawning to one object; without it another would be built in the second
        // frame.
        bool done = false;
        void OnFrame() override {
            if (!done) {
                done = true;
                fixture->Build("spawned");
            }
        }
    };
    engine.CreateObject("spawner").AddComponent<Spawner>().fixture = this;
    engine.RunFrame(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"spawned:OnCreate", "spawned:OnActivate"}));
    journal.clear();
    engine.RunFrame(kFrame);
    EXPECT_EQ(journal.front(), "spawned:OnFirstFrame");
}

} // namespace

namespace {

// Hooks that destroy what is being taken down must not tear it down twice.
TEST(LifecycleReentry, DestroyingFromTeardownHooksIsSafe) {
    // Both hooks call back into DestroyImmediate during a teardown. The parent's OnDeactivate
    // names the parent itself, the child's names an object outside the tree, and OnDestroy names
    // its own object again.
    struct SelfDestroyer : engine::Component {
        engine::GameObject* victim = nullptr;
        void OnDeactivate() override { GetEngine().DestroyImmediate(victim); }
        void OnDestroy() override { GetEngine().DestroyImmediate(&GetGameObject()); }
    };
    engine::Engine engine;
    engine::GameObject& parent = engine.CreateObject("parent");
    engine::GameObject& child = engine.CreateObject("child", &parent.GetTransform());
    engine::GameObject& other = engine.CreateObject("other");
    engine::Ref<engine::GameObject> otherRef(&other);
    parent.AddComponent<SelfDestroyer>().victim = &parent;
    child.AddComponent<SelfDestroyer>().victim = &other;
    engine.DestroyImmediate(&parent);
    EXPECT_FALSE(otherRef) << "an object outside the tree may still be destroyed from a hook";
    EXPECT_EQ(engine.FindObject("parent"), nullptr);
    EXPECT_EQ(engine.FindObject("child"), nullptr);
}

// Components that use only some per-frame hooks sit beside ones that use them all: each hook is
// still called in the order the components became active, also after one is disabled and enabled
// again (it then comes last), and a hook the component does not use is never called for it.
TEST_F(Lifecycle, EachFrameHookKeepsActivationOrderWhateverHooksAComponentUses) {
    // Overrides a single hook, so an entry of b in any other hook's place would show up as a
    // difference in the expected lists.
    class AfterOnly : public engine::Component {
    public:
        std::vector<std::string>* journal = nullptr;

    protected:
        void OnAfterFrame() override { journal->push_back("b:OnAfterFrame"); }
    };
    GameObject* b = nullptr;
    {
        Engine::BuildBatch batch(engine);
        GameObject& object = engine.CreateObject("a");
        Add(object, "a");
        b = &engine.CreateObject("b");
        b->AddComponent<AfterOnly>().journal = &journal;
        Add(engine.CreateObject("c"), "c");
    }
    // Uses up the OnFirstFrame calls, which would otherwise appear in the first list compared.
    engine.RunFrame(kFrame);
    journal.clear();
    // Runs one frame and returns a copy of its entries. A frame this short may or may not hold a
    // physics step, so those entries are removed to keep the lists the same from frame to frame.
    const auto frame = [&] {
        journal.clear();
        engine.RunFrame(kFrame);
        std::erase_if(journal, [](const std::string& entry) { return entry.ends_with("OnPhysicsStep"); });
        return journal;
    };
    EXPECT_EQ(frame(), (std::vector<std::string>{"a:OnFrame", "c:OnFrame", "a:OnAfterFrame", "b:OnAfterFrame",
                                                 "c:OnAfterFrame"}));
    // Enabling counts as a new activation, so b moves from between a and c to the end: a, b, c
    // becomes a, c, b.
    b->GetComponent<AfterOnly>()->SetEnabled(false);
    b->GetComponent<AfterOnly>()->SetEnabled(true);
    engine.RunFrame(kFrame); // its first frame again
    EXPECT_EQ(frame(), (std::vector<std::string>{"a:OnFrame", "c:OnFrame", "a:OnAfterFrame", "c:OnAfterFrame",
                                                 "b:OnAfterFrame"}));
    // The others keep their order when b drops out.
    b->SetActive(false);
    EXPECT_EQ(frame(),
              (std::vector<std::string>{"a:OnFrame", "c:OnFrame", "a:OnAfterFrame", "c:OnAfterFrame"}));
}

} // namespace

// An area's Get called from inside a system's stage adds a system while the engine walks its
// list: the walk must survive the list growing (and moving) under it.
TEST(EngineSystems, ASystemAddedWhileTheSystemsAreCalledJoinsWithoutBreakingTheWalk) {
    // Its counter pointer is null until the spawner fills it in, right after AddSystem returns and
    // before the walk gets to it.
    struct Late final : engine::EngineSystem {
        int* frames = nullptr;
        void OnFrame(float) override { ++*frames; }
    };
    struct Spawner final : engine::EngineSystem {
        Engine* engine = nullptr;
        int* frames = nullptr;
        void OnFrame(float) override {
            // Runs on every call, so the test runs just one frame; a second would add 32 more
            // systems and change the total.
            for (int i = 0; i < 32; ++i) { // enough to make the list move
                engine->AddSystem<Late>().frames = frames;
            }
        }
    };
    Engine engine;
    int lateFrames = 0;
    auto& spawner = engine.AddSystem<Spawner>();
    spawner.engine = &engine;
    spawner.frames = &lateFrames;
    engine.RunFrame(kFrame);
    // 32 means that each added system was called once in the frame that added it: none skipped,
    // none called twice. This differs from components, which wait for the next frame.
    EXPECT_EQ(lateFrames, 32) << "systems added during a stage take part in it";
}
