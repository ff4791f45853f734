// The state machine: cross-fades, transitions, state behaviours, damped parameters, graph
// swaps, override sets, layers and the pose they produce.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "engine/anim/AnimationClipBuilder.h"
#include "engine/anim/AnimationCurves.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/anim/AnimatorOverrideSet.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

namespace {

using animtest::EventJournal;
using animtest::kFrame;
using engine::AnimationClipBuilder;
using engine::AnimationCurve;
using engine::Animator;
using engine::AnimatorControllerBuilder;
using ClipPtr = std::shared_ptr<const engine::AnimationClip>;

// A looping clip that holds the float parameter "X" at `value`.
ClipPtr Holding(const char* name, float value, float length, bool loop = true) {
    // The curve is flat from 0 to the clip's end, so whatever time is sampled gives `value`. In a
    // cross-fade X therefore depends on the blend weight alone: going from a 0 clip to a 1 clip, X
    // reads as the share of the fade that is done.
    return AnimationClipBuilder(name)
        .Length(length)
        .Loop(loop)
        .Parameter("X", AnimationCurve::Constant(value, 0, length))
        .Build();
}

// A clip that drives nothing.
ClipPtr Plain(const char* name, float length, bool loop = true) {
    // With no curve and no event, only the state and its time can change. At a length of 1 s
    // normalizedTime equals the seconds played, which many tests below rely on when they compare
    // it with frame times.
    return AnimationClipBuilder(name).Length(length).Loop(loop).Build();
}

// Checks each axis on its own with an absolute tolerance, and goes on after a failure, so one run
// shows every axis that is off.
void ExpectNear(engine::Vec3 actual, engine::Vec3 expected) {
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(actual[axis], expected[axis], 1e-5f) << "axis " << axis;
    }
}

// GoogleTest constructs the fixture anew for each test, so no object or parameter value carries
// over. Animators made within one test do share this engine, and a single RunFrame advances them
// all.
struct AnimatorFixture : ::testing::Test {
    engine::Engine engine;

    // The batch stays open until the function returns, so the object is built with its controller
    // already set. The engine keeps the object, which is why a plain reference can be handed back.
    Animator& Make(std::shared_ptr<const engine::AnimatorController> graph, const char* name = "arms") {
        engine::Engine::BuildBatch batch(engine);
        auto& animator = engine.CreateObject(name).AddComponent<Animator>();
        animator.SetController(std::move(graph));
        return animator;
    }
    // Steps whole frames until `seconds` are covered. The 1e-4 slack absorbs the rounding error of
    // the repeated additions: 0.5 s at 1/60 is 30 frames, and without the slack a sum just short
    // of 0.5 would add a 31st.
    void Run(float seconds, float dt = kFrame) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            engine.RunFrame(dt);
        }
    }
};

TEST(AnimationHash, IsFixedByItsDefinition) {
    // Being a static_assert, this also requires both functions to be usable at compile time,
    // besides agreeing with each other.
    static_assert(Animator::StringToHash("Aim") == engine::StringToHash("Aim"));
    // The expected numbers are written out instead of computed, so a change to the algorithm fails
    // here even if both hash functions change together.
    EXPECT_EQ(engine::StringToHash(""), -2128831035);
    EXPECT_EQ(engine::StringToHash("a"), -468965076);
    // Both names serve as parameters of one graph in the graph swap test, and SetFloat accepts a
    // hash in place of a name, so a collision between them would make such a lookup ambiguous.
    EXPECT_NE(engine::StringToHash("Aim"), engine::StringToHash("Aiming"));
}

