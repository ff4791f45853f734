// The committed action map driven through devices: shared controls, interactions, composites,
// processors, value actions and absent devices.

#include <set>

#include "engine/core/EngineLog.h"
#include "tests/engine/input/InputTestSupport.h"

namespace {

using inputtest::InputFixture;
using inputtest::Phases;

// Loads the document from disk and checks its counts, its ids and that writing it back gives the
// same text. A deliberate change to the document's actions or bindings has to be followed by the
// numbers here.
TEST(ActionMapDocument, HasItsActionsBindingsAndDistinctIdsAndWritesBackUnchanged) {
    const std::string text = inputtest::ReadFile(inputtest::DocumentPath());
    auto loaded = engine::InputActionAsset::FromJson(text, "IA_Player.inputactions");
    ASSERT_TRUE(loaded.asset) << loaded.error;
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(loaded.warnings.empty()) << loaded.warnings.front();
    const auto& asset = *loaded.asset;
    ASSERT_EQ(asset.maps.size(), 1u);
    const auto& map = *asset.maps[0];
    EXPECT_EQ(asset.name, "IA_Player");
    EXPECT_EQ(map.name, "Player");
    EXPECT_EQ(map.actions.size(), 28u);
    EXPECT_EQ(map.bindings.size(), 56u);
    // A set drops duplicates, so its size shows whether the ids are distinct: 1 map, 28 actions
    // and 56 bindings must give 85.
    std::set<std::string> ids{map.id};
    for (const auto& action : map.actions) {
        ids.insert(action->id);
    }
    for (const auto& binding : map.bindings) {
        ids.insert(binding.id);
        EXPECT_EQ(binding.groups, "");
    }
    EXPECT_EQ(ids.size(), 85u);
    // 36 lowercase characters, 8-4-4-4-12 hexadecimal.
    const auto isGuid = [](const std::string& id) {
        if (id.size() != 36) {
            return false;
        }
        for (size_t i = 0; i < id.size(); ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            const char c = id[i];
            // At the four dash positions only a dash passes; elsewhere only a digit or a to f
            // does. Uppercase letters are refused.
            if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
                return false;
            }
        }
        return true;
    };
    for (const std::string& id : ids) {
        EXPECT_TRUE(isGuid(id)) << id;
    }
    ASSERT_EQ(asset.controlSchemes.size(), 1u);
    EXPECT_EQ(asset.controlSchemes[0].devices.at(0).devicePath, "<AndroidGamepad>");
    // Same keys in the same order, same values: byte for byte.
    EXPECT_EQ(asset.ToJson() + "\n", text);
}

// Text that is not valid JSON is reported by line and column. Valid JSON of the wrong shape is
// reported by its path in the document, such as maps[0].actions[0].name.
TEST(ActionMapDocument, FaultsNameTheSourceAndThePosition) {
    struct Case {
        const char* text;
        const char* expected; // part of the error
    };
    const Case cases[] = {
        {"{\n  \"name\": \"x\",\n  \"maps\": [ }", "doc.json:3:"},
        {"", "doc.json:1:1: not valid JSON"},
        {R"({"name": "x"})", "doc.json: the document: missing \"maps\""},
        {R"({"maps": [{"name": "P", "actions": [{"name": 3}]}]})",
         "doc.json: maps[0].actions[0].name: expected a string"},
        {R"({"maps": [{"name": "P", "actions": [{"name": "A", "type": "Knob"}]}]})",
         "maps[0].actions[0].type"},
        {R"({"maps": [{"name": "P", "bindings": [{"isComposite": "yes"}]}]})",
         "maps[0].bindings[0].isComposite"},
        {R"([1, 2])", "the document: expected an object"},
        // Errors of the JSON library other than bad syntax are caught too.
        {"{\n  \"name\": 1e400}", "doc.json:2:11: not valid JSON: number overflow"},
    };
    for (const Case& c : cases) {
        const auto loaded = engine::InputActionAsset::FromJson(c.text, "doc.json");
        EXPECT_FALSE(loaded.asset) << c.text;
        EXPECT_NE(loaded.error.find(c.expected), std::string::npos) << c.text << " -> " << loaded.error;
    }
}

