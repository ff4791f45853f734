// Clip events: exactly once per crossing, long frames, loops, handlers with and without the
// integer, and handlers that tear things down.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "engine/anim/AnimationClipBuilder.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

namespace {

using animtest::EventJournal;
using animtest::kFrame;
using engine::AnimationClipBuilder;
using engine::AnimatorControllerBuilder;
using Strings = std::vector<std::string>;

// An animator whose only state plays `clip`, with a journal for `names`.
EventJournal& BuildAnimated(engine::Engine& engine, std::shared_ptr<const engine::AnimationClip> clip,
                            Strings names) {
    // Holds back the building of the object until the return, so the journal already has its names
    // when its OnCreate starts listening. With an empty list it would hear nothing.
    engine::Engine::BuildBatch batch(engine);
    auto& object = engine.CreateObject("arms");
    auto& journal = object.AddComponent<EventJournal>();
    journal.names = std::move(names);
    // The single state is also the entry state, so the clip starts with the first frame and no
    // test has to call Play.
    object.AddComponent<engine::Animator>().SetController(
        AnimatorControllerBuilder("g").Layer("Base").State("S", std::move(clip)).Build());
    return journal;
}

// The engine is new for each test, and every object added to it advances with the same RunFrame
// calls.
struct ClipEvents : ::testing::Test {
    engine::Engine engine;