TEST_F(AnimatorFixture, CrossFadeLastsAFractionOfTheTargetStatesLength) {
    struct Case {
        float targetLength;
        float fraction;
    };
    // The fades come to 0.5 s, 0.2 s and 0 s. In the first two the target's length differs from
    // the 1 s of state A, so measuring the fraction against the source state would give other
    // times and fail.
    for (const Case c : {Case{2.0f, 0.25f}, Case{0.4f, 0.5f}, Case{1.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.targetLength << " s x " << c.fraction);
        // Each case gets its own engine, so time and objects from the case before cannot leak into
        // it.
        engine::Engine local;
        auto graph = AnimatorControllerBuilder("g")
                         .Float("X")
                         .Layer("Base")
                         .State("A", Holding("a", 0.0f, 1.0f))
                         .State("B", Holding("b", 1.0f, c.targetLength))
                         .Build();
        auto& animator = local.CreateObject("o").AddComponent<Animator>();
        animator.SetController(graph);
        // One frame lets A drive X before the fade, so the blend starts from a known 0.
        local.RunFrame(0.1f);
        ASSERT_FLOAT_EQ(animator.GetFloat("X"), 0.0f);

        animator.CrossFade("B", c.fraction, 0, 0.0f);
        const float fade = c.targetLength * c.fraction;
        // A fade of no length switches inside the CrossFade call, before any frame runs. The steps
        // below would all be 0 s long, so this case ends here.
        if (fade == 0.0f) {
            EXPECT_FALSE(animator.IsInTransition(0));
            EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("B"));
            continue;
        }
        // While the fade runs, the source stays the current state and the target is the next one.
        // IsName accepts the bare state name as well as the one prefixed with its layer, "Base.B".
        EXPECT_TRUE(animator.IsInTransition(0));
        EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("A"));
        EXPECT_TRUE(animator.GetNextStateInfo(0).IsName("Base.B"));
        // Quarter steps put three samples strictly inside the fade, at X = 0.25, 0.5 and 0.75. For
        // the 0.5 s fade a step is 0.125 s.
        const float step = fade / 4.0f;
        for (int i = 1; i <= 3; ++i) {
            local.RunFrame(step);
            EXPECT_NEAR(animator.GetFloat("X"), 0.25f * static_cast<float>(i), 1e-4f);
            EXPECT_TRUE(animator.IsInTransition(0));
        }
        // The fourth step ends the fade exactly, and B must take over as current in this same
        // frame, not one later.
        local.RunFrame(step);
        EXPECT_FLOAT_EQ(animator.GetFloat("X"), 1.0f);
        EXPECT_FALSE(animator.IsInTransition(0));
        EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("B"));
        // B's own time runs during the fade, so it does not begin at 0 once the fade is over: 0.5
        // s of a 2 s clip gives 0.25, the fraction that was asked for.
        EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, fade / c.targetLength, 1e-4f);
    }
}

TEST_F(AnimatorFixture, AnInterruptedCrossFadeBlendsOnWithoutAJump) {
    auto graph = AnimatorControllerBuilder("g")
                     .Float("X")
                     .Layer("Base")
                     .State("A", Holding("a", 0.0f, 1.0f))
                     .State("B", Holding("b", 1.0f, 1.0f))
                     .State("C", Holding("c", 2.0f, 1.0f))
                     .Build();
    auto& animator = Make(graph);
    engine.RunFrame(0.1f);
    // B lasts 1 s, so the fraction 0.4 means a fade of 0.4 s.
    animator.CrossFade("B", 0.4f, 0, 0.0f);
    engine.RunFrame(0.2f); // half way: X = 0.5
    ASSERT_NEAR(animator.GetFloat("X"), 0.5f, 1e-4f);
    // Interrupting makes B the current state even though its own fade was only half done. A's
    // remaining share has to survive in the blend that C fades from.
    animator.CrossFade("C", 0.4f, 0, 0.0f);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("B"));
    EXPECT_TRUE(animator.GetNextStateInfo(0).IsName("C"));
    engine.RunFrame(0.1f); // a quarter toward C from the 0.5 blend: 0.5 * 0.75 + 2 * 0.25
    // If the second fade started from B alone, X would be 1 * 0.75 + 2 * 0.25 = 1.25 here, a
    // visible jump from 0.5.
    EXPECT_NEAR(animator.GetFloat("X"), 0.875f, 1e-4f);
    // Together with the 0.1 s before, this fills the 0.4 s fade, so the old blend has no weight
    // left and X is exactly C's value.
    engine.RunFrame(0.3f);
    EXPECT_FLOAT_EQ(animator.GetFloat("X"), 2.0f);
}