// The document is well formed, but each action and binding in it refers to something unknown or
// misplaced. Such faults must leave a usable asset and a warning each, so that one misspelled key
// does not cost a player the whole map.
TEST(ActionMapDocument, UsableFaultsAreWarningsAndTheRestStillWorks) {
    const char* text = R"json({"maps": [{"name": "P",
        "actions": [{"name": "A", "type": "Button", "interactions": "Wobble"}],
        "bindings": [
            {"path": "<Keyboard>/spcae", "action": "A"},
            {"path": "<Keyboard>/k", "action": "A", "processors": "Squash(x=1)"},
            {"path": "<Joystick>/trigger", "action": "A"},
            {"path": "<Keyboard>/j", "action": "Missing"},
            {"path": "Spiral", "action": "A", "isComposite": true},
            {"path": "<Keyboard>/u", "name": "up", "action": "A", "isPartOfComposite": true}
        ]}]})json";
    const auto loaded = engine::InputActionAsset::FromJson(text, "mine.json");
    ASSERT_TRUE(loaded.asset) << loaded.error;
    std::string all;
    for (const std::string& warning : loaded.warnings) {
        all += warning + "\n";
        // A prefix test: each warning has to begin with the source name and the map it is about.
        EXPECT_EQ(warning.rfind("mine.json: maps[0].", 0), 0u) << warning;
    }
    for (const char* expected : {"unknown interaction \"Wobble\"", "no control \"spcae\" on a Keyboard",
                                 "unknown processor \"Squash\"", "unknown device \"Joystick\"",
                                 "no action \"Missing\"", "unknown composite"}) {
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    }
}

// Loads the action map before each test. The expected strings hold a phase number, 2 for started,
// 3 for performed and 4 for canceled, then the name of the interaction, with nothing after the
// space if there is none. Take returns what an action has reported since the last call and clears
// it.
class ActionMap : public InputFixture {
protected:
    void SetUp() override { Load(); }
};

// Both actions are bound to the same key and see every press. The length of the press decides
// which of them performs, and the other one cancels.
TEST_F(ActionMap, SharedKeyDrivesHolsterHoldAndLowerWeaponTap) {
    // A quick press: the tap performs, the hold never completes.
    Script("key down h");
    Frames(1);
    Script("key up h");
    Frames(1);
    EXPECT_EQ(Take("Holster"), (Phases{"2 Hold", "4 Hold"}));
    EXPECT_EQ(Take("Lower Weapon"), (Phases{"2 Tap", "3 Tap"}));

    // A long press: the hold performs after its default time, the tap gives up.
    Script("key down h");
    Frames(1);
    EXPECT_EQ(Take("Holster"), (Phases{"2 Hold"}));
    Frames(30); // half a second
    EXPECT_EQ(Take("Holster"), (Phases{"3 Hold"}));
    // The tap cancels while the key is still down, once its time has run out. That is why the
    // release further down brings nothing more for this action.
    EXPECT_EQ(Take("Lower Weapon"), (Phases{"2 Tap", "4 Tap"}));
    Script("key up h");
    Frames(1);
    EXPECT_EQ(Take("Holster"), (Phases{"4 Hold"}));
    EXPECT_TRUE(Take("Lower Weapon").empty());
}

// The first press lasts five frames, far less than 0.3 s, so it starts and cancels without
// performing.
TEST_F(ActionMap, JumpHoldReportsItsInteractionAndPerformsAtPointThreeSeconds) {
    Script("key down space");
    Frames(5);
    Script("key up space");
    Frames(1);
    EXPECT_EQ(Take("Jump"), (Phases{"2 Hold", "4 Hold"}));

    Script("key down space");
    Frames(1);
    EXPECT_EQ(Take("Jump"), (Phases{"2 Hold"}));
    // Time counts from the frame that saw the press: 17 frames later is about 0.283 s, and the
    // 18th reaches 18/60 = 0.3 s.
    Frames(17); // 17/60 s after the press: not yet
    EXPECT_TRUE(Take("Jump").empty());
    Frames(1); // 0.3 s
    EXPECT_EQ(Take("Jump"), (Phases{"3 Hold"}));
    // A completed hold performs once. Another second with the key down adds nothing, and the
    // release gives only the cancel.
    Frames(60);
    Script("key up space");
    Frames(1);
    EXPECT_EQ(Take("Jump"), (Phases{"4 Hold"}));
}

// Without an interaction, started and performed come in the same frame. Holding the button repeats
// neither, and the release cancels.
TEST_F(ActionMap, ButtonWithoutInteractionStartsAndPerformsAtOnce) {
    Script("mouse down left");
    Frames(1);
    const auto* last = Last("Fire");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->type, engine::InputValueType::Float);
    EXPECT_EQ(Take("Fire"), (Phases{"2 ", "3 "}));
    Frames(10);
    EXPECT_TRUE(Take("Fire").empty());
    Script("mouse up left");
    Frames(1);
    EXPECT_EQ(Take("Fire"), (Phases{"4 "}));
    // Pressed and let go before a frame: still a press.
    Script("key down r");
    Script("key up r");
    // Both key events were queued before a frame ran, and the full sequence must still come out.
    // Looking only at the key's final state would miss the press.
    Frames(2);
    EXPECT_EQ(Take("Reload"), (Phases{"2 ", "3 ", "4 "}));
}

