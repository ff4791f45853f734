/*
 * Drives the canvas UI through an engine object: tests build elements, set a screen size, then
 * read back layout, geometry, clicks or log lines. Layout works in canvas units with y up, while
 * pointer input and drawn vertices are in window pixels with y down, so expected values are
 * converted between the two. Pointer input goes straight to the UI system or arrives as published
 * SDL events, and drawing is checked on the vertices and commands of a built frame. Checks on
 * button tints and touches need a frame to run first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Cursor.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// The width and height ratios are blended as powers, not averaged: 1920 x 2160 against 1920 x 1080
// gives ratios 1 and 2, so match 0 yields 1, match 1 yields 2, and 0.5 yields the square root of 2
// rather than 1.5. The cases count on the canvas's default reference resolution, since none is set
// here.
TEST(CanvasScaleTest, ReferenceResolutionScalesToTheWindow) {
    const struct {
        Vec2 screen;
        float match;
        float scale;
    } cases[] = {
        {{1920, 1080}, 0.5f, 1.0f}, {{960, 540}, 0.5f, 0.5f},   {{3840, 2160}, 0.0f, 2.0f},
        {{1920, 2160}, 0.0f, 1.0f}, {{1920, 2160}, 1.0f, 2.0f}, {{1920, 2160}, 0.5f, std::sqrt(2.0f)},
        {{0, 0}, 0.5f, 1.0f}, // a window not yet sized
    };
    Engine engine;
    auto& canvas = engine.CreateObject("Canvas").AddComponent<Canvas>();
    for (const auto& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " " << c.match;
    }
}

// The anchors pick a box inside the parent, the size is added to that box, and the pivot says
// which point of the element sits at the anchored position. In the top left case the anchor lands
// at (100, 250), the offset moves it to (110, 240), and a pivot at the top puts the lower edge 20
// below, at 220.
TEST(RectTransformTest, AnchorsPivotAndSizePlaceInTheParent) {
    const UiRect parent{{100, 50}, {400, 200}};
    Engine engine;
    auto& rect = engine.CreateObject("Element").AddComponent<RectTransform>();
    const struct {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        UiRect expected;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {{250, 130}, {100, 40}}},
        {"top left corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 20}, {{110, 220}, {50, 20}}},
        {"bottom right", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {30, 30}, {{465, 55}, {30, 30}}},
        {"stretched, inset 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {{110, 60}, {380, 180}}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {{100, 50}, {200, 200}}},
        {"negative size clamps",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {-10, 5},
         {{300, 147.5f}, {0, 5}}},
    };
    for (const auto& c : cases) {
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.anchoredPosition = c.position;
        rect.sizeDelta = c.size;
        const UiRect placed = rect.Place(parent);
        EXPECT_NEAR(placed.min.x, c.expected.min.x, 1e-4f) << c.name;
        EXPECT_NEAR(placed.min.y, c.expected.min.y, 1e-4f) << c.name;
        EXPECT_NEAR(placed.size.x, c.expected.size.x, 1e-4f) << c.name;
        EXPECT_NEAR(placed.size.y, c.expected.size.y, 1e-4f) << c.name;
    }
}

// A 1280 x 720 canvas on a window of the same size: canvas units are window pixels.
struct CanvasFixture : ::testing::Test {
    // Must stay ahead of the members below: they are initialised from it, in declaration order.
    Engine engine;
    RenderSystem& render = RenderSystem::Get(engine);
    UiSystem& ui = UiSystem::Get(engine);
    GameObject& root = engine.CreateObject("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();

    CanvasFixture() {
        // Screen and reference must match for the scale to be 1; Pixel also counts on the height
        // of 720.
        render.SetScreenSize(1280, 720);
        canvas.referenceResolution = {1280, 720};
    }
    // Anchored at the canvas's bottom left, `min` and `size` in canvas units (y up).
    GameObject& Element(const char* name, Vec2 min, Vec2 size, Transform* parent = nullptr) {
        // With no parent given the element hangs from the canvas root; with one, `min` counts from
        // that parent's bottom left corner instead.
        GameObject& object = engine.CreateObject(name, parent ? parent : &root.GetTransform());
        object.AddComponent<RectTransform>().SetAnchored({0, 0}, min, size);
        return object;
    }
    Image& ImageAt(const char* name, Vec2 min, Vec2 size, Transform* parent = nullptr) {
        return Element(name, min, size, parent).AddComponent<Image>();
    }
    // Window pixel (y down) of a canvas point (y up).
    static Vec2 Pixel(float x, float y) { return {x, 720.0f - y}; }
};

TEST_F(CanvasFixture, LayoutPlacesChildrenInWindowPixelsAcrossWindowSizes) {
    GameObject& panel = Element("Panel", {100, 100}, {400, 200});
    GameObject& child = engine.CreateObject("Child", &panel.GetTransform());
    child.AddComponent<RectTransform>().SetAnchored({1, 1}, {0, 0},
                                                    {50, 50}); // top right corner of the panel
    render.SetScreenSize(2560, 1440);                          // twice the reference: everything doubles
    const auto* element = ui.FindElement(child);
    ASSERT_NE(element, nullptr);
    // The panel's top right corner is canvas point (500, 300), and the child hangs inward from it,
    // so it starts at x = 450 with its top at y = 300. Doubled and turned to y down, that is 900
    // and 840.
    EXPECT_EQ(element->rect.min, Vec2(900, (720 - 300) * 2));
    EXPECT_EQ(element->rect.size, Vec2(100, 100));
    EXPECT_FLOAT_EQ(element->scale, 2.0f);
}

// The pointer acts on the layout drawn last while nothing could have changed it, and on a fresh
// one once something did: a button shown, hidden or moved in this frame or the last is where
// it now is.
TEST_F(CanvasFixture, ThePointerSeesWhatChangedSinceTheLastLayout) {
    Image& face = ImageAt("Button", {100, 100}, {100, 100});
    int clicks = 0;
    face.GetGameObject().AddComponent<Button>().AddListener([&] { ++clicks; });
    // Converts with the fixture's 720 pixel height, so the points are right only while the canvas
    // is unscaled.
    const auto click = [&](Vec2 at) {
        ui.PointerDown(Pixel(at.x, at.y));
        ui.PointerUp(Pixel(at.x, at.y));
    };
    click({150, 150});
    EXPECT_EQ(clicks, 1);
    face.GetGameObject().SetActive(false); // hidden within the frame: no click
    click({150, 150});
    EXPECT_EQ(clicks, 1);
    face.GetGameObject().SetActive(true);
    click({150, 150});
    EXPECT_EQ(clicks, 2) << "shown again within the frame";
    // The button now covers x from 500 to 600, so the old centre must miss and (550, 150) must
    // hit.
    face.GetComponent<RectTransform>()->anchoredPosition = {500, 100};
    engine.RunFrame(1.0f / 60.0f); // a frame's hooks moved it
    click({150, 150});
    EXPECT_EQ(clicks, 2) << "not where it was";
    click({550, 150});
    EXPECT_EQ(clicks, 3) << "where it went";
    render.SetScreenSize(2560, 1440); // the window grew: everything doubles
    // Still converted for the small window: this sends pixel (550, 570), which on the doubled
    // canvas is point (275, 435), off the button.
    click({550, 150});
    EXPECT_EQ(clicks, 3);
    ui.PointerDown({1100, 1140}); // the window pixel of canvas point (550, 150) now
    ui.PointerUp({1100, 1140});
    EXPECT_EQ(clicks, 4);
}

TEST_F(CanvasFixture, HitTestingFindsTheTopMostTarget) {
    Image& back = ImageAt("Back", {0, 0}, {400, 400});
    Image& front = ImageAt("Front", {100, 100}, {100, 100});
    Image& ghost = ImageAt("Ghost", {100, 100}, {100, 100});
    ghost.raycastTarget = false; // drawn on top, lets the pointer through
    GameObject& glass = Element("Glass", {300, 300}, {50, 50});
    glass.AddComponent<Image>();
    // The group lets the pointer through for the image on its own object, so a point inside Glass
    // reaches Back.
    glass.AddComponent<CanvasGroup>().blocksRaycasts = false;
    GameObject& other = engine.CreateObject("Overlay");
    auto& overlay = other.AddComponent<Canvas>();
    overlay.referenceResolution = {1280, 720};
    // The higher order puts this whole canvas in front: point (380, 50) lies in both Back and Top,
    // and Top must win.
    overlay.sortOrder = 1;
    GameObject& top = engine.CreateObject("Top", &other.GetTransform());
    top.AddComponent<RectTransform>().SetAnchored({0, 0}, {350, 0}, {100, 100});
    top.AddComponent<Image>();

    const struct {
        Vec2 pixel;
        GameObject* hit;
    } cases[] = {
        {Pixel(150, 150), &front.GetGameObject()},
        {Pixel(50, 50), &back.GetGameObject()},
        {Pixel(310, 310), &back.GetGameObject()},
        {Pixel(380, 50), &top},
        {Pixel(500, 500), nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui.HitTest(c.pixel), c.hit) << c.pixel.x << "," << c.pixel.y;
    }
    front.GetGameObject().SetActive(false);
    EXPECT_EQ(ui.HitTest(Pixel(150, 150)), &back.GetGameObject());
}

TEST_F(CanvasFixture, ButtonClicksOnReleaseOverItOnlyWhenInteractable) {
    GameObject& panel = Element("Panel", {0, 0}, {600, 600});
    // The group sits on the panel, not on the button, so switching it off must reach a child.
    auto& group = panel.AddComponent<CanvasGroup>();
    Image& face = ImageAt("OK", {100, 100}, {200, 80}, &panel.GetTransform());
    auto& button = face.GetGameObject().AddComponent<Button>();
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    engine.RunFrame(1.0f / 60.0f);

    EXPECT_TRUE(ui.PointerDown(Pixel(150, 120)));
    EXPECT_TRUE(button.IsPressed());
    // The tint is checked only once a frame has run, while the press itself shows in IsPressed at
    // once.
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(face.tint, button.pressedColor);
    // A release need not be at the pressed point, only over the same button, which covers x 100 to
    // 300 and y 100 to 180.
    ui.PointerUp(Pixel(160, 130));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.IsPressed());

    ui.PointerDown(Pixel(150, 120));
    ui.PointerUp(Pixel(500, 500)); // slid off: no click
    EXPECT_EQ(clicks, 1);

    button.interactable = false;
    EXPECT_FALSE(ui.PointerDown(Pixel(150, 120)));
    ui.PointerUp(Pixel(150, 120));
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(face.tint, button.disabledColor);
    button.interactable = true;
    // The button itself is enabled again, so only its group can be what stops the click; the count
    // of 1 still stems from the first press.
    group.interactable = false;
    ui.PointerDown(Pixel(150, 120));
    ui.PointerUp(Pixel(150, 120));
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasFixture, ScriptedClicksFollowObjectPaths) {
    GameObject& menu = Element("Menu", {0, 0}, {600, 600});
    Image& face = ImageAt("Play", {10, 10}, {100, 40}, &menu.GetTransform());
    int clicks = 0;
    face.GetGameObject().AddComponent<Button>().AddListener([&] { ++clicks; });
    ImageAt("Logo", {200, 10}, {100, 40}, &menu.GetTransform());
    // Stands in for a parsed script line; the number 7 is what the log check at the end looks for.
    auto event = [](std::vector<std::string> args) {
        ScriptEvent e;
        e.line = 7;
        e.device = "ui";
        e.args = std::move(args);
        return e;
    };
    // Check returns an empty string for an event it accepts and an error text otherwise; it clicks
    // nothing, as the count of 1 after Dispatch shows.
    EXPECT_EQ(engine.GetScriptRouter().Check(event({"click", "Canvas/Menu/Play"})), "");
    EXPECT_NE(engine.GetScriptRouter().Check(event({"press", "Canvas/Menu/Play"})), "");
    EXPECT_NE(engine.GetScriptRouter().Check(event({"click"})), "");
    engine.GetScriptRouter().Dispatch(event({"click", "Canvas/Menu/Play"}));
    EXPECT_EQ(clicks, 1);

    const struct {
        const char* path;
        const char* error;
    } errors[] = {{"Canvas/Menu/Quit", "no object"},
                  {"Menu/Play", "no object"},
                  {"Canvas/Menu/Logo", "not a button"},
                  {"", "no object path"}};
    // ClickPath answers with an error text, matched here by a part of it. A path starts at the
    // root object, so Menu/Play without Canvas finds nothing.
    for (const auto& c : errors) {
        EXPECT_NE(ui.ClickPath(c.path).find(c.error), std::string::npos) << c.path;
    }
    // Only the parent is hidden, yet the button below it must not click; the failure goes to the
    // log with the script line's number.
    menu.SetActive(false);
    LogCapture log;
    engine.GetScriptRouter().Dispatch(event({"click", "Canvas/Menu/Play"}));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.Contains("input script line 7"));
}

// Area of the triangles of the frame's canvas geometry, in window pixels.
float DrawnArea(const UiDrawList& list) {
    float area = 0.0f;
    for (size_t i = 0; i < list.indices.size(); i += 3) {
        const Vec2 a = list.vertices[list.indices[i]].position,
                   b = list.vertices[list.indices[i + 1]].position,
                   c = list.vertices[list.indices[i + 2]].position;
        // Half the cross product of two edges is the triangle's area; the absolute value makes the
        // winding irrelevant.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

TEST_F(CanvasFixture, FillAmountsCoverTheirShareOfTheRectangle) {
    Image& image = ImageAt("Bar", {100, 100}, {200, 100});
    const struct {
        Image::FillMethod method;
        float amount;
        int origin;
        bool clockwise;
    } cases[] = {
        {Image::FillMethod::None, 0.3f, 0, true},        {Image::FillMethod::Horizontal, 0.25f, 0, true},
        {Image::FillMethod::Horizontal, 0.25f, 1, true}, {Image::FillMethod::Vertical, 0.5f, 0, true},
        {Image::FillMethod::Vertical, 2.0f, 1, true},    {Image::FillMethod::Horizontal, 0.0f, 0, true},
        {Image::FillMethod::Radial, 0.125f, 0, true},    {Image::FillMethod::Radial, 0.5f, 2, true},
        {Image::FillMethod::Radial, 0.7f, 1, false},     {Image::FillMethod::Radial, 1.0f, 3, true},
        {Image::FillMethod::Radial, 0.33f, 2, false},
    };
    for (const auto& c : cases) {
        image.fillMethod = c.method;
        image.fillAmount = c.amount;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        // Without a fill method the amount is ignored, so 0.3 still draws the whole picture;
        // otherwise the amount is clamped, so 2.0 counts as 1.
        const float share = c.method == Image::FillMethod::None ? 1.0f : std::clamp(c.amount, 0.0f, 1.0f);
        // The radial samples every 45 degrees; on a 2:1 rectangle that area is exact only at
        // those angles, so radial cases sit at them or allow a little slack.
        const float tolerance = c.method == Image::FillMethod::Radial ? 0.03f * 20000.0f : 1.0f;
        EXPECT_NEAR(DrawnArea(render.BuildFrame().ui), share * 20000.0f, tolerance)
            << static_cast<int>(c.method) << " " << c.amount << " origin " << c.origin;
    }
    // Horizontal from the left: the picture is cut, not squeezed.
    image.fillMethod = Image::FillMethod::Horizontal;
    image.fillOrigin = 0;
    image.fillAmount = 0.25f;
    const UiDrawList& list = render.BuildFrame().ui;
    // A quarter of the width is 50 pixels from x = 100, hence 150. The texture coordinate has to
    // stop at 0.25 as well; if it reached 1, the whole picture would be squeezed into the quarter.
    float maxU = 0.0f, maxX = 0.0f;
    for (const UiVertex& v : list.vertices) {
        maxU = std::max(maxU, v.uv.x);
        maxX = std::max(maxX, v.position.x);
    }
    EXPECT_FLOAT_EQ(maxU, 0.25f);
    EXPECT_FLOAT_EQ(maxX, 150.0f);
}

TEST_F(CanvasFixture, GroupAlphaMultipliesDownTheHierarchy) {
    GameObject& outer = Element("Outer", {0, 0}, {500, 500});
    outer.AddComponent<CanvasGroup>().alpha = 0.5f;
    GameObject& inner = Element("Inner", {0, 0}, {500, 500}, &outer.GetTransform());
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    Image& image = ImageAt("Image", {0, 0}, {10, 10}, &inner.GetTransform());
    image.color = Vec4(1, 1, 1, 0.8f);
    const UiDrawList& list = render.BuildFrame().ui;
    // Four vertices are a single quad: the two groups draw nothing of their own. Its alpha is 0.5
    // x 0.5 x 0.8 = 0.2.
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(list.vertices[0].color.a, 0.2f);

    inner.GetComponent<CanvasGroup>()->alpha = 0.0f; // invisible: nothing drawn
    EXPECT_TRUE(render.BuildFrame().ui.vertices.empty());
}

TEST_F(CanvasFixture, SliderFollowsThePointerAndClampsItsValue) {
    GameObject& track = Element("Track", {100, 100}, {200, 20});
    track.AddComponent<Image>();
    auto& slider = track.AddComponent<Slider>();
    slider.minValue = 10.0f;
    slider.maxValue = 20.0f;
    std::vector<float> heard;
    slider.AddListener([&](float v) { heard.push_back(v); });
    // The track runs from x = 100 to 300, so 150 is a quarter of the way: 10 + 0.25 x 10 = 12.5.
    EXPECT_TRUE(ui.PointerDown(Pixel(150, 110)));
    EXPECT_FLOAT_EQ(slider.GetValue(), 12.5f);
    ui.PointerMove(Pixel(1000, 110));
    EXPECT_FLOAT_EQ(slider.GetValue(), 20.0f);
    ui.PointerUp(Pixel(1000, 110));
    ui.PointerMove(Pixel(100, 110)); // released: no longer follows
    EXPECT_FLOAT_EQ(slider.GetValue(), 20.0f);
    // A NaN would slip through ordinary comparisons; it has to end up as the minimum.
    slider.SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider.GetValue(), 10.0f);
    // Listeners hear one call per change of value: the release at the same spot and the move after
    // it add no entry.
    EXPECT_EQ(heard, (std::vector<float>{12.5f, 20.0f, 10.0f}));
}

TEST(FontTest, MeasuresChineseAndLatinText) {
    auto font = Font::Default();
    ASSERT_NE(font, nullptr) << "needs " << Font::kDefaultPath << " (fonts-wqy-microhei)";
    for (const char32_t c : {U'纸', U'片', U'追', U'逐', U'A', U'z'}) {
        EXPECT_TRUE(font->HasGlyph(c, 24)) << static_cast<uint32_t>(c);
    }
    const Vec2 one = font->Measure("纸", 32);
    const Vec2 four = font->Measure("纸片追逐", 32);
    const Vec2 mixed = font->Measure("Paperchase 纸片追逐", 32);
    EXPECT_GT(one.x, 20.0f);
    EXPECT_NEAR(four.x, 4.0f * one.x, 2.0f); // square glyphs, one advance each
    EXPECT_GT(mixed.x, four.x);
    EXPECT_NEAR(font->Measure("纸片", 64).x, 2.0f * font->Measure("纸片", 32).x, 4.0f);
    EXPECT_GE(four.y, 32.0f);
    EXPECT_EQ(font->Measure("", 32).x, 0.0f);

    auto picture = font->Render("纸片 Paper", 32);
    ASSERT_NE(picture, nullptr);
    // A picture is as wide as the measured text, cut to whole pixels, so layout from Measure
    // agrees with what Render draws.
    EXPECT_EQ(picture->width, static_cast<int>(font->Measure("纸片 Paper", 32).x));
    size_t inked = 0;
    // Starts at the fourth byte and steps by four to read alpha alone; each texel more than half
    // opaque adds 1.
    for (size_t i = 3; i < picture->pixels.size(); i += 4) {
        inked += picture->pixels[i] > 128;
    }
    EXPECT_GT(inked, 100u);
}

TEST(FontTest, MissingFontIsReportedWithItsPath) {
    LogCapture log;
    EXPECT_EQ(Font::Open("/nonexistent/font.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("/nonexistent/font.ttf"));
}

TEST_F(CanvasFixture, TextAlignsItsPictureInsideTheRectangle) {
    GameObject& box = Element("Label", {100, 100}, {400, 100});
    auto& text = box.AddComponent<Text>();
    text.text = "纸片 ok";
    text.fontSize = 30.0f;
    const struct {
        Text::Align align;
        bool right, bottom;
    } cases[] = {{Text::Align::UpperLeft, false, false}, {Text::Align::LowerRight, true, true}};
    for (const auto& c : cases) {
        text.alignment = c.align;
        const UiDrawList& list = render.BuildFrame().ui;
        ASSERT_EQ(list.vertices.size(), 4u);
        // Vertex 0 is the quad's upper left corner and vertex 2 the opposite one, as y grows
        // downwards. The box spans y 100 to 200 in canvas units, which is 520 to 620 in the
        // window.
        const Vec2 low = list.vertices[0].position, high = list.vertices[2].position;
        if (c.right) {
            EXPECT_NEAR(high.x, 500.0f, 1.0f);
        } else {
            EXPECT_NEAR(low.x, 100.0f, 1.0f);
        }
        if (c.bottom) {
            EXPECT_NEAR(high.y, 720.0f - 100.0f, 1.0f);
        } else {
            EXPECT_NEAR(low.y, 720.0f - 200.0f, 1.0f);
        }
    }
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST_F(CanvasFixture, ChangedTextRedrawsIntoTheSamePicture) {
    auto& text = Element("Readout", {0, 0}, {300, 60}).AddComponent<Text>();
    text.text = "10";
    const Texture* first = render.BuildFrame().ui.commands.at(0).textures[0];
    // Copied as a number because the texture is redrawn in place: `first` and `second` are the
    // same object, so asking `first` later would give the new version.
    const uint64_t version = first->GetVersion();
    EXPECT_EQ(render.BuildFrame().ui.commands.at(0).textures[0]->GetVersion(),
              version); // unchanged: not redrawn
    text.text = "剩余 9";
    const Texture* second = render.BuildFrame().ui.commands.at(0).textures[0];
    EXPECT_EQ(second, first);
    EXPECT_GT(second->GetVersion(), version);
    text.text.clear();
    EXPECT_TRUE(render.BuildFrame().ui.commands.empty());
}

TEST_F(CanvasFixture, ATextTallerThanAPictureIsCutToWholeLinesAndDrawnOnce) {
    // A 3,000-character answer in a narrow box wraps to far more than a texture's height.
    auto& text = Element("Mail", {0, 0}, {200, 720}).AddComponent<Text>();
    text.fontSize = 32.0f;
    // Adding 1000 and dropping the first digit pads the number: 7 becomes 1007, then 007. Each
    // word is 12 characters with its space, 3600 in all.
    for (int i = 0; i < 300; ++i) {
        text.text += "support-" + std::to_string(1000 + i).substr(1) + " ";
    }
    ASSERT_GE(text.text.size(), 3000u);
    LogCapture log;
    // Several frames are built because a cut picture could be mistaken for an outdated one and
    // drawn, with its warning, again each time.
    for (int frame = 0; frame < 5; ++frame) {
        const UiDrawList& list = render.BuildFrame().ui;
        ASSERT_EQ(list.commands.size(), 1u) << "the part that fits is drawn, every frame";
    }
    ASSERT_NE(text.Picture(), nullptr);
    EXPECT_LE(text.Picture()->height, Texture::kMaxDimension);
    // Only whole lines are dropped, so the height ends within two line heights of the limit. The
    // 32 fits the font size because the scale is 1.
    EXPECT_GT(text.Picture()->height, Texture::kMaxDimension - 2 * Font::Default()->LineHeight(32));
    EXPECT_LE(text.Picture()->width, 200);
    EXPECT_EQ(text.RasterCount(), 1) << "drawn once, not again every frame";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "the cut is said once";

    // Unwrapped, one line wider than a picture keeps its left part.
    text.wrap = false;
    // Turning wrapping off calls for one new drawing, and the second frame must reuse it, so the
    // count goes from 1 to 2.
    render.BuildFrame();
    render.BuildFrame();
    ASSERT_NE(text.Picture(), nullptr);
    EXPECT_EQ(text.Picture()->width, Texture::kMaxDimension);
    EXPECT_EQ(text.RasterCount(), 2);
}

} // namespace
} // namespace engine

#include <SDL2/SDL_events.h>

namespace engine {
namespace {

TEST_F(CanvasFixture, WindowMouseAndTouchEventsClickUnlessTheCursorIsLocked) {
    Image& face = ImageAt("OK", {0, 620}, {128, 100}); // top left corner of the window
    int clicks = 0;
    face.GetGameObject().AddComponent<Button>().AddListener([&] { ++clicks; });
    auto mouse = [&](Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        engine.GetWindowEvents().Publish(event);
    };
    auto finger = [&](Uint32 type, float x, float y) {
        // SDL gives finger positions as fractions of the window, not as pixels.
        SDL_Event event{};
        event.type = type;
        event.tfinger.x = x;
        event.tfinger.y = y;
        engine.GetWindowEvents().Publish(event);
    };
    mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
    mouse(SDL_MOUSEBUTTONUP, 50, 50);
    EXPECT_EQ(clicks, 1);
    // Fingers reach the canvas through the input system's touch list, in the next frames.
    finger(SDL_FINGERDOWN, 0.05f, 0.05f); // 64, 36 pixels
    finger(SDL_FINGERUP, 0.05f, 0.05f);
    engine.RunFrame(1.0f / 60.0f);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(clicks, 2);
    render.SetPixelsPerPoint(Vec2(2.0f)); // a high-density screen: 50 points are 100 pixels
    // Unscaled, 70 would lie inside the button's 128 pixels, so this miss shows that points are
    // turned into pixels before the hit test.
    mouse(SDL_MOUSEBUTTONDOWN, 70, 20);   // 140 pixels: right of the button
    mouse(SDL_MOUSEBUTTONUP, 70, 20);
    EXPECT_EQ(clicks, 2);
    mouse(SDL_MOUSEBUTTONDOWN, 50, 40);
    mouse(SDL_MOUSEBUTTONUP, 50, 40);
    EXPECT_EQ(clicks, 3);
    Cursor::Get(engine).SetLocked(true); // mouse look: the pointer is not over the canvas
    // The same spot was a click just before, so only the lock can explain that the count stays at
    // 3.
    mouse(SDL_MOUSEBUTTONDOWN, 50, 40);
    mouse(SDL_MOUSEBUTTONUP, 50, 40);
    EXPECT_EQ(clicks, 3);
}

// A full-screen advert over the game: a canvas that holds the pointer, with a close button in
// its top left corner.
struct HeldPointer : CanvasFixture {
    InputSystem& input = InputSystem::Get(engine);
    GameObject& overlay = engine.CreateObject("Advert");
    int closes = 0;

    HeldPointer() {
        auto& advert = overlay.AddComponent<Canvas>();
        advert.referenceResolution = {1280, 720};
        advert.sortOrder = 100;
        advert.takesPointer = true; // set once the canvas is already active, as a builder does
        GameObject& shade = engine.CreateObject("Shade", &overlay.GetTransform());
        // The shade fills the screen, so a press beside the close button lands on the advert
        // rather than on nothing.
        shade.AddComponent<RectTransform>().SetStretch();
        shade.AddComponent<Image>();
        GameObject& close = engine.CreateObject("Close", &shade.GetTransform());
        close.AddComponent<RectTransform>().SetAnchored({0, 0}, {0, 620}, {128, 100});
        close.AddComponent<Image>();
        close.AddComponent<Button>().AddListener([this] {
            ++closes;
            // Closing hides the whole overlay, the button included, so a test has to show it again
            // before the next round.
            overlay.SetActive(false);
        });
    }
    void Publish(SDL_Event event) { engine.GetWindowEvents().Publish(event); }
    void Press(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        Publish(event);
    }
    // Carries both a position and a movement: a free cursor is taken from the first, a locked one
    // from the second.
    void Motion(int x, int y, int dx, int dy) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        Publish(event);
    }
    // What the game's mouse reads in the next frame.
    float GameButton() {
        // Runs a frame first, so each call also moves the engine on by one step.
        engine.RunFrame(1.0f / 60.0f);
        return input.GetMouse()->FindControl("leftButton")->ReadFloat();
    }
    Vec2 GameMotion() { return input.GetMouse()->FindControl("delta")->ReadVector2(); }
};

TEST_F(HeldPointer, ClicksAndMotionGoToTheAdvertNotToTheGameWithTheCursorFreeOrLocked) {
    ASSERT_TRUE(ui.IsPointerTaken());
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "cursor locked" : "cursor free");
        overlay.SetActive(true);
        Cursor::Get(engine).SetLocked(locked);
        // A click beside the button: the game's gun does not hear it.
        Press(SDL_MOUSEBUTTONDOWN, 640, 360);
        EXPECT_EQ(GameButton(), 0.0f);
        Press(SDL_MOUSEBUTTONUP, 640, 360);
        EXPECT_EQ(closes, locked ? 1 : 0);
        // To the close button: the free cursor is where the window says, the locked one is
        // moved by its motion from the middle of the screen.
        Motion(50, 50, -590, -310);
        EXPECT_EQ(GameMotion(), Vec2(0.0f)) << "the view does not turn behind the advert";
        if (locked) {
            // The middle is (640, 360), and moving by (-590, -310) gives (50, 50).
            EXPECT_EQ(ui.GetHeldPointer(), Vec2(50.0f, 50.0f));
            EXPECT_FALSE(render.BuildFrame().ui.commands.empty()) << "the hidden cursor gets a stand-in";
        }
        Press(SDL_MOUSEBUTTONDOWN, 50, 50);
        EXPECT_EQ(GameButton(), 0.0f);
        Press(SDL_MOUSEBUTTONUP, 50, 50);
        EXPECT_EQ(closes, locked ? 2 : 1);
        EXPECT_FALSE(ui.IsPointerTaken());
    }
    // Without the advert the game has its mouse again.
    Press(SDL_MOUSEBUTTONDOWN, 640, 360);
    EXPECT_EQ(GameButton(), 1.0f);
}

TEST_F(HeldPointer, AButtonHeldWhenTheAdvertOpensLetsGoOfTheGame) {
    // Hidden first so that the press reaches the game; the fixture starts with the advert showing.
    overlay.SetActive(false);
    Cursor::Get(engine).SetLocked(true);
    Press(SDL_MOUSEBUTTONDOWN, 640, 360); // automatic fire held down
    ASSERT_EQ(GameButton(), 1.0f);
    overlay.SetActive(true);
    // No release is published: the opening itself has to read as one, or the game would go on
    // firing.
    EXPECT_EQ(GameButton(), 0.0f);
}

} // namespace
} // namespace engine