TEST_F(AnimatorFixture, TransitionsFollowBoolsTriggersAndExitTimes) {
    // The clip does not loop, so it has an end for the exit time of 1.0 to wait for, at 0.2 s.
    auto fire = AnimationClipBuilder("fire").Length(0.2f).Build();
    // None of these transitions has a duration, so a condition that holds at the update changes
    // the current state within that one frame. The two any-state transitions apply from whichever
    // state is playing.
    auto graph = AnimatorControllerBuilder("g")
                     .Bool("Running")
                     .Trigger("Hurt")
                     .Int("Mode")
                     .Layer("Base")
                     .State("Idle", Plain("idle", 1))
                     .State("Run", Plain("run", 1))
                     .State("Flinch", fire)
                     .State("Special", Plain("special", 1))
                     .Transition("Idle", "Run")
                     .If("Running")
                     .Transition("Run", "Idle")
                     .IfNot("Running")
                     .Transition("Flinch", "Idle")
                     .ExitTime(1.0f)
                     .AnyState("Flinch")
                     .If("Hurt")
                     .AnyState("Special")
                     .Equals("Mode", 2)
                     .Build();
    auto& animator = Make(graph);
    auto state = [&] { return animator.GetCurrentStateName(0); };

    engine.RunFrame(kFrame);
    EXPECT_EQ(state(), "Idle");
    // Setting a parameter changes no state by itself; the transition is taken by the next frame's
    // update.
    animator.SetBool("Running", true);
    engine.RunFrame(kFrame);
    EXPECT_EQ(state(), "Run");
    animator.SetBool("Running", false);
    engine.RunFrame(kFrame);
    EXPECT_EQ(state(), "Idle");

    // A trigger can be read like a bool while it is pending. It has to be cleared on use, or the
    // any-state transition would fire again as soon as Flinch returned to Idle.
    animator.SetTrigger("Hurt");
    EXPECT_TRUE(animator.GetBool("Hurt"));
    engine.RunFrame(kFrame);
    EXPECT_EQ(state(), "Flinch");
    EXPECT_FALSE(animator.GetBool("Hurt")); // used up by the transition
    // Even counting the entering frame, Flinch has played at most about 0.117 s of its 0.2 s. The
    // 0.15 s step after it goes past the end.
    engine.RunFrame(0.1f);
    EXPECT_EQ(state(), "Flinch"); // no self-transition from any state, no exit yet
    engine.RunFrame(0.15f);
    EXPECT_EQ(state(), "Idle"); // the clip reached its end

    // Unlike a trigger, an int is not used up: Mode stays 2 and the condition holds on every later
    // frame, so the any-state transition must not be taken into the state it already leads to.
    animator.SetInteger("Mode", 2);
    engine.RunFrame(kFrame);
    EXPECT_EQ(state(), "Special");
    engine.RunFrame(kFrame);
    EXPECT_EQ(state(), "Special");
    EXPECT_LT(animator.GetCurrentStateInfo(0).normalizedTime, 0.05f); // entered once, not every frame
}

// Counts its entries; caches the object it first ran on, as the game's behaviours cache the player.
struct CountingBehaviour : engine::AnimatorStateBehaviour {
    int enters = 0;
    // Written on the first entry only. If the animators shared one instance, the name would show
    // which of them reached it first.
    std::string firstObject;
    // Starts at -1, which is no layer's index, so a call that never came cannot pass for layer 0.
    int lastLayer = -1;
    void OnStateEnter(Animator& animator, const engine::AnimatorStateInfo& state, int layer) override {
        ++enters;
        lastLayer = layer;
        if (firstObject.empty()) {
            firstObject = animator.GetGameObject().GetName();
        }
        // The info handed in must describe the state being entered, not the one being left.
        EXPECT_TRUE(state.IsName("Bolt"));
    }
};

TEST_F(AnimatorFixture, StateBehavioursRunOncePerEntryAndBelongToOneAnimator) {
    // Empty comes first in the Actions layer and so is its entry state; Bolt is reached only by
    // Play or CrossFade. Having it on layer 1 lets the test tell the layer argument from a default
    // 0.
    auto graph = AnimatorControllerBuilder("g")
                     .Layer("Base")
                     .State("Idle", Plain("idle", 1))
                     .Layer("Actions")
                     .State("Empty")
                     .State("Bolt", Plain("bolt", 0.5f, false))
                     .Behaviour<CountingBehaviour>()
                     .Build();
    auto& first = Make(graph, "first");
    auto& second = Make(graph, "second");
    // Both animators use the same graph, yet each gets its own behaviour instance. The assertions
    // stop the test here if that fails, since the counts below would then mix two animators.
    auto* behaviour = first.GetBehaviour<CountingBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    ASSERT_NE(behaviour, second.GetBehaviour<CountingBehaviour>());

    first.Play("Bolt", 1, 0.0f);
    EXPECT_EQ(behaviour->enters, 0); // runs in the animation update, not inside Play
    engine.RunFrame(kFrame);
    EXPECT_EQ(behaviour->enters, 1);
    EXPECT_EQ(behaviour->lastLayer, 1);
    // Brings Bolt to about 0.32 s of its 0.5 s. It has to be still playing for the Play without a
    // time that follows, because a finished clip would be restarted.
    Run(0.3f);
    EXPECT_EQ(behaviour->enters, 1);
    first.Play("Bolt"); // already current: keeps running, no new entry
    engine.RunFrame(kFrame);
    EXPECT_EQ(behaviour->enters, 1);
    first.CrossFade("Bolt", 0.1f, 1, 0.0f); // a fresh entry
    engine.RunFrame(kFrame);
    EXPECT_EQ(behaviour->enters, 2);
    // All three calls come between two frames. An entry is reported by the update for the state
    // that is current by then, so the short visit to Bolt leaves no trace.
    first.Play("Empty", 1, 0.0f);
    first.Play("Bolt", 1, 0.0f);
    first.Play("Empty", 1, 0.0f); // entered and left before any update: never ran
    engine.RunFrame(kFrame);
    EXPECT_EQ(behaviour->enters, 2);

    EXPECT_EQ(behaviour->firstObject, "first");
    // The second animator ran through the same frames but stayed in Empty, so its instance was not
    // entered.
    EXPECT_EQ(second.GetBehaviour<CountingBehaviour>()->enters, 0);
}

