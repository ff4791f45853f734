// The launch sequence, the service registry's errors and the player-character cache.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "game/core/AudioManagerService.h"
#include "game/core/Bootstraper.h"
#include "game/core/GameModeService.h"
#include "game/core/ServiceLocator.h"
#include "game/roles/CharacterBehaviour.h"
#include "tests/game/TestDoubles.h"

using Vantor::Tessark::Bootstraper;
using Vantor::Tessark::CharacterBehaviour;
using Vantor::Tessark::GameModeService;
using Vantor::Tessark::IAudioManagerService;
using Vantor::Tessark::IGameModeService;
using Vantor::Tessark::IGameService;
using Vantor::Tessark::ServiceLocator;

namespace {

using TestCharacter = testdoubles::StubCharacter;
// An interface that no code here registers, so looking it up or unregistering it takes the
// registry's error path. The logged texts below quote its name, so renaming it breaks them.
class INeverRegistered : public IGameService {};

// Starts every test with the services set up and scene "a" loaded. LoadScene only queues the
// request; FlushSceneRequests carries it out. Both scenes build their own "Player", so a search
// after a switch can find a fresh one.
struct Launch : ::testing::Test {
    engine::Engine engine;
    Launch() {
        engine.GetScenes().AddToBuildList("a", [](engine::Engine& e, engine::Scene&) {
            e.CreateObject("Player").AddComponent<TestCharacter>();
        });
        engine.GetScenes().AddToBuildList("b", [](engine::Engine& e, engine::Scene&) {
            e.CreateObject("Player").AddComponent<TestCharacter>();
        });
        Bootstraper::Initialize(engine);
        engine.GetScenes().LoadScene(0);
        engine.FlushSceneRequests();
    }
    ServiceLocator& Registry() { return *ServiceLocator::Current(engine); }
};

TEST_F(Launch, RegistryHoldsTheTwoServicesAcrossScenes) {
    ASSERT_NE(ServiceLocator::Current(engine), nullptr);
    EXPECT_EQ(Registry().Count(), 2u);
    // Kept as addresses so that the checks after the scene switch prove the same instances
    // survived, not just that some service answers.
    IGameModeService* mode = &Registry().Get<IGameModeService>();
    IAudioManagerService* audio = &Registry().Get<IAudioManagerService>();
    engine::GameObject* soundManager = engine.FindObject("Sound Manager");
    ASSERT_NE(soundManager, nullptr);
    EXPECT_TRUE(soundManager->IsPersistent());
    // The component is cast to the interface before comparing, because a base subobject may lie at
    // another address than the whole object.
    EXPECT_EQ(dynamic_cast<IAudioManagerService*>(
                  soundManager->GetComponent<Vantor::Tessark::AudioManagerService>()),
              audio);

    engine.GetScenes().LoadScene(1);
    // The frame carries out the load requested above; without it the checks would still look at
    // scene "a".
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(&Registry().Get<IGameModeService>(), mode);
    EXPECT_EQ(&Registry().Get<IAudioManagerService>(), audio);
    EXPECT_EQ(engine.FindObject("Sound Manager"), soundManager);
}

TEST_F(Launch, DuplicateRegistrationIsLoggedAndTheFirstStays) {
    IGameModeService* first = &Registry().Get<IGameModeService>();
    // A local object: if the registry took it in place of the first, it would hold a dangling
    // pointer once the test returns.
    GameModeService second(engine);
    // Opened after the fixture's setup, so the count of one covers the registration alone.
    engine::LogCapture log;
    Registry().Register<IGameModeService>(&second);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "You have been warned that: Attempted to register service of type "
                                   "IGameModeService which is already registered with the ServiceLocator.");
    EXPECT_EQ(&Registry().Get<IGameModeService>(), first);
}

TEST_F(Launch, MissingServiceIsLoggedAndFails) {
    engine::LogCapture log;
    EXPECT_THROW(Registry().Get<INeverRegistered>(), Vantor::Tessark::InvalidOperationException);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text,
              "You have been warned that: INeverRegistered not registered with ServiceLocator");
    // Emptied so that the next count belongs to Unregister, which logs but, unlike Get, does not
    // throw.
    log.Clear();
    Registry().Unregister<INeverRegistered>();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "You have been warned that: Attempted to unregister service of type "
                                   "INeverRegistered which is not registered with the ServiceLocator.");
}

TEST_F(Launch, MissingServiceInAHookAbortsOnlyThatHook) {
    // The flag is set after the lookup, so it stays false exactly when the exception leaves the
    // hook.
    struct Asker : engine::Component {
        bool after = false;
        void OnFrame() override {
            ServiceLocator::Current(GetEngine())->Get<INeverRegistered>();
            after = true;
        }
    };
    auto& asker = engine.CreateObject("asker").AddComponent<Asker>();
    engine::LogCapture log;
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(asker.after);
    // Counted by level because the failed lookup logs an error line of its own as well.
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 1u);
}

TEST_F(Launch, PlayerCharacterIsSearchedOnceWhileItLives) {
    // A reference cast throws if another class is registered, so the test fails here instead of
    // going on with a null pointer.
    auto& mode = dynamic_cast<GameModeService&>(Registry().Get<IGameModeService>());
    // Setup may already have searched, so the checks compare against this starting count.
    const int before = mode.SearchCount();
    engine::Ref<CharacterBehaviour> first = mode.GetPlayerCharacter();
    ASSERT_TRUE(first);
    EXPECT_EQ(mode.GetPlayerCharacter(), first);
    EXPECT_EQ(mode.SearchCount(), before + 1);

    // Destroyed at once, so the cached reference is already dead at the next call. One search
    // before this and two after it make before + 3.
    engine.DestroyImmediate(&first->GetGameObject());
    EXPECT_FALSE(mode.GetPlayerCharacter());
    EXPECT_FALSE(mode.GetPlayerCharacter()) << "none is not cached: every call searches again";
    EXPECT_EQ(mode.SearchCount(), before + 3);

    engine.GetScenes().LoadScene(1);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(mode.GetPlayerCharacter());
}

} // namespace