// Held for three frames, the action still reports started and performed just once, both under the
// name of its interaction.
TEST_F(ActionMap, CrouchPressStartsAndPerformsOnPressAndCancelsOnRelease) {
    Script("key down leftCtrl");
    Frames(3);
    Script("key up leftCtrl");
    Frames(1);
    EXPECT_EQ(Take("Crouch"), (Phases{"2 Press", "3 Press", "4 Press"}));
}

TEST_F(ActionMap, WheelGivesAVectorAndTheKeyAButton) {
    // Scrolling is a change within one frame, not a state that lasts. The value falls back to zero
    // in the next frame, and the action cancels without any release.
    Script("mouse scroll -1");
    Frames(1);
    const auto* wheel = Last("Inventory Next Wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->type, engine::InputValueType::Vector2);
    EXPECT_LT(wheel->value.y, 0.0f);
    EXPECT_EQ(Take("Inventory Next Wheel"), (Phases{"2 ", "3 "}));
    Frames(1); // the wheel's delta is gone
    EXPECT_EQ(Take("Inventory Next Wheel"), (Phases{"4 "}));
    // The wheel and the key drive two separate actions, so scrolling must leave the key's action
    // silent.
    EXPECT_TRUE(Take("Inventory Next").empty());

    Script("key down x");
    Frames(1);
    const auto* button = Last("Inventory Next");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->type, engine::InputValueType::Float);
    EXPECT_EQ(button->value.x, 1.0f);
}

TEST_F(ActionMap, CompositesCombineKeys) {
    struct Step {
        const char* line;
        engine::Vec2 movement;
    };
    // Two keys at right angles give a vector of length 1, so each part is the root of 0.5, about
    // 0.707.
    const float d = std::sqrt(0.5f);
    // Keys stay down from one step to the next. With w, d and s held, up and down cancel and leave
    // (1, 0). Releasing w gives the diagonal of d and s, and pressing a cancels d and leaves (0,
    // -1).
    const Step steps[] = {
        {"key down w", {0, 1}}, {"key down d", {d, d}},  {"key down s", {1, 0}},
        {"key up w", {d, -d}},  {"key down a", {0, -1}}, {"key up s", {0, 0}},
    };
    for (const Step& step : steps) {
        Script(step.line);
        Frames(1);
        EXPECT_NEAR(asset->FindAction("Movement")->ReadVector2().x, step.movement.x, 1e-5) << step.line;
        EXPECT_NEAR(asset->FindAction("Movement")->ReadVector2().y, step.movement.y, 1e-5) << step.line;
    }
    // After the last step d and a are both still held, but they add up to zero, and a zero value
    // cancels the action just as a release would.
    EXPECT_EQ(Take("Movement").back(), "4 ");

    Script("key down q");
    Frames(1);
    EXPECT_EQ(Last("Leaning")->value.x, -1.0f);
    EXPECT_EQ(Last("Leaning")->type, engine::InputValueType::Float);
    Script("key down e");
    Frames(1);
    EXPECT_EQ(Take("Leaning"), (Phases{"2 ", "3 ", "4 "})); // both held: back to 0
    Script("key up q");
    Frames(1);
    // Letting go of q leaves e alone, so the value goes from 0 to 1 without e being pressed again.
    EXPECT_EQ(Last("Leaning")->value.x, 1.0f);
}

// The expected values show a different scale for each control: the pointer's (8, -4) becomes (2,
// -1), a factor of 0.25, and the stick's 0.5 becomes 1, a factor of 2. These numbers have exact
// binary forms, so they can be compared without a tolerance.
TEST_F(ActionMap, LookScalesPointerAndStick) {
    Script("mouse move 8 -4");
    Frames(1);
    EXPECT_EQ(Last("Look")->value, engine::Vec2(2.0f, -1.0f));
    // A pointer movement lasts one frame. This one lets the action cancel before the stick takes
    // it over.
    Frames(1);
    EXPECT_EQ(Take("Look").back(), "4 ");
    Script("gamepad stick right 0.5 0");
    Frames(1);
    EXPECT_EQ(Last("Look")->value, engine::Vec2(1.0f, 0.0f));
}

// The button is bound to two actions, and neither takes it away from the other: one performs at
// once while the other is still waiting for its hold to complete.
TEST_F(ActionMap, OneGamepadButtonHoldsReloadAndInteractsAtOnce) {
    Script("gamepad down buttonWest");
    Frames(1);
    EXPECT_EQ(Take("Interact"), (Phases{"2 ", "3 "}));
    EXPECT_EQ(Take("Reload"), (Phases{"2 Hold"}));
    Frames(30);
    EXPECT_EQ(Take("Reload"), (Phases{"3 Hold"}));
    Script("gamepad up buttonWest");
    Frames(1);
    EXPECT_EQ(Take("Reload"), (Phases{"4 Hold"}));
    EXPECT_EQ(Take("Interact"), (Phases{"4 "}));
}

