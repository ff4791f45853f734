// Portals and interaction in a chase round on the test yard, with the real player, physics and
// input: the loading screen's fade (at once and over a second), two runs into one portal, only
// the player counting, a missing scene's message and way back, the light switch through the
// player's interactor, and the time-speed keys held off a finished round.

#include <gtest/gtest.h>

#include <string>

#include "content/kit/SceneKit.h"
#include "content/level/ChaseLevel.h"
#include "content/level/ChaseTestScene.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/input/InputActionContext.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/Collider.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/character/Character.h"
#include "game/core/Bootstraper.h"
#include "game/interaction/Interactor.h"
#include "game/interaction/PortalTeleport.h"
#include "game/modes/Level.h"
#include "game/settings/UiStrings.h"
#include "game/world/TimeHandler.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
using Vantor::Tessark::PortalTeleport;

struct PortalRound : ::testing::Test {
    engine::Engine engine;
    content::ChaseLevelSetup setup;

    PortalRound() {
        engine::Random::Seed(7);
        Vantor::Tessark::Bootstraper::Initialize(engine);
        engine::PlatformServices::Get(engine);
        setup.nextbots = 0;
        setup.humans = 0;
        engine.GetScenes().AddToBuildList("menu", [](engine::Engine&, engine::Scene&) {});
        engine.GetScenes().AddToBuildList("chase", [this](engine::Engine& e, engine::Scene& scene) {
            content::BuildChaseTestYard(e, scene, setup);
        });
        engine.GetScenes().AddToBuildList(
            "dest", [](engine::Engine& e, engine::Scene&) { e.CreateObject("Arrived"); });
    }
    void Load(float fade, const std::string& scene = "dest") {
        setup.portals = {{{0.0f, 0.0f, 6.0f}, 0.0f, scene, "目的地 Destination", fade}};
        engine.GetScenes().LoadScene(1);
        engine.FlushSceneRequests();
        Frames(2);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kFrame);
        }
    }
    PortalTeleport* portal() { return engine.FindFirstActive<PortalTeleport>(); }
    engine::GameObject& player() {
        return engine.FindFirstActive<Vantor::Tessark::Character>()->GetGameObject();
    }
    void Step(engine::Vec3 to) {
        player().GetTransform().SetPosition(to);
        Frames(3);
    }
    std::string Scene() { return engine.GetScenes().GetActiveScene()->GetName(); }
};

TEST_F(PortalRound, WithNoFadeTheScreenIsFullAtOnceAndTheDestinationLoads) {
    Load(0.0f);
    ASSERT_NE(portal(), nullptr);
    EXPECT_EQ(portal()->canvasGroup->alpha, 0.0f);
    EXPECT_FALSE(portal()->loadingScreen->IsActiveSelf());
    Step({0.0f, 0.05f, 6.0f});
    ASSERT_EQ(Scene(), "dest");
    EXPECT_NE(engine.FindObject("Arrived"), nullptr);
}

TEST_F(PortalRound, AOneSecondFadeIsFullAfterOneSecondOfGameTimeBeforeTheLoadBegins) {
    Load(1.0f);
    PortalTeleport* gate = portal();
    gate->StartRoutine(gate->LoadScene());
    EXPECT_TRUE(gate->loadingScreen->IsActiveSelf());
    EXPECT_EQ(gate->sceneText->text, "目的地 Destination");
    // The opacity climbs every frame and reaches 1 once a second of frame time has been added
    // up (60 frames, one more where the float sum falls short); the load begins only then, and
    // the destination replaces the round at the end of that frame.
    const engine::Ref<PortalTeleport> alive(gate);
    const double start = engine.GetTime().GameTime();
    float last = -1.0f;
    while (alive && engine.GetTime().GameTime() - start < 1.1) {
        EXPECT_GT(gate->canvasGroup->alpha, last);
        EXPECT_LT(gate->canvasGroup->alpha, 1.0f);
        EXPECT_EQ(gate->GetLoads(), 0);
        last = gate->canvasGroup->alpha;
        engine.RunFrame(kFrame);
    }
    EXPECT_FALSE(alive);
    EXPECT_NEAR(engine.GetTime().GameTime() - start, 1.0, 1.5 * kFrame);
    EXPECT_EQ(Scene(), "dest");
}

TEST_F(PortalRound, WalkingInTwiceStartsTwoRunsAndAHumanTaggedPlayerStartsNone) {
    Load(1.0f);
    PortalTeleport* gate = portal();
    Step({0.0f, 0.05f, 6.0f});
    Step({0.0f, 0.05f, 0.0f});
    Step({0.0f, 0.05f, 6.0f});
    EXPECT_EQ(gate->GetRuns(), 2);
    // A body tagged "Player" that is not the player character (the humans are tagged so).
    engine::GameObject& stranger = engine.CreateObject("Stranger");
    stranger.SetTag("Player");
    stranger.GetTransform().SetPosition({0.6f, 1.0f, 6.0f});
    Frames(3);
    EXPECT_EQ(gate->GetRuns(), 2);
    // Both runs fade the one screen; the first to reach full opacity loads, and the new scene
    // ends the other run with the portal.
    Frames(61);
    EXPECT_EQ(Scene(), "dest");
}

