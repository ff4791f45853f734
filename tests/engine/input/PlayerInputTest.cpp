// The player-input component: connection table by action name, every phase, lifetime.

#include "engine/input/PlayerInput.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "tests/engine/input/InputTestSupport.h"

namespace {

// Being a component, it lives and dies with its game object, which lets a test destroy the target
// of a connection. Each call is kept as text with its phase number: 2 started, 3 performed, 4
// canceled.
struct Receiver : engine::Component {
    std::vector<std::string> seen;
    void OnJump(const engine::InputActionContext& c) {
        seen.push_back(fmt::format("jump {}", c.GetPhaseNumber()));
    }
    // Only y is kept, which is enough for the w key: 1 while it is held, 0 once canceled.
    void OnMove(const engine::InputActionContext& c) {
        seen.push_back(fmt::format("move {} {}", c.GetPhaseNumber(), c.ReadValueVector2().y));
    }
};

class PlayerInputTest : public inputtest::InputFixture {
protected:
    // Each call parses a new asset. Players that should share one map must be given the same
    // returned pointer, not the results of two calls.
    std::shared_ptr<engine::InputActionAsset> Shared() {
        auto loaded =
            engine::InputActionAsset::FromJson(inputtest::ReadFile(inputtest::DocumentPath()), "test");
        return std::shared_ptr<engine::InputActionAsset>(std::move(loaded.asset));
    }
};

TEST_F(PlayerInputTest, RoutesEveryPhaseByNameAndCancelsWhenSwitchedOff) {
    // While the batch lives the new objects are not activated. Resetting it below activates them,
    // with the actions and connections already in place for the component to pick up.
    auto batch = std::make_unique<engine::Engine::BuildBatch>(engine); // settings before activation
    auto& object = engine.CreateObject("player");
    auto& receiver = object.AddComponent<Receiver>();
    auto& player = object.AddComponent<engine::PlayerInput>();
    player.actions = Shared();
    player.Connect("Jump", receiver, &Receiver::OnJump);
    player.Connect("Movement", receiver, &Receiver::OnMove);
    int second = 0;
    // A second handler on an action that already has one: both are called, so the count must match
    // the receiver's two "move" entries.
    player.AddHandler("Movement", [&](const engine::InputActionContext&) { ++second; });
    batch.reset();
    Frames(1);
    Script("key down space");
    Script("key down w");
    // One frame after the key goes down Jump is no further than started, so it needs more frames
    // to reach performed; 20 are enough.
    Frames(20);
    // Actions update in document order: "Movement" comes before "Jump".
    EXPECT_EQ(receiver.seen, (std::vector<std::string>{"move 2 1", "move 3 1", "jump 2", "jump 3"}));
    EXPECT_EQ(second, 2);
    receiver.seen.clear();
    object.SetActive(false);
    // No frame runs between the switch-off and this check: the cancels are delivered inside
    // SetActive, and Movement already reads 0 by then.
    EXPECT_EQ(receiver.seen, (std::vector<std::string>{"move 4 0", "jump 4"}));
    receiver.seen.clear();
    Script("key up space");
    // A fresh press, so silence here means the routing is off and not merely that the held key has
    // nothing new to report.
    Script("key down space");
    Frames(5);
    EXPECT_TRUE(receiver.seen.empty());
}

// The player on foot and the car share the player's map: either one switched off leaves the
// other's keys working, and only the one that went sees its held key canceled.
TEST_F(PlayerInputTest, OneOfTwoUsersOfAMapSwitchedOffLeavesTheOtherRouting) {
    // One asset for both players, hence one "Player" map whose user count goes up and down with
    // them.
    const auto shared = Shared();
    auto batch = std::make_unique<engine::Engine::BuildBatch>(engine);
    auto& walker = engine.CreateObject("walker");
    auto& walkerSeen = walker.AddComponent<Receiver>();
    auto& walkerInput = walker.AddComponent<engine::PlayerInput>();
    walkerInput.actions = shared;
    walkerInput.Connect("Jump", walkerSeen, &Receiver::OnJump);
    auto& driver = engine.CreateObject("driver");
    auto& driverSeen = driver.AddComponent<Receiver>();
    auto& driverInput = driver.AddComponent<engine::PlayerInput>();
    driverInput.actions = shared;
    driverInput.Connect("Jump", driverSeen, &Receiver::OnJump);
    batch.reset();
    engine::InputActionMap* map = shared->FindActionMap("Player");
    ASSERT_NE(map, nullptr);
    // Each active player counts as one user; the map stays enabled until the count is back to 0.
    EXPECT_EQ(map->Users(), 2);
    Frames(1);
    Script("key down space");
    Frames(2);
    // Drops what the press has logged so far, so that the lists below hold only what the
    // switch-off causes.
    walkerSeen.seen.clear();
    driverSeen.seen.clear();

    driver.SetActive(false);
    EXPECT_EQ(driverSeen.seen, (std::vector<std::string>{"jump 4"}));
    EXPECT_TRUE(walkerSeen.seen.empty()) << "the walker still holds the key";
    EXPECT_TRUE(map->enabled());
    Script("key up space");
    Frames(1);
    Script("key down space");
    Frames(20);
    // The 4 is the walker's own release of the key, the 2 and 3 its second press. The driver's
    // list still holds the single cancel from when it was switched off.
    EXPECT_EQ(walkerSeen.seen, (std::vector<std::string>{"jump 4", "jump 2", "jump 3"}));
    EXPECT_EQ(driverSeen.seen, (std::vector<std::string>{"jump 4"}));

    // Back on, then both off: the last one out disables the map, which cancels the press in
    // progress for whoever is still connected.
    driver.SetActive(true);
    // Space has been down since the second press, so there is a press in progress to cancel when
    // the two go.
    EXPECT_EQ(map->Users(), 2);
    walkerSeen.seen.clear();
    driverSeen.seen.clear();
    walker.SetActive(false);
    // With the driver still a user the map stays enabled, so this cancel goes to the walker alone.
    EXPECT_EQ(walkerSeen.seen, (std::vector<std::string>{"jump 4"}));
    EXPECT_TRUE(driverSeen.seen.empty());
    driver.SetActive(false);
    EXPECT_EQ(driverSeen.seen, (std::vector<std::string>{"jump 4"}));
    EXPECT_EQ(map->Users(), 0);
    EXPECT_FALSE(map->enabled());
}

TEST_F(PlayerInputTest, UsesTheDefaultMapSkipsDeadTargetsAndReportsUnknownNames) {
    engine::LogCapture log;
    // The player below gets no `actions` of its own and falls back to this asset, which the
    // pointer comparison further down confirms.
    input.SetDefaultActions(Shared());
    auto batch = std::make_unique<engine::Engine::BuildBatch>(engine);
    auto& object = engine.CreateObject("player");
    auto& player = object.AddComponent<engine::PlayerInput>();
    auto& target = engine.CreateObject("target").AddComponent<Receiver>();
    player.Connect("Jump", target, &Receiver::OnJump);
    // No action has this name. The lookup result is checked in the log once the batch has ended
    // and a frame has run.
    player.AddHandler("Jupm", [](const engine::InputActionContext&) {});
    batch.reset();
    Frames(1);
    EXPECT_TRUE(log.Contains("no action \"Jupm\""));
    EXPECT_EQ(player.GetActions(), input.GetDefaultActions().get());
    // The receiver dies while its connection is still in the player's table, so the next Jump
    // event finds a dead target and must skip it.
    engine.DestroyImmediate(&target.GetGameObject());
    Script("key down space");
    Frames(1); // the handler's target is gone: nothing to call, nothing breaks
    // The action runs on regardless of its listeners; after one frame it has started but not yet
    // performed.
    EXPECT_EQ(input.GetDefaultActions()->FindAction("Jump")->GetPhase(), engine::InputActionPhase::Started);
}

TEST_F(PlayerInputTest, WithoutAnyMapItLogsAndStaysQuiet) {
    engine::LogCapture log;
    // Neither an asset on the component nor a default on the input system, so there is nothing to
    // route.
    engine.CreateObject("player").AddComponent<engine::PlayerInput>();
    Frames(1);
    EXPECT_TRUE(log.Contains("no action map to use"));
}

} // namespace