TEST_F(AnimatorFixture, ABehaviourMayPlayAnotherStateOrSwapTheGraph) {
    struct Swapper : engine::AnimatorStateBehaviour {
        // Filled in through the function passed to Behaviour below, which configures the instance,
        // so the behaviour type itself needs no constructor arguments.
        std::shared_ptr<const engine::AnimatorController> next;
        void OnStateEnter(Animator& animator, const engine::AnimatorStateInfo&, int) override {
            // Runs inside the update of the very graph it replaces, so that update cannot go on
            // working with the old layers and states once this call returns.
            animator.SetController(next);
        }
    };
    auto other = AnimatorControllerBuilder("other").Layer("Base").State("There", Plain("there", 1)).Build();
    auto graph = AnimatorControllerBuilder("g")
                     .Layer("Base")
                     .State("Here", Plain("here", 1))
                     .Behaviour<Swapper>([other](Swapper& s) { s.next = other; })
                     .Build();
    auto& animator = Make(graph);
    // The entry state counts as entered in the first update, although nothing called Play, so the
    // swap already happens in this frame.
    engine.RunFrame(kFrame);
    EXPECT_EQ(animator.GetController(), other);
    // One more frame on the new graph shows that the swap left the animator able to run, with the
    // new entry state current.
    engine.RunFrame(kFrame);
    EXPECT_EQ(animator.GetCurrentStateName(0), "There");
}

TEST_F(AnimatorFixture, DampedFloatConvergesTheSameAtAnyFrameRate) {
    auto graph = AnimatorControllerBuilder("g").Float("Aiming").Layer("Base").State("S").Build();
    // Makes a new animator on each call, so every frame rate starts from the parameter's default.
    // No frame is run: the damping happens wholly inside SetFloat, from the time step passed to
    // it.
    auto valueAfter = [&](float seconds, int framesPerSecond) {
        auto& animator = Make(graph);
        const float dt = 1.0f / static_cast<float>(framesPerSecond);
        // Rounds to the nearest count, since a product such as 17.999 would lose a frame if cut
        // off. For 0.3 s the counts are 6 at 20 fps, 18 at 60 and 72 at 240.
        const int frames = static_cast<int>(std::lround(seconds * static_cast<float>(framesPerSecond)));
        for (int i = 0; i < frames; ++i) {
            animator.SetFloat(Animator::StringToHash("Aiming"), 1.0f, 0.3f, dt);
        }
        return animator.GetFloat("Aiming");
    };
    const float at60 = valueAfter(0.3f, 60);
    // Loose bounds: after one damping time the value is well on its way but clearly not there yet.
    // The exact curve is left open.
    EXPECT_GT(at60, 0.3f);
    EXPECT_LT(at60, 0.8f);
    // Between 6 and 72 calls cover the same 0.3 s and must agree within 0.001, so each step has to
    // depend on its own length and not move by a fixed share per call.
    for (int fps : {20, 30, 120, 240}) {
        EXPECT_NEAR(valueAfter(0.3f, fps), at60, 1e-3f) << fps << " fps";
    }
    // Ten damping times bring the value almost to its target, and it must not overshoot.
    EXPECT_GT(valueAfter(3.0f, 60), 0.999f);
    EXPECT_LE(valueAfter(3.0f, 60), 1.0f);

    auto& animator = Make(graph);
    animator.SetFloat("Aiming", 0.7f, 0.0f, kFrame);
    EXPECT_FLOAT_EQ(animator.GetFloat("Aiming"), 0.7f); // no damping time: at once
    // With a time step of 0 the value must stay put even though the target differs and a damping
    // time is given.
    animator.SetFloat("Aiming", 0.0f, 0.3f, 0.0f);
    EXPECT_FLOAT_EQ(animator.GetFloat("Aiming"), 0.7f); // no time passed
}