    EventJournal& Animated(std::shared_ptr<const engine::AnimationClip> clip, Strings names) {
        return BuildAnimated(engine, std::move(clip), std::move(names));
    }
};

TEST_F(ClipEvents, EachEventFiresOnceWhenItsTimeIsCrossed) {
    struct Case {
        const char* label;
        bool loop;
        std::vector<float> frames; // frame times in seconds
        Strings expected;
    };
    // Clip of 1 s: "a" at 0 (the start), "b" at 0.25, "c" at 0.5 with 7, "d" at the end.
    const std::vector<Case> cases = {
        {"small frames", false, std::vector<float>(70, kFrame), {"a:0", "b:0", "c:7", "d:0"}},
        {"one long frame skips over several", false, {0.3f, 0.3f, 0.3f, 0.3f}, {"a:0", "b:0", "c:7", "d:0"}},
        {"a finished clip fires nothing more",
         false,
         std::vector<float>(120, kFrame),
         {"a:0", "b:0", "c:7", "d:0"}},
        {"a loop fires again each time round",
         true,
         {0.3f, 0.3f, 0.3f, 0.3f, 0.3f},
         // 1.5 s: a b c (d and the next a together at 1.0) b c
         {"a:0", "b:0", "c:7", "d:0", "a:0", "b:0", "c:7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Engine local;
        // The event at 0.5 is added before the one at 0.25 on purpose: events must fire by time,
        // not in the order they were added.
        auto clip = AnimationClipBuilder("clip")
                        .Length(1.0f)
                        .Loop(c.loop)
                        .Event(0.0f, "a")
                        .Event(0.5f, "c", 7)
                        .Event(0.25f, "b")
                        .EventAtEnd("d")
                        .Build();
        auto& journal = BuildAnimated(local, clip, {"a", "b", "c", "d"});
        for (float dt : c.frames) {
            local.RunFrame(dt);
        }
        // Compares the whole list, so a missing event, a repeated one and a wrong order all fail.
        EXPECT_EQ(journal.heard, c.expected);
    }
}

TEST_F(ClipEvents, SeveralLoopsInOneFrameFireOncePerLoop) {
    auto clip = AnimationClipBuilder("spin").Length(0.1f).Loop().Event(0.05f, "tick").Build();
    auto& journal = Animated(clip, {"tick"});
    engine.RunFrame(0.32f); // three loops and a bit: ticks at 0.05, 0.15, 0.25
    // The 0.02 s beyond the third loop must carry over. At 0.34 s the clip is 0.04 s into its
    // fourth round, just short of the tick at 0.05.
    EXPECT_EQ(journal.heard.size(), 3u);
    engine.RunFrame(0.02f); // 0.34: none
    EXPECT_EQ(journal.heard.size(), 3u);
    engine.RunFrame(0.02f); // 0.36: crosses 0.35
    EXPECT_EQ(journal.heard.size(), 4u);
}

TEST_F(ClipEvents, DegenerateLoopsNeitherHangNorFlood) {
    // A looping clip of no length has one moment: its event fires on entry only. A tiny loop
    // fires at most a bounded number of times per frame.
    auto& none = Animated(AnimationClipBuilder("none").Loop().Event(0.0f, "e").Build(), {"e"});
    // Shares the engine with the clip of no length, so the same two frames test both.
    auto& tiny = BuildAnimated(
        engine, AnimationClipBuilder("tiny").Length(1e-6f).Loop().Event(0.0f, "t").Build(), {"t"});
    // A third of a second holds over 300,000 rounds of a clip this short, so firing once per round
    // without a limit would flood the listener.
    engine.RunFrame(1.0f / 3.0f);
    engine.RunFrame(1.0f / 3.0f);
    EXPECT_EQ(none.heard, Strings{"e:0"});
    // Two frames must give more than two events, so the tiny loop really repeats within a frame.
    // The upper bound is the per-call limit plus one, for each of the two frames.
    EXPECT_GT(tiny.heard.size(), 2u);
    EXPECT_LE(tiny.heard.size(), 2u * (engine::AnimationClip::kMaxLoopsPerCall + 1));
}

TEST_F(ClipEvents, HandlersWithAndWithoutTheIntegerAndUnheardEvents) {
    auto clip = AnimationClipBuilder("reload")
                    .Length(0.5f)
                    .Event(0.1f, "OnAmmunitionFill", 3)
                    .Event(0.2f, "OnGrenade")
                    .Event(0.3f, "NobodyListens", 1)
                    .Build();
    struct Listener : engine::Component {
        std::vector<int> fills;
        int grenades = 0;
        int plainFills = 0;
        void OnCreate() override {
            auto& events = engine::AnimationEventReceiver::For(GetGameObject());
            events.Listen(*this, "OnAmmunitionFill", [this](int amount) { fills.push_back(amount); });
            // A second handler for the same event that takes no integer. Both must run for the one
            // event, each in its own form.
            events.Listen(*this, "OnAmmunitionFill", [this] { ++plainFills; });
            // Adds 1 plus the value, so the total of 1 checked below proves both a single call and
            // a passed value of 0.
            events.Listen(*this, "OnGrenade", [this](int value) { grenades += 1 + value; });
        }
    };
    Listener* listener = nullptr;
    {
        engine::Engine::BuildBatch batch(engine);
        auto& object = engine.CreateObject("arms");
        listener = &object.AddComponent<Listener>();
        object.AddComponent<engine::Animator>().SetController(
            AnimatorControllerBuilder("g").Layer("Base").State("S", clip).Build());
    }
    // Nobody listens to the clip's last event, and that must pass silently: the test expects no
    // warning and no error.
    engine::LogCapture log;
    // 40 frames are about 0.67 s, past the end of the 0.5 s clip, so every event has had its
    // chance.
    for (int i = 0; i < 40; ++i) {
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(listener->fills, std::vector<int>{3});
    EXPECT_EQ(listener->plainFills, 1);
    EXPECT_EQ(listener->grenades, 1); // an event without an integer passes 0
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(ClipEvents, DisabledAndDestroyedListenersAreSkipped) {
    auto clip = AnimationClipBuilder("c").Length(1.0f).Loop().Event(0.5f, "e").Build();
    auto& journal = Animated(clip, {"e"});
    // The first two frames take the clip to 0.6 s, past the event. What is missed while disabled
    // is not kept for later: after enabling, only the second loop's event is heard.
    journal.SetEnabled(false);
    engine.RunFrame(0.3f);
    engine.RunFrame(0.3f);
    EXPECT_TRUE(journal.heard.empty());
    journal.SetEnabled(true);
    engine.RunFrame(0.3f);
    engine.RunFrame(0.3f); // 1.2 s: the second loop's 0.5 is still ahead
    engine.RunFrame(0.3f); // 1.5 s
    EXPECT_EQ(journal.heard, Strings{"e:0"});
    engine.DestroyImmediate(&journal);
    EXPECT_NO_FATAL_FAILURE(engine.RunFrame(1.0f / 3.0f));
}

TEST_F(ClipEvents, AHandlerMayDestroyItsOwnObject) {
    // Both events sit at the same time, so "after" is still due in the same delivery when the
    // "die" handler destroys the object.
    auto clip = AnimationClipBuilder("c").Length(1.0f).Event(0.1f, "die").Event(0.1f, "after").Build();
    struct Suicide : engine::Component {
        int after = 0;
        void OnCreate() override {
            auto& events = engine::AnimationEventReceiver::For(GetGameObject());
            // This takes away the receiver, the animator and the handler's own component while the
            // animator is still delivering events.
            events.Listen(*this, "die", [this] { GetEngine().DestroyImmediate(&GetGameObject()); });
            events.Listen(*this, "after", [this] { ++after; });
        }
    };
    {
        engine::Engine::BuildBatch batch(engine);
        auto& object = engine.CreateObject("victim");
        object.AddComponent<Suicide>();
        object.AddComponent<engine::Animator>().SetController(
            AnimatorControllerBuilder("g").Layer("Base").State("S", clip).Build());
    }
    engine.RunFrame(0.2f);
    EXPECT_EQ(engine.FindObject("victim"), nullptr);
    // One more frame shows that the engine no longer tries to update the destroyed animator.
    engine.RunFrame(0.2f);
}

TEST_F(ClipEvents, AHandlerThatListensToMoreDoesNotDisturbTheDelivery) {
    auto clip = AnimationClipBuilder("c").Length(1.0f).Loop().Event(0.1f, "e").Build();
    struct Growing : engine::Component {
        std::vector<std::string> calls;
        void OnCreate() override {
            auto& events = engine::AnimationEventReceiver::For(GetGameObject());
            // The helper's names stay empty, so it listens to nothing on its own, and the handler
            // added next is its only entry.
            auto& helper = GetGameObject().AddComponent<EventJournal>();
            events.Listen(helper, "e", [] {});
            GetEngine().DestroyImmediate(&helper); // leaves a dead entry in front
            // The receiver sits on the same object as this component, so the captured reference
            // can be used when the event comes. Listening from inside the handler grows the list
            // that is being gone through at that moment.
            events.Listen(*this, "e", [this, &events] {
                calls.push_back("first");
                events.Listen(*this, "e", [this] { calls.push_back("added"); });
            });
            events.Listen(*this, "e", [this] { calls.push_back("second"); });
        }
    };
    Growing* growing = nullptr;
    {
        engine::Engine::BuildBatch batch(engine);
        auto& object = engine.CreateObject("o");
        growing = &object.AddComponent<Growing>();
        object.AddComponent<engine::Animator>().SetController(
            AnimatorControllerBuilder("g").Layer("Base").State("S", clip).Build());
    }
    engine.RunFrame(0.2f);
    EXPECT_EQ(growing->calls, (Strings{"first", "second"})); // the new one joins from the next event on
    engine.RunFrame(0.3f);
    engine.RunFrame(0.3f);
    engine.RunFrame(0.3f); // 1.1 s: the second loop's event
    // The handler "first" adds a listener on each delivery. The second delivery hears the one
    // added by the first, while the one it adds itself would join only at a third.
    EXPECT_EQ(growing->calls, (Strings{"first", "second", "first", "second", "added"}));
}

TEST_F(ClipEvents, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    auto clip = AnimationClipBuilder("c").Length(1.0f).Event(0.1f, "e").Build();
    struct Two : engine::Component {
        int second = 0;
        void OnCreate() override {
            auto& events = engine::AnimationEventReceiver::For(GetGameObject());
            // Registered before the counting handler, so that one runs only if delivery goes on
            // after the exception.
            events.Listen(*this, "e", [] { throw std::runtime_error("boom"); });
            events.Listen(*this, "e", [this] { ++second; });
        }
    };
    Two* two = nullptr;
    {
        engine::Engine::BuildBatch batch(engine);
        auto& object = engine.CreateObject("o");
        two = &object.AddComponent<Two>();
        object.AddComponent<engine::Animator>().SetController(
            AnimatorControllerBuilder("g").Layer("Base").State("S", clip).Build());
    }
    engine::LogCapture log;
    engine.RunFrame(0.2f);
    EXPECT_EQ(two->second, 1);
    // The exception is logged at its own level with its message, and does not escape from
    // RunFrame.
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 1u);
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(ClipEvents, NothingAdvancesAtTimeScaleZeroUnlessItUsesUnscaledTime) {
    auto clip = AnimationClipBuilder("c").Length(1.0f).Event(0.1f, "e").Build();
    auto& journal = Animated(clip, {"e"});
    auto& menu = engine.CreateObject("menu");
    auto& menuJournal = menu.AddComponent<EventJournal>();
    // The journal's names are left empty, so this handler is the only one, and "menu" cannot be
    // mistaken for the "e:0" that the journal's own listening would write.
    engine::AnimationEventReceiver::For(menu).Listen(menuJournal, "e",
                                                     [&] { menuJournal.heard.push_back("menu"); });
    // Plays the clip directly, without an animator or a graph, and raises its events through the
    // same kind of receiver.
    auto& player = menu.AddComponent<engine::ClipPlayer>();
    player.useUnscaledTime = true;
    player.Play(clip);

    engine.GetTime().SetTimeScale(0.0f);
    // 30 frames are 0.5 s of unscaled time, well past the event at 0.1, while scaled time stands
    // still.
    for (int i = 0; i < 30; ++i) {
        engine.RunFrame(kFrame);
    }
    auto* animator = journal.GetComponent<engine::Animator>();
    EXPECT_TRUE(journal.heard.empty());
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo(0).normalizedTime, 0.0f);
    EXPECT_EQ(menuJournal.heard, Strings{"menu"});
    engine.GetTime().SetTimeScale(1.0f);
    // With time running again, 10 frames give about 0.17 s, enough for the animator to cross the
    // event once from its held start.
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(journal.heard, Strings{"e:0"});
}

} // namespace
