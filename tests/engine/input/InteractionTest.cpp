// Interaction and processor texts, and a hold's press point on an analog control.

#include "engine/input/InputInteraction.h"
#include "engine/input/InputPaths.h"
#include "tests/engine/input/InputTestSupport.h"

namespace {

using Kind = engine::InputInteraction::Kind;

TEST(InputInteraction, ParsesTheDocumentsFormsAndRejectsTheRest) {
    struct Case {
        const char* text;
        Kind kind;
        float duration;
        float pressPoint;
        bool error;
    };
    // Omitted parameters take defaults: 0.4 s for Hold, 0.2 s for Tap and a press point of 0.5. A
    // text that cannot be read falls back to Kind::None with these neutral values and an error, so
    // a half-parsed duration does not get through.
    const Case cases[] = {
        {"", Kind::None, 0.0f, 0.5f, false},
        {"Hold", Kind::Hold, 0.4f, 0.5f, false},
        {"Tap", Kind::Tap, 0.2f, 0.5f, false},
        {"Press", Kind::Press, 0.0f, 0.5f, false},
        {"Hold(duration=0.3,pressPoint=0.4)", Kind::Hold, 0.3f, 0.4f, false},
        {" Tap(duration=0.1) ", Kind::Tap, 0.1f, 0.5f, false},
        {"Hold,Tap", Kind::Hold, 0.4f, 0.5f, true}, // the first is kept, the rest reported
        {"Hold(duration=-1)", Kind::None, 0.0f, 0.5f, true},
        {"Hold(duration=abc)", Kind::None, 0.0f, 0.5f, true},
        {"Hold(duration=0.3", Kind::None, 0.0f, 0.5f, true},
        {"MultiTap", Kind::None, 0.0f, 0.5f, true},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that a message from an earlier one cannot count.
        std::string error;
        const auto parsed = engine::InputInteraction::Parse(c.text, &error);
        EXPECT_EQ(parsed.kind, c.kind) << c.text;
        EXPECT_FLOAT_EQ(parsed.duration, c.duration) << c.text;
        EXPECT_FLOAT_EQ(parsed.pressPoint, c.pressPoint) << c.text;
        EXPECT_EQ(!error.empty(), c.error) << c.text << ": " << error;
    }
}

// An unknown processor is left out and reported once, and the known ones around it keep their
// order. A path splits after the layout, so the control part may hold a slash of its own, as
// dpad/up does.
TEST(InputPaths, ProcessorsAndPaths) {
    std::vector<std::string> errors;
    const auto list =
        engine::InputPaths::ParseProcessors("ScaleVector2(x=0.25,y=2), Invert, Bogus(z=1)", &errors);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].factor, engine::Vec2(0.25f, 2.0f));
    EXPECT_EQ(errors.size(), 1u);
    const auto path = engine::InputPaths::Split("<Gamepad>/dpad/up");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->layout, "Gamepad");
    EXPECT_EQ(path->control, "dpad/up");
    // In order: empty, no angle brackets, no control, an empty layout, and no slash after the
    // layout.
    for (const char* bad : {"", "Gamepad/x", "<Gamepad>", "<>/x", "<Gamepad>x"}) {
        EXPECT_FALSE(engine::InputPaths::Split(bad)) << bad;
    }
}

class AnalogHold : public inputtest::InputFixture {};

TEST_F(AnalogHold, StartsPastThePressPointAndCancelsBelowTheReleasePoint) {
    // With a press point of 0.4 the release point is 0.75 x 0.4 = 0.3. The gap between the two
    // keeps a trembling trigger from starting and cancelling the hold over and over.
    Load(R"json({"maps": [{"name": "P",
        "actions": [{"name": "Charge", "type": "Button", "interactions": "Hold(duration=0.5,pressPoint=0.4)"}],
        "bindings": [{"path": "<Gamepad>/leftTrigger", "action": "Charge"}]}]})json");
    struct Step {
        float trigger;
        int frames;
        inputtest::Phases expected;
    };
    // The value 0.35 lies between the two points, so its effect depends on what came before: it
    // does not start a hold, but it keeps one going. After the frame that starts the hold come 1 +
    // 29 = 30 frames, which at 60 per second is the 0.5 s duration.
    const Step steps[] = {
        {0.35f, 1, {}},          // below the press point
        {0.45f, 1, {"2 Hold"}},  // past it
        {0.35f, 1, {}},          // above 0.75 x 0.4: still held
        {0.35f, 29, {"3 Hold"}}, // held half a second
        {0.2f, 1, {"4 Hold"}},   // let go
    };
    // The steps share one engine and build on each other, so their order matters. The trigger is
    // set once per step and keeps its value for all of that step's frames.
    for (const Step& step : steps) {
        Script(fmt::format("gamepad trigger left {}", step.trigger));
        Frames(step.frames);
        EXPECT_EQ(Take("Charge"), step.expected) << step.trigger;
    }
}

} // namespace