TEST_F(AnimatorFixture, GraphSwapKeepsTheValuesBothGraphsShare) {
    // The graphs share Aiming and Aim in name and kind, Kind in name only, and a state called
    // Fire. Each also has a parameter of its own, with a default other than 0 so that it can be
    // told from an unset value.
    auto rifle = AnimatorControllerBuilder("rifle")
                     .Float("Aiming")
                     .Bool("Aim")
                     .Int("Kind", 1)
                     .Float("Rifle Only", 3.0f)
                     .Layer("Base")
                     .State("Idle", Plain("idle", 1))
                     .State("Fire", Plain("fire", 1))
                     .Build();
    auto pistol = AnimatorControllerBuilder("pistol")
                      .Float("Aiming")
                      .Bool("Aim")
                      .Float("Kind", 9.0f) // same name, other kind: starts at its default
                      .Float("Pistol Only", 5.0f)
                      .Layer("Base")
                      .State("Holster", Plain("holster", 1))
                      .State("Fire", Plain("fire", 1))
                      .Build();
    auto& animator = Make(rifle);
    animator.SetFloat("Aiming", 0.4f);
    animator.SetBool("Aim", true);
    animator.SetInteger("Kind", 7);
    // Puts the animator half way into Fire, a state the pistol graph has too. If states were
    // carried over by name, the swap would land there and not in Holster.
    animator.Play("Fire", 0, 0.5f);
    engine.RunFrame(kFrame);

    // Everything checked after the swap holds straight after the call, with no frame in between.
    animator.SetController(pistol);
    EXPECT_FLOAT_EQ(animator.GetFloat("Aiming"), 0.4f);
    EXPECT_TRUE(animator.GetBool("Aim"));
    EXPECT_FLOAT_EQ(animator.GetFloat("Kind"), 9.0f);
    EXPECT_FLOAT_EQ(animator.GetFloat("Pistol Only"), 5.0f);
    EXPECT_FALSE(animator.HasParameter("Rifle Only"));
    EXPECT_EQ(animator.GetCurrentStateName(0), "Holster"); // the new graph's entry, from the start
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.0f);

    animator.SetController(rifle);
    EXPECT_FLOAT_EQ(animator.GetFloat("Aiming"), 0.4f);
    // The rifle graph's own default comes back, neither the 7 set earlier nor the pistol's 9:
    // values pass only from one graph to the next and are not remembered per graph.
    EXPECT_EQ(animator.GetInteger("Kind"), 1); // lost while the pistol graph had it as a float
}

TEST_F(AnimatorFixture, OverrideSetReplacesAClipForOneAnimatorOnly) {
    // Both clips raise the same event at the same time, so the integer alone tells which clip was
    // playing.
    auto attack = AnimationClipBuilder("attack").Length(1.0f).Event(0.1f, "hit", 1).Build();
    auto bite = AnimationClipBuilder("bite").Length(0.5f).Event(0.1f, "hit", 2).Build();
    auto body = AnimatorControllerBuilder("body")
                    .Layer("Base")
                    .State("Idle", Plain("idle", 1))
                    .State("Attack", attack)
                    .Transition("Attack", "Idle")
                    .ExitTime(1.0f)
                    .Build();
    // The set wraps the shared graph and replaces by clip name, here "attack", not by the state's
    // name "Attack". The graph itself stays as it is for the other animator.
    auto skin = std::make_shared<engine::AnimatorOverrideSet>(body, "skin");
    skin->Replace("attack", bite);

    EventJournal* journals[2] = {};
    Animator* animators[2] = {};
    for (int i = 0; i < 2; ++i) {
        // One batch per object: it closes at the end of each pass, by which time the journal has
        // its names and can listen when it is created.
        engine::Engine::BuildBatch batch(engine);
        auto& object = engine.CreateObject(i == 0 ? "plain" : "skinned");
        journals[i] = &object.AddComponent<EventJournal>();
        journals[i]->names = {"hit"};
        animators[i] = &object.AddComponent<Animator>();
    }
    animators[0]->SetController(body);
    animators[1]->SetOverrideSet(skin);
    for (Animator* animator : animators) {
        animator->Play("Attack");
    }
    engine.RunFrame(0.2f);
    EXPECT_EQ(journals[0]->heard, std::vector<std::string>{"hit:1"});
    EXPECT_EQ(journals[1]->heard, std::vector<std::string>{"hit:2"});
    EXPECT_EQ(animators[1]->GetCurrentClipInfo(0).at(0).clip->GetName(), "bite");
    // The state reports the length of the clip that replaced the original, 0.5 s and not 1 s, so
    // exit times follow the replacement.
    EXPECT_FLOAT_EQ(animators[1]->GetCurrentStateInfo(0).length, 0.5f);
    // Both animators are now at 0.51 s: just past the end of the bite, about half way through the
    // attack.
    engine.RunFrame(0.31f);
    EXPECT_EQ(animators[1]->GetCurrentStateName(0), "Idle"); // the shorter clip ended first
    EXPECT_EQ(animators[0]->GetCurrentStateName(0), "Attack");
}