// A trigger is analog, so a button action needs a threshold. A pull of 0.3 stays below it and
// reports nothing, not even a start, while 0.9 passes it.
TEST_F(ActionMap, TriggerPassesThePressPointAndGamepadLossCancels) {
    Script("gamepad trigger right 0.3");
    Frames(1);
    EXPECT_TRUE(Take("Fire").empty());
    Script("gamepad trigger right 0.9");
    Frames(1);
    EXPECT_EQ(Take("Fire"), (Phases{"2 ", "3 "}));
    // The gamepad exists here because the script lines above used it. Removing it with the trigger
    // still pulled must end the action, or Fire would stay on with nothing left to release it.
    input.RemoveDevice(*input.FindDevice("Gamepad"));
    Frames(1);
    EXPECT_EQ(Take("Fire"), (Phases{"4 "}));
}

TEST_F(ActionMap, BindingsToAbsentDevicesNeverFire) {
    // No gamepad has ever been seen: its bindings are silent, the keyboard's are not.
    Frames(1);
    EXPECT_EQ(input.FindDeviceByLayout("Gamepad"), nullptr);
    // With the keyboard removed, the key line that follows must reach no action. The 30 frames are
    // longer than Jump's hold of 0.3 s, so a late perform would show up too.
    input.RemoveDevice(*input.GetKeyboard());
    Script("key down space");
    Frames(30);
    EXPECT_TRUE(phases.empty());
}

// Movement is a value and takes on the key already held when the map is enabled. Jump is a button
// and ignores a press from before that, so enabling the map can't set off an action the player did
// not ask for.
TEST_F(ActionMap, ValueActionsCheckInitialStateButtonsWaitForARelease) {
    asset->Disable();
    Script("key down w");
    Script("key down space");
    Frames(1);
    ASSERT_TRUE(phases.empty());
    asset->Enable();
    Frames(1);
    EXPECT_EQ(Take("Movement"), (Phases{"2 ", "3 "}));
    Frames(30);
    EXPECT_TRUE(Take("Jump").empty()); // held since before Enable
    // The release arms the button again; only the new press after it starts the hold.
    Script("key up space");
    Frames(1);
    Script("key down space");
    Frames(1);
    EXPECT_EQ(Take("Jump"), (Phases{"2 Hold"}));
}

TEST_F(ActionMap, DisableCancelsWhatIsInProgress) {
    Script("key down leftShift");
    Script("key down d");
    Frames(1);
    // Drops the started and performed phases of the two presses, leaving only what Disable itself
    // reports.
    phases.clear();
    asset->Disable();
    // No frame has run since Disable, so the cancels must come from within that call. The keys are
    // still down during the five frames below and must not start anything again.
    EXPECT_EQ(Take("Run"), (Phases{"4 "}));
    EXPECT_EQ(Take("Movement"), (Phases{"4 "}));
    EXPECT_EQ(asset->FindAction("Run")->GetPhase(), engine::InputActionPhase::Disabled);
    Frames(5);
    EXPECT_TRUE(phases.empty());
}

// The handler removes itself and then throws, all while it is being called. It runs once although
// Jump starts twice, and the phases recorded by the fixture go on as if nothing had happened.
TEST_F(ActionMap, HandlersMayDetachDuringDispatchAndAFailingOneIsContained) {
    engine::LogCapture log;
    auto& jump = *asset->FindAction("Jump");
    int calls = 0;
    // Only its address matters: it is the key under which the handler is added and later removed.
    int owner = 0;
    jump.started.Add(&owner, [&](const engine::InputActionContext&) {
        ++calls;
        jump.started.Remove(&owner);
        throw std::runtime_error("boom");
    });
    Script("key down space");
    Frames(1);
    Script("key up space");
    Frames(1);
    Script("key down space");
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(Take("Jump"), (Phases{"2 Hold", "4 Hold", "2 Hold"}));
}

// A press without an interaction leaves two records in one frame, started and then performed. The
// key is still down in the next frame, but as no phase changes there, the list must be empty
// again.
TEST_F(ActionMap, TheFramePhasesAreKeptForTheTrace) {
    Script("key down j");
    Frames(1);
    const auto records = input.GetFramePhases();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].action->name, "Toggle Laser");
    EXPECT_EQ(records[1].phase, engine::InputActionPhase::Performed);
    Frames(1);
    EXPECT_TRUE(input.GetFramePhases().empty());
}

} // namespace
