// Build list, synchronous and background loads, persistence, messages by name.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

namespace {

using engine::Engine;

constexpr float kFrame = 1.0f / 60.0f;

// The counts are static because the scene builders create these components and scene changes
// destroy them, so a test has no instance it could ask. They outlive a single test, which is why
// the fixture resets them.
struct Counter : engine::Component {
    static inline int created = 0;
    static inline int destroyed = 0;
    void OnCreate() override { ++created; }
    void OnDestroy() override { ++destroyed; }
};

struct Scenes : ::testing::Test {
    Engine engine;
    // Registers two scenes, each with one counted object, and loads the first. The flush applies
    // that load without running a frame, so every test starts with "first" active and one Counter
    // created.
    Scenes() {
        Counter::created = Counter::destroyed = 0;
        // The returned builder keeps only the pointer to the name. That holds because the names
        // passed in are string literals, which live as long as the program.
        auto build = [](const char* name) {
            return [name](Engine& e, engine::Scene&) { e.CreateObject(name).AddComponent<Counter>(); };
        };
        engine.GetScenes().AddToBuildList("first", build("in first"));
        engine.GetScenes().AddToBuildList("second", build("in second"));
        engine.GetScenes().LoadScene(0);
        engine.FlushSceneRequests();
    }
    std::string ActiveName() { return engine.GetScenes().GetActiveScene()->GetName(); }
};

// LoadScene only records the request. Until RunFrame ends, the old scene stays active and its
// objects can be found; then they are destroyed, which accounts for the single Counter destroyed.
TEST_F(Scenes, LoadTakesEffectAtTheEndOfTheFrame) {
    EXPECT_EQ(ActiveName(), "first");
    ASSERT_TRUE(engine.GetScenes().LoadScene("second"));
    EXPECT_EQ(ActiveName(), "first");
    EXPECT_NE(engine.FindObject("in first"), nullptr);
    engine.RunFrame(kFrame);
    EXPECT_EQ(ActiveName(), "second");
    EXPECT_EQ(engine.FindObject("in first"), nullptr);
    EXPECT_NE(engine.FindObject("in second"), nullptr);
    EXPECT_EQ(Counter::destroyed, 1);
}

TEST_F(Scenes, PersistentObjectsSurviveAndReloadRebuilds) {
    engine::GameObject& keeper = engine.CreateObject("keeper");
    keeper.AddComponent<Counter>();
    keeper.MarkPersistent();
    engine.GetScenes().ReloadActiveScene();
    engine.RunFrame(kFrame);
    EXPECT_EQ(ActiveName(), "first");
    // Comparing addresses shows that the object itself was kept, not an equal one built again.
    EXPECT_EQ(engine.FindObject("keeper"), &keeper);
    EXPECT_EQ(Counter::created, 3); // first, keeper, first again
    EXPECT_EQ(Counter::destroyed, 1);
}

// One index past the list of two, one unknown name and one negative index: each request is refused
// when it is made and logs one error. The frame afterwards shows that nothing was left queued.
TEST_F(Scenes, UnknownScenesAreRefusedAndLogged) {
    engine::LogCapture log;
    EXPECT_FALSE(engine.GetScenes().LoadScene(7));
    EXPECT_FALSE(engine.GetScenes().LoadScene("nowhere"));
    EXPECT_EQ(engine.GetScenes().LoadSceneAsync(-1), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
    engine.RunFrame(kFrame);
    EXPECT_EQ(ActiveName(), "first");
}

// While activation is refused, the load stops at a progress of 0.9 and the staged scene stays out
// of searches. The one Counter created so far belongs to "first"; the second comes with
// activation.
TEST_F(Scenes, BackgroundLoadIsHeldUntilActivationIsAllowed) {
    auto operation = engine.GetScenes().LoadSceneAsync(1);
    ASSERT_NE(operation, nullptr);
    operation->SetAllowSceneActivation(false);
    for (int i = 0; i < 5; ++i) {
        engine.RunFrame(kFrame);
    }
    EXPECT_FLOAT_EQ(operation->Progress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(ActiveName(), "first");
    EXPECT_EQ(engine.FindObject("in second"), nullptr) << "staged objects are not in the loaded scenes";
    EXPECT_EQ(Counter::created, 1) << "hooks of the staged scene wait for activation";

    // One frame after activation is allowed is enough to finish: the staged scene becomes the
    // active one and progress goes from 0.9 to 1.
    operation->SetAllowSceneActivation(true);
    engine.RunFrame(kFrame);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->Progress(), 1.0f);
    EXPECT_EQ(ActiveName(), "second");
    EXPECT_EQ(Counter::created, 2);
}

TEST_F(Scenes, RoutineCanAwaitABackgroundLoad) {
    struct Loader : engine::Component {
        bool resumed = false;
        engine::Routine Load() {
            auto operation = GetEngine().GetScenes().LoadSceneAsync(1);
            co_await engine::WaitForOperation{operation};
            resumed = true; // never: the load replaced the scene this object lived in
        }
    };
    engine::GameObject& host = engine.CreateObject("loader");
    // The load replaces the scene the host was created in. Without this the host would be
    // destroyed with it, and its routine dropped before the wait could end.
    host.MarkPersistent();
    auto& loader = host.AddComponent<Loader>();
    loader.StartRoutine(loader.Load());
    engine.RunFrame(kFrame); // staged and activated at the end of this frame
    engine.RunFrame(kFrame); // the wait sees it done
    EXPECT_EQ(ActiveName(), "second");
    EXPECT_TRUE(loader.resumed);
}

// Callers keep what a search found while the lookup version stands still, so every change that
// can alter what FindAll or FindFirstActive return must move it, and a frame that changes none
// of that must leave it alone.
TEST_F(Scenes, TheLookupVersionMovesWithEverythingASearchCanSee) {
    // This object belongs to the first scene, so the case that uses it as a parent must stay ahead
    // of the cases that switch scenes and destroy it.
    engine::GameObject& parked = engine.CreateObject("parked");
    parked.SetActive(false);
    struct Case {
        const char* name;
        // Receives the subject and its Counter, which the loop makes anew for each case because
        // several changes destroy them.
        std::function<void(engine::GameObject&, Counter&)> change;
    };
    // The word template is needed where the object's type is deduced: without it the compiler
    // would read the angle bracket after AddComponent as a comparison.
    const Case cases[] = {
        {"an object made", [&](auto&, auto&) { engine.CreateObject("new"); }},
        {"a component added", [&](auto& object, auto&) { object.template AddComponent<Counter>(); }},
        {"a component disabled", [&](auto&, auto& counter) { counter.SetEnabled(false); }},
        {"an object switched off", [&](auto& object, auto&) { object.SetActive(false); }},
        {"put under a switched-off parent",
         [&](auto& object, auto&) { object.GetTransform().SetParent(&parked.GetTransform()); }},
        {"an object destroyed at the end of the frame",
         [&](auto& object, auto&) {
             // Destroy only marks the object. The frame that removes it must run inside the
             // change, or the version would be compared too early.
             engine.Destroy(&object);
             engine.RunFrame(kFrame);
         }},
        {"a component destroyed at once", [&](auto&, auto& counter) { engine.DestroyImmediate(&counter); }},
        {"an object made persistent", [&](auto& object, auto&) { object.MarkPersistent(); }},
        {"a scene switch",
         [&](auto&, auto&) {
             // The switch, too, happens only at the end of a frame.
             engine.GetScenes().LoadScene(1);
             engine.RunFrame(kFrame);
         }},
        {"a background load swapped in",
         [&](auto&, auto&) {
             engine.GetScenes().LoadSceneAsync(1);
             engine.RunFrame(kFrame);
             engine.RunFrame(kFrame);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& object = engine.CreateObject("subject");
        Counter& counter = object.AddComponent<Counter>();
        // Lets the creation of the subject settle, so that the version taken next is compared with
        // the move alone.
        engine.RunFrame(kFrame);
        const uint64_t before = engine.GetLookupVersion();
        object.GetTransform().SetLocalPosition({1, 2, 3});
        engine.RunFrame(kFrame);
        EXPECT_EQ(engine.GetLookupVersion(), before) << "a frame of moves changes no search";
        c.change(object, counter);
        // Only a difference is asked for, not a step of one: a single change may move the version
        // several times.
        EXPECT_NE(engine.GetLookupVersion(), before);
    }
}

// "Unknown" has an object but no handler, and "Nobody" has no object at all. Each is dropped with
// one warning, and "two", queued behind them, still arrives after "one".
TEST_F(Scenes, MessagesReachOnlyRegisteredHandlersInOrder) {
    struct Receiver : engine::Component {
        std::vector<std::string> got;
        void OnCreate() override {
            // Registered in OnCreate, so the handler is in place as soon as AddComponent has
            // returned and before the first message is sent.
            RegisterMessageHandler("Answer", [this](const std::string& text) { got.push_back(text); });
        }
    };
    auto& receiver = engine.CreateObject("Bridge").AddComponent<Receiver>();
    engine::LogCapture log;
    engine.SendMessage("Bridge", "Answer", "one");
    engine.SendMessage("Bridge", "Unknown", "x");
    engine.SendMessage("Nobody", "Answer", "y");
    engine.SendMessage("Bridge", "Answer", "two");
    EXPECT_TRUE(receiver.got.empty()) << "delivered between frames, not at once";
    engine.RunFrame(kFrame);
    EXPECT_EQ(receiver.got, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains("Message Unknown to \"Bridge\" dropped"));
    EXPECT_TRUE(log.Contains("Message Answer to \"Nobody\" dropped"));
}

} // namespace