TEST_F(AnimatorFixture, LayersOverrideByWeightAndDriveChildPoses) {
    // Both keys hold the same value, so the arm's position does not depend on when the clip is
    // sampled and only the layer weights matter.
    auto base = AnimationClipBuilder("base")
                    .Length(1.0f)
                    .Loop()
                    .Position("Arm", {{0, {1, 0, 0}}, {1, {1, 0, 0}}})
                    .Build();
    auto lift = AnimationClipBuilder("lift")
                    .Length(1.0f)
                    .Loop()
                    .Position("Arm", {{0, {3, 2, 0}}, {1, {3, 2, 0}}})
                    .Build();
    // Layers are numbered in the order they are declared, so the overlay is 1. Its clipless Empty
    // state comes first and is where the layer starts.
    auto graph = AnimatorControllerBuilder("g")
                     .Layer("Base")
                     .State("Idle", base)
                     .Layer("Layer Overlay", 0.5f)
                     .State("Empty")
                     .State("Lift", lift)
                     .Build();
    engine::GameObject* arm = nullptr;
    Animator* animator = nullptr;
    {
        engine::Engine::BuildBatch batch(engine);
        auto& root = engine.CreateObject("arms");
        arm = &animtest::Child(root, "Arm");
        // The position has to be set before the animator is built, because it is the rest pose
        // that is expected back at the end.
        arm->GetTransform().SetLocalPosition({0, 0, 5}); // z is never driven... until the clips say so
        animator = &root.AddComponent<Animator>();
        animator->SetController(graph);
    }
    const int overlay = animator->GetLayerIndex("Layer Overlay");
    ASSERT_EQ(overlay, 1);
    EXPECT_EQ(animator->GetLayerIndex("Nope"), -1);
    auto position = [&] { return arm->GetTransform().GetLocalPosition(); };

    engine.RunFrame(kFrame);
    // Z goes from 5 to 0 because a position curve drives all three axes. The overlay already has
    // weight 0.5 here, but an empty state must not pull the arm toward anything.
    ExpectNear(position(), {1, 0, 0}); // the empty overlay state drives nothing
    animator->Play("Lift", overlay, 0.0f);
    engine.RunFrame(kFrame);
    // Half of each layer: x is 1 * 0.5 + 3 * 0.5 = 2 and y is 0 * 0.5 + 2 * 0.5 = 1.
    ExpectNear(position(), {2, 1, 0});
    animator->SetLayerWeight(overlay, 4.0f); // clamped to 1
    engine.RunFrame(kFrame);
    ExpectNear(position(), {3, 2, 0});
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(overlay), 1.0f);

    // The pose is put back inside the call; no frame runs before the check.
    animator->SetController(nullptr); // nothing drives the arm now: back to its rest pose
    ExpectNear(position(), {0, 0, 5});
}

TEST_F(AnimatorFixture, PlayWithoutATimeRestartsOnlyWhatHasStopped) {
    auto graph = AnimatorControllerBuilder("g")
                     .Layer("Base")
                     .State("Idle", Plain("idle", 1.0f))
                     .State("Attack", Plain("attack", 0.5f, false))
                     .Build();
    auto& animator = Make(graph);
    engine.RunFrame(0.2f);
    animator.Play("Idle"); // looping and current: goes on
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, 0.2f, 1e-5f);
    // Changing to another state without a time starts it at 0, so 0.25 s of the 0.5 s clip gives
    // the 0.5 checked below.
    animator.Play("Attack");
    engine.RunFrame(0.25f);
    animator.Play("Attack"); // half way: goes on
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    // The clip has now had 0.55 s of its 0.5 s. Because it does not loop it counts as over, which
    // is what lets the next Play restart it.
    engine.RunFrame(0.3f);
    animator.Play("Attack"); // over: strikes again from the start
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.0f);

    animator.SetController(graph); // the same graph: nothing restarts
    EXPECT_EQ(animator.GetCurrentStateName(0), "Attack");
}