namespace {

TEST(InputLifetime, AnAssetOutlivingItsSystemAndMovingToAnotherStaysSound) {
    auto loaded = engine::InputActionAsset::FromJson(inputtest::ReadFile(inputtest::DocumentPath()), "test");
    ASSERT_TRUE(loaded.asset);
    // The test takes ownership, so the asset survives the engine in the block below.
    auto asset = std::move(loaded.asset);
    {
        // Destroyed at the end of the block while the asset is still enabled and attached to its
        // input system; that system has to clear the asset's pointer to it on the way out.
        engine::Engine first;
        asset->AttachTo(engine::InputSystem::Get(first));
        asset->Enable();
        first.RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(asset->GetSystem(), nullptr);
    // Switching off and on must work with no system attached, and it leaves the asset enabled.
    asset->Disable();
    asset->Enable(); // no devices to read any more
    engine::Engine second;
    auto& input = engine::InputSystem::Get(second);
    // Attached while already enabled: no further Enable follows, yet the second engine's key must
    // reach the action.
    asset->AttachTo(input);
    int jumps = 0;
    asset->FindAction("Jump")->started.Add(&jumps, [&](const engine::InputActionContext&) { ++jumps; });
    // There is no fixture here to supply Script, so the line is parsed and its one event
    // dispatched by hand.
    second.GetScriptRouter().Dispatch(engine::ParseInputScript("0 key down space").events.at(0));
    second.RunFrame(1.0f / 60.0f);
    // `started` fires once for the press, and nothing registered on the first engine adds to it.
    EXPECT_EQ(jumps, 1);
}

} // namespace

namespace {

TEST(InputLifetime, AHandlerThatDestroysThePlayerAtOnceEndsTheRouting) {
    engine::Engine engine;
    auto loaded = engine::InputActionAsset::FromJson(inputtest::ReadFile(inputtest::DocumentPath()), "test");
    auto batch = std::make_unique<engine::Engine::BuildBatch>(engine);
    auto& object = engine.CreateObject("player");
    auto& player = object.AddComponent<engine::PlayerInput>();
    player.actions = std::shared_ptr<engine::InputActionAsset>(std::move(loaded.asset));
    std::vector<int> after;
    // Destroys the object, and with it the player whose handler list is being walked, from inside
    // a handler. The walk has to notice this and stop.
    player.AddHandler("Jump", [&](const engine::InputActionContext& c) {
        // Destroying the player cancels the press, which calls this handler again with phase 4
        // before the first call has returned. Without the test it would destroy the object a
        // second time.
        if (c.started()) {
            engine.DestroyImmediate(&object);
        }
    });
    // Added second, so it comes after the destroying handler. It must miss the started event and
    // see only the cancel.
    player.AddHandler("Jump",
                      [&](const engine::InputActionContext& c) { after.push_back(c.GetPhaseNumber()); });
    batch.reset();
    // The player gets a frame of its own before the key goes down.
    engine.RunFrame(1.0f / 60.0f);
    engine.GetScriptRouter().Dispatch(engine::ParseInputScript("0 key down space").events.at(0));
    engine.RunFrame(1.0f / 60.0f);
    engine.RunFrame(1.0f / 60.0f);
    // The switch-off cancels the press for every handler; the started that caused it goes no
    // further.
    EXPECT_EQ(after, (std::vector<int>{4}));
    EXPECT_EQ(engine.FindObject("player"), nullptr);
}

} // namespace