TEST_F(PortalRound, AMissingSceneKeepsTheScreenUpWithAMessageAndAMenuButton) {
    Load(0.0f, "nowhere");
    PortalTeleport* gate = portal();
    engine::LogCapture log;
    Step({0.0f, 0.05f, 6.0f});
    EXPECT_EQ(Scene(), "chase");
    EXPECT_TRUE(gate->IsMissingScene());
    EXPECT_TRUE(gate->loadingScreen->IsActiveSelf());
    EXPECT_EQ(gate->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(gate->missingPanel->IsActiveInHierarchy());
    EXPECT_NE(gate->missingText->text.find("\"nowhere\""), std::string::npos);
    EXPECT_TRUE(log.Contains("no scene \"nowhere\""));
    engine::Transform* menu = gate->loadingScreen->GetTransform().Find("Missing Scene/Menu");
    ASSERT_NE(menu, nullptr);
    menu->GetGameObject().GetComponent<engine::Button>()->Click();
    Frames(2);
    EXPECT_EQ(Scene(), "menu");
}

TEST_F(PortalRound, TheNextRoundStartsAtNormalSpeedWhateverSpeedThePortalWasTakenAt) {
    Load(0.0f, "chase");
    auto* time = engine.FindFirstActive<Vantor::Tessark::TimeHandler>();
    engine::InputActionContext press;
    press.phase = engine::InputActionPhase::Performed;
    for (int i = 0; i < 6; ++i) {
        time->OnDecrease(press);
    }
    ASSERT_NEAR(engine.GetTime().TimeScale(), 0.4f, 1e-5f);
    const engine::Ref<PortalTeleport> first(portal());
    Step({0.0f, 0.05f, 6.0f});
    Frames(3);
    ASSERT_FALSE(first) << "the round was rebuilt";
    EXPECT_EQ(Scene(), "chase");
    EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
    EXPECT_EQ(engine.FindFirstActive<Vantor::Tessark::TimeHandler>()->current, 1.0f);
}

TEST_F(PortalRound, TheSwitchInViewGivesItsPromptAndOnlyAPerformedPressFlipsIt) {
    Load(1.0f);
    auto* interactor = player().GetComponent<Vantor::Tessark::Interactor>();
    ASSERT_NE(interactor, nullptr);
    EXPECT_EQ(interactor->GetInteractable().Get(), nullptr);
    EXPECT_EQ(interactor->GetInteractionText(), "");
    engine::InputActionContext press;
    press.phase = engine::InputActionPhase::Performed;
    interactor->TryInteract(press); // nothing in view: nothing happens
    EXPECT_EQ(interactor->GetInteractions(), 0);

    // Look at the switch plate (2, 1.45, 3) from 2 m in front of it.
    engine::GameObject& eye = engine.CreateObject("Eye");
    eye.GetTransform().SetPosition({2.0f, 1.45f, 1.0f});
    interactor->interactor = &eye;
    Frames(1);
    auto* light = dynamic_cast<content::LightSwitch*>(interactor->GetInteractable().Get());
    ASSERT_NE(light, nullptr) << interactor->GetHitResult().distance << " "
                              << (interactor->GetHitResult().collider
                                      ? interactor->GetHitResult().collider->GetGameObject().GetName()
                                      : "none");
    EXPECT_EQ(interactor->GetInteractionText(), UiText("zh", content::LightSwitch::kTurnOnText));
    for (const auto phase : {engine::InputActionPhase::Started, engine::InputActionPhase::Canceled}) {
        engine::InputActionContext other;
        other.phase = phase;
        interactor->TryInteract(other);
    }
    EXPECT_FALSE(light->on);
    interactor->TryInteract(press);
    EXPECT_TRUE(light->on);
    Frames(1);
    EXPECT_EQ(interactor->GetInteractionText(), UiText("zh", content::LightSwitch::kTurnOffText));

    // A wall between the eye and the switch hides it; out of reach (beyond 5 m), nothing is in view.
    engine::GameObject& wall =
        content::AddStaticBox(engine, "Wall", {2.0f, 1.5f, 2.0f}, {2.0f, 3.0f, 0.2f}, {0.5f, 0.5f, 0.5f});
    Frames(2);
    EXPECT_EQ(interactor->GetInteractable().Get(), nullptr);
    engine.Destroy(&wall);
    Frames(2);
    EXPECT_NE(interactor->GetInteractable().Get(), nullptr);
    eye.GetTransform().SetPosition({2.0f, 1.45f, -4.0f});
    Frames(1);
    EXPECT_EQ(interactor->GetInteractable().Get(), nullptr);
}

TEST_F(PortalRound, TheSpeedKeysDoNotUnfreezeAFinishedRound) {
    setup.roundSeconds = 1;
    Load(1.0f);
    auto* time = engine.FindFirstActive<Vantor::Tessark::TimeHandler>();
    ASSERT_NE(time, nullptr);
    Level* level = engine.FindFirstActive<Level>();
    for (int i = 0; i < 60 * 9 && !level->IsGamoverPanl; ++i) {
        engine.RunFrame(kFrame);
    }
    ASSERT_TRUE(level->IsGamoverPanl);
    ASSERT_EQ(engine.GetTime().TimeScale(), 0.0f);
    // Through the player's own input connections, as the keys reach them.
    engine::InputActionContext press;
    press.phase = engine::InputActionPhase::Performed;
    auto* input = player().GetComponent<engine::PlayerInput>();
    ASSERT_NE(input, nullptr);
    for (const auto& event : input->actionEvents) {
        if (event.actionName.rfind("Time Speed", 0) == 0) {
            for (const auto& handler : event.handlers) {
                handler(press);
            }
        }
    }
    EXPECT_EQ(engine.GetTime().TimeScale(), 0.0f);
    EXPECT_EQ(time->current, 1.0f);
}

} // namespace