TEST_F(AnimatorFixture, TheUpdateRunsBetweenOnFrameAndOnAfterFrame) {
    // Records the state's time twice per frame, once on either side of the animation update.
    struct Probe : engine::Component {
        Animator* animator = nullptr;
        std::vector<float> seen;
        void OnFrame() override { seen.push_back(animator->GetCurrentStateInfo(0).normalizedTime); }
        void OnAfterFrame() override { seen.push_back(animator->GetCurrentStateInfo(0).normalizedTime); }
    };
    auto& animator = Make(AnimatorControllerBuilder("g").Layer("Base").State("S", Plain("s", 1.0f)).Build());
    auto& probe = animator.GetGameObject().AddComponent<Probe>();
    // Must be set before the first frame, since both callbacks use the pointer without a check.
    probe.animator = &animator;
    engine.RunFrame(0.25f);
    engine.RunFrame(0.25f);
    // In each pair the first value is still the previous frame's time and the second includes the
    // current frame. Multiples of 0.25 are exact in binary, so comparing floats for equality works
    // here.
    EXPECT_EQ(probe.seen, (std::vector<float>{0.0f, 0.25f, 0.25f, 0.5f}));
}

TEST_F(AnimatorFixture, SpeedsScaleTime) {
    auto graph = AnimatorControllerBuilder("g")
                     .Float("Rate", 2.0f)
                     .Layer("Base")
                     .State("Walk", Plain("walk", 1))
                     .SpeedParameter("Rate")
                     .Build();
    auto& animator = Make(graph);
    engine.RunFrame(0.1f);
    // The Rate parameter starts at its default of 2, so 0.1 s of frame time moves the 1 s clip by
    // 0.2.
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, 0.2f, 1e-5f);
    animator.SetSpeed(0.5f);
    // The animator's speed multiplies the state's: 0.1 * 2 * 0.5 adds 0.1.
    engine.RunFrame(0.1f);
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, 0.3f, 1e-5f);
    animator.SetSpeed(0.0f);
    engine.RunFrame(0.1f);
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, 0.3f, 1e-5f);

    // Speeds that are not numbers hold the state rather than break its time.
    animator.SetSpeed(1.0f);
    // The animator's speed is back at 1, so only the parameter can be holding the state. A NaN or
    // infinity that got into the time would stay in it on later frames too.
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
        animator.SetFloat("Rate", bad);
        engine.RunFrame(0.1f);
        EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, 0.3f, 1e-5f);
    }
    // Here the setter itself turns the value away, and the speed remains the 1 set above.
    animator.SetSpeed(std::nanf(""));
    EXPECT_FLOAT_EQ(animator.GetSpeed(), 1.0f);
}

// Whether an end event can still come: ahead in what a layer plays, or in a state that its
// transitions can still reach (whatever their conditions); never after another graph starts
// the layers afresh.
TEST_F(AnimatorFixture, AnEventCanStillBeRaisedOnlyWhileItIsAheadOrReachable) {
    // The clip does not loop, so its end event lies ahead just once per play.
    auto ending = [](const char* name, float length) {
        return AnimationClipBuilder(name).Length(length).EventAtEnd("Done").Build();
    };
    // Default has no way out, while Open leads through Insert to Close, which raises the event.
    // Spin has no transitions, so only its own looping clip can raise it.
    const auto graph =
        AnimatorControllerBuilder("Actions")
            .Bool("Loading")
            .Layer("Base Layer")
            .State("Idle", Plain("Idle", 1.0f))
            .Layer("Actions")
            .State("Default")
            .State("Reload", ending("Reload", 1.0f))
            .State("Open", Plain("Open", 0.5f, false))
            .State("Insert", Plain("Insert", 0.4f))
            .State("Close", ending("Close", 0.5f))
            .State("Spin", AnimationClipBuilder("Spin").Length(0.5f).Loop().Event(0.2f, "Done").Build())
            .Transition("Reload", "Default")
            .ExitTime(1.0f)
            .Transition("Open", "Insert")
            .ExitTime(1.0f)
            .Transition("Insert", "Close")
            .If("Loading")
            .Transition("Close", "Default")
            .ExitTime(1.0f)
            .Build();
    Animator& animator = Make(graph);
    const int actions = animator.GetLayerIndex("Actions");
    EXPECT_FALSE(animator.CanStillRaise("Done")) << "nothing leads from Default to it";

    animator.Play("Reload", actions, 0.0f);
    EXPECT_TRUE(animator.CanStillRaise("Done")) << "at once, before the update";
    Run(0.5f);
    EXPECT_TRUE(animator.CanStillRaise("Done"));
    EXPECT_FALSE(animator.CanStillRaise("Other"));
    // 1.1 s in all takes Reload past its end at 1 s, where the exit time leads back to Default.
    Run(0.6f);
    EXPECT_FALSE(animator.CanStillRaise("Done")) << "raised, and back in Default";

    animator.Play("Open", actions, 0.0f);
    // Open ends after 0.5 s and Insert then plays for about as long, more than its 0.4 s, so it
    // has already looped. Loading is false, so it cannot leave.
    Run(1.0f); // in the looping Insert, whose way out waits for a bool
    ASSERT_TRUE(animator.GetCurrentStateInfo(actions).IsName("Insert"));
    EXPECT_TRUE(animator.CanStillRaise("Done")) << "Close is still reachable";

    animator.Play("Spin", actions, 0.0f);
    // Four rounds of the 0.5 s clip. The answer must not turn false after the event has been
    // raised once.
    Run(2.0f);
    EXPECT_TRUE(animator.CanStillRaise("Done")) << "a looping clip meets it again";

    animator.Play("Reload", actions, 0.0f);
    Run(0.2f);
    // The answer follows the current speed at once, without a frame. Restoring the speed brings
    // the event back ahead, as Reload is only about 0.2 s in.
    animator.SetSpeed(-1.0f);
    EXPECT_FALSE(animator.CanStillRaise("Done")) << "running backwards, its end lies behind";
    animator.SetSpeed(1.0f);
    ASSERT_TRUE(animator.CanStillRaise("Done"));
    animator.SetController(AnimatorControllerBuilder("Other").Layer("Base Layer").State("Idle").Build());
    EXPECT_FALSE(animator.CanStillRaise("Done")) << "another graph started afresh";
    animator.SetController(nullptr);
    EXPECT_FALSE(animator.CanStillRaise("Done"));
}

