// Fingers on the canvas (several at once, held, slid off, hidden under them), the scaling that
// keeps shapes at every window shape, and pictures that keep their aspect.

#include <gtest/gtest.h>

#include <limits>

#include <SDL2/SDL_events.h>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenButton.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// The canvas is asked directly with a screen size passed in, so no frame has to run and no window
// size has to be set first.
TEST(CanvasScreenMatchTest, OneFactorForBothAxesChosenByTheMode) {
    using Match = Canvas::ScreenMatch;
    // Each window side is divided by the reference side: 2400 x 1080 gives 2400 / 1280 = 1.875 and
    // 1080 / 720 = 1.5. Expand takes the smaller, leaving 2400 / 1.5 = 1600 units across; Shrink
    // takes the larger, leaving 1080 / 1.875 = 576 units up. A zero side must give a factor of 1,
    // so that dividing by it stays finite.
    const struct {
        Vec2 screen;
        Match mode;
        float scale;
        Vec2 size; // canvas units
    } cases[] = {
        {{1280, 720}, Match::Expand, 1.0f, {1280, 720}},
        {{2400, 1080}, Match::Expand, 1.5f, {1600, 720}}, // 20:9 grows wider, never shorter
        {{2340, 1080}, Match::Expand, 1.5f, {1560, 720}}, // 19.5:9
        {{1024, 768}, Match::Expand, 0.8f, {1280, 960}},  // 4:3 grows taller
        {{2400, 1080}, Match::Shrink, 1.875f, {1280, 576}},
        {{1024, 768}, Match::Shrink, 768.0f / 720.0f, {960, 720}},
        {{0, 1080}, Match::Expand, 1.0f, {0, 1080}}, // a window not yet sized
    };
    Engine engine;
    auto& canvas = engine.CreateObject("Canvas").AddComponent<Canvas>();
    canvas.referenceResolution = {1280, 720};
    for (const auto& c : cases) {
        canvas.screenMatch = c.mode;
        EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(canvas.Size(c.screen).x, c.size.x, 1e-3f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(canvas.Size(c.screen).y, c.size.y, 1e-3f) << c.screen.x << "x" << c.screen.y;
    }
    canvas.screenMatch = Match::MatchWidthOrHeight;
    // Both axes ask for 2 at 2560 x 1440, so every finite blend gives 2 here; a NaN that reached
    // the factor would fail the comparison.
    canvas.matchWidthOrHeight = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NEAR(canvas.ScaleFactor({2560, 1440}), 2.0f, 1e-5f) << "a broken blend falls back to the middle";
}

TEST(ImageAspectTest, APreservedPictureFitsCentredAtItsOwnRatio) {
    Engine engine;
    auto& image = engine.CreateObject("Image").AddComponent<Image>();
    // Four by two pixels of four bytes each: the 2:1 ratio is what the expected rectangles below
    // rest on.
    image.sprite = Texture::FromPixels(4, 2, std::vector<uint8_t>(4 * 2 * 4, 255));
    // The picture takes the largest 2:1 size that fits, and the space left over is split evenly.
    // In 400 x 100 it is 200 wide, starting at (400 - 200) / 2 = 100; in 100 x 400 at y 10 it is
    // 50 high, starting at 10 + (400 - 50) / 2 = 185.
    const struct {
        const char* name;
        bool preserve;
        UiRect rect;
        UiRect drawn;
    } cases[] = {
        {"wide rectangle: full height", true, {{0, 0}, {400, 100}}, {{100, 0}, {200, 100}}},
        {"tall rectangle: full width", true, {{10, 10}, {100, 400}}, {{10, 185}, {100, 50}}},
        {"same ratio", true, {{0, 0}, {200, 100}}, {{0, 0}, {200, 100}}},
        {"stretched when not asked", false, {{0, 0}, {400, 100}}, {{0, 0}, {400, 100}}},
        {"empty rectangle", true, {{5, 5}, {0, 0}}, {{5, 5}, {0, 0}}},
    };
    for (const auto& c : cases) {
        image.preserveAspect = c.preserve;
        EXPECT_EQ(image.DrawRect(c.rect), c.drawn) << c.name;
    }
    image.sprite.reset();
    image.preserveAspect = true;
    EXPECT_EQ(image.DrawRect({{0, 0}, {400, 100}}), (UiRect{{0, 0}, {400, 100}})) << "a plain colour fills";
}

// Two buttons and a slider on a 1280 x 720 canvas; fingers come as the script's do, through
// the input system's touch list (origin bottom-left, so canvas units are touch pixels here).
struct Fingers : ::testing::Test {
    // Must stay the first member: members are initialised in order of declaration, and the systems
    // and the root object below are taken from it.
    Engine engine;
    RenderSystem& render = RenderSystem::Get(engine);
    InputSystem& input = InputSystem::Get(engine);
    UiSystem& ui = UiSystem::Get(engine);
    GameObject& root = engine.CreateObject("Canvas");
    Button* left = nullptr;
    Button* right = nullptr;
    int leftClicks = 0;
    int rightClicks = 0;

    Fingers() {
        render.SetScreenSize(1280, 720);
        input.SetScreenSize({1280, 720});
        root.AddComponent<Canvas>().referenceResolution = {1280, 720};
        // Left spans x 100 to 300 and Right x 400 to 600, both y 100 to 200; the touch points in
        // the tests are picked from these ranges.
        left = &MakeButton("Left", {100, 100}, leftClicks);
        right = &MakeButton("Right", {400, 100}, rightClicks);
    }
    Button& MakeButton(const char* name, Vec2 min, int& clicks) {
        GameObject& object = engine.CreateObject(name, &root.GetTransform());
        object.AddComponent<RectTransform>().SetAnchored({0, 0}, min, {200, 100});
        object.AddComponent<Image>();
        auto& button = object.AddComponent<Button>();
        // The listener keeps a reference to the counter, so the counter passed in has to live as
        // long as the button can click.
        button.AddListener([&clicks] { ++clicks; });
        return button;
    }
    // These helpers only report to the input system; the tests run a Frame before they look at
    // what a button made of it.
    void Down(int64_t finger, Vec2 at) { input.TouchDown(finger, at); }
    void Move(int64_t finger, Vec2 at) { input.TouchMove(finger, at); }
    void Up(int64_t finger, Vec2 at) { input.TouchUp(finger, at); }
    void Frame() { engine.RunFrame(1.0f / 60.0f); }
};

TEST_F(Fingers, AFingerPressesWhileDownAndClicksWhenItLiftsOverTheButton) {
    Frame();
    Down(1, {150, 150});
    Frame();
    EXPECT_TRUE(left->IsPressed());
    EXPECT_EQ(leftClicks, 0) << "a press is not a click";
    Frame();
    Frame();
    EXPECT_TRUE(left->IsPressed()) << "held";
    // Lifted at another point than it landed on, but still inside Left: the click depends on the
    // button under the lift, not on the exact spot.
    Up(1, {160, 140});
    Frame();
    EXPECT_FALSE(left->IsPressed());
    EXPECT_EQ(leftClicks, 1);

    // A finger that lands and lifts between two frames still clicks once.
    Down(2, {150, 150});
    Up(2, {150, 150});
    Frame();
    // A click counted again in this second frame would show as 3 below.
    Frame();
    EXPECT_EQ(leftClicks, 2);

    // Slid off before lifting: no click, as with the mouse.
    Down(3, {150, 150});
    Frame();
    Move(3, {900, 500});
    Frame();
    EXPECT_TRUE(left->IsPressed()) << "the finger is still the button's";
    Up(3, {900, 500});
    Frame();
    EXPECT_FALSE(left->IsPressed());
    EXPECT_EQ(leftClicks, 2);
}

TEST_F(Fingers, SeveralFingersHoldSeveralButtonsAndOneButtonTwice) {
    Frame();
    Down(1, {150, 150});
    Down(2, {450, 150});
    // Also inside Left, which finger 1 already holds.
    Down(3, {250, 120});
    Frame();
    EXPECT_TRUE(left->IsPressed());
    EXPECT_TRUE(right->IsPressed());
    Up(2, {450, 150});
    Frame();
    EXPECT_EQ(rightClicks, 1);
    EXPECT_FALSE(right->IsPressed());
    // Each lift over the button counts as its own click, even while finger 3 keeps the button
    // pressed; hence 1 here and 2 at the end.
    Up(1, {150, 150});
    Frame();
    EXPECT_TRUE(left->IsPressed()) << "a second finger still holds it";
    EXPECT_EQ(leftClicks, 1);
    Up(3, {250, 120});
    Frame();
    EXPECT_FALSE(left->IsPressed());
    EXPECT_EQ(leftClicks, 2);
}

TEST_F(Fingers, TheCanvasTakesItsFingersBeforeTheOnScreenControls) {
    auto& fire = engine.CreateObject("Fire").AddComponent<OnScreenButton>();
    fire.area = {0, 0, 1280, 720}; // the whole screen, under the canvas
    fire.controlPath = "<Gamepad>/rightTrigger";
    Frame();
    Down(1, {150, 150});
    Frame();
    EXPECT_TRUE(left->IsPressed());
    EXPECT_FALSE(fire.IsPressed());
    // Off the buttons the finger is the control's; a background picture does not take it.
    GameObject& back = engine.CreateObject("Back", &root.GetTransform());
    // Spans x 600 to 1200 and y 0 to 600, so the touch at (800, 300) lands on a picture that has
    // no button.
    back.AddComponent<RectTransform>().SetAnchored({0, 0}, {600, 0}, {600, 600});
    back.AddComponent<Image>();
    Down(2, {800, 300});
    Frame();
    EXPECT_TRUE(fire.IsPressed());
    // A button that cannot be pressed now lets the finger through too.
    Up(2, {800, 300});
    // Finger 2's lift is handled in the next frame, before finger 3 lands, so the press checked at
    // the end comes from finger 3; finger 1 is still held by Left.
    right->interactable = false;
    Frame();
    Down(3, {450, 150});
    Frame();
    EXPECT_FALSE(right->IsPressed());
    EXPECT_TRUE(fire.IsPressed());
}

TEST_F(Fingers, AButtonHiddenUnderItsFingerLetsGoWithoutAClick) {
    Frame();
    Down(1, {150, 150});
    Frame();
    left->GetGameObject().SetActive(false);
    Frame();
    EXPECT_FALSE(left->IsPressed());
    // Shown again before the finger lifts, and the lift is over the button: a press that had
    // survived the hiding would click here.
    left->GetGameObject().SetActive(true);
    Up(1, {150, 150});
    Frame();
    Frame();
    EXPECT_EQ(leftClicks, 0);
    EXPECT_FALSE(left->IsPressed());
}

TEST_F(Fingers, AFingerDragsASlider) {
    GameObject& object = engine.CreateObject("Volume", &root.GetTransform());
    object.AddComponent<RectTransform>().SetAnchored({0, 0}, {100, 400}, {400, 40});
    object.AddComponent<Image>();
    auto& slider = object.AddComponent<Slider>();
    Frame();
    // The slider starts at x 100 and is 400 wide, so x 200 gives (200 - 100) / 400 = 0.25.
    Down(1, {200, 420});
    Frame();
    EXPECT_NEAR(slider.NormalizedValue(), 0.25f, 1e-4f);
    // Unclamped this would be (2000 - 100) / 400 = 4.75, and y 100 is well below the slider too.
    Move(1, {2000, 100}); // far off: clamped, still the slider's
    Frame();
    EXPECT_NEAR(slider.NormalizedValue(), 1.0f, 1e-4f);
    Up(1, {2000, 100});
    Frame();
    // The slider's left end: a finger still dragging would bring the value to 0.
    Move(1, {100, 420});
    Frame();
    EXPECT_NEAR(slider.NormalizedValue(), 1.0f, 1e-4f) << "a lifted finger moves nothing";
}

TEST_F(Fingers, TheMouseAsAFingerClicksOnceThroughTheTouchList) {
    input.SetMouseAsFinger(true);
    Frame();
    // Goes through the window's events rather than the touch helpers, since turning the mouse into
    // a finger is what is under test.
    auto press = [&](Uint32 type) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = 150;
        // Window rows count down from the top and touches up from the bottom, so row 570 is touch
        // height 150, inside Left.
        event.button.y = 720 - 150;
        engine.GetWindowEvents().Publish(event);
    };
    press(SDL_MOUSEBUTTONDOWN);
    Frame();
    EXPECT_TRUE(left->IsPressed());
    press(SDL_MOUSEBUTTONUP);
    Frame();
    // Were the same press and release also handled as a mouse click, the count would be 2.
    EXPECT_EQ(leftClicks, 1) << "the canvas's own mouse path stays out of it";
}

} // namespace
} // namespace engine