TEST_F(AnimatorFixture, MissingNamesWarnOnceAndDoNothing) {
    auto graph = AnimatorControllerBuilder("g").Float("X").Layer("Base").State("S").Build();
    auto& animator = Make(graph);
    // Capturing starts after the graph is built, so only warnings from the calls below are
    // counted.
    engine::LogCapture log;
    // Each pass makes four different mistakes: an unknown parameter, a parameter of another kind,
    // a layer that does not exist and an unknown state. Three passes must still give four
    // warnings, and reading the unknown parameter adds none.
    for (int i = 0; i < 3; ++i) {
        animator.SetFloat("Play Rate Locomotion", 1.0f, 0.2f, kFrame);
        animator.SetBool("X", true); // a float, not a bool
        animator.Play("Reload", 2, 0.0f);
        animator.CrossFade("Nowhere", 0.1f);
        // An unknown parameter reads as 0, so callers get a usable value and not a failure.
        EXPECT_EQ(animator.GetFloat("Play Rate Locomotion"), 0.0f);
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4u);
    EXPECT_TRUE(log.Contains("\"Play Rate Locomotion\""));
    EXPECT_TRUE(log.Contains("\"Nowhere\""));
    EXPECT_EQ(animator.GetCurrentStateName(0), "S");

    // This animator never gets a controller. The two calls share a single warning, and the state
    // info it returns is marked as not valid.
    auto& bare = engine.CreateObject("bare").AddComponent<Animator>();
    log.Clear();
    bare.SetFloat("X", 1.0f);
    bare.Play("S");
    engine.RunFrame(kFrame);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_FALSE(bare.GetCurrentStateInfo(0).valid);
}

TEST(AnimatorGraphBuilder, FaultyPiecesAreReportedAndLeftOut) {
    engine::LogCapture log;
    auto graph = AnimatorControllerBuilder("broken")
                     .Bool("B")
                     .Bool("B")
                     .Float("F")
                     .Layer("Base")
                     .State("A")
                     .State("A")
                     .State("C")
                     .Transition("A", "Missing")
                     .If("B")
                     .Transition("A", "C")
                     .Transition("A", "C")
                     .If("Undeclared")
                     .Transition("A", "C")
                     .If("F")
                     .Transition("A", "C")
                     .If("B")
                     .Duration(0.1f)
                     .Build();
    // Six errors against five texts below: "declared twice" covers both the parameter B and the
    // state A.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 6u);
    for (const char* text : {"declared twice", "\"Missing\"", "neither a condition nor an exit time",
                             "\"Undeclared\"", "If does not apply"}) {
        EXPECT_TRUE(log.Contains(text)) << text;
    }
    ASSERT_EQ(graph->Layers().size(), 1u);
    // The second declarations are dropped and the first ones kept, which leaves B and F as
    // parameters and A and C as states.
    EXPECT_EQ(graph->Parameters().size(), 2u);
    EXPECT_EQ(graph->Layers()[0].states.size(), 2u);
    // One bad condition drops its whole transition. Keeping the transition without that condition
    // would leave it with nothing to wait for.
    EXPECT_EQ(graph->Layers()[0].states[0].transitions.size(), 1u); // only the sound one
}

} // namespace
