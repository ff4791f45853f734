// Panels and pop-ups on the canvas: an open panel takes every click and finger inside it, is never
// drawn under a sibling made after it, and a modal one lets nothing beneath it react anywhere;
// Esc hides the top-most that closes on Esc.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenButton.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// A 1280 x 720 canvas (canvas units are pixels; y up here, window pixels y down): a button
// "Under", then the panel over it (no picture of its own) with a button "Inner", then a button
// "Later" made after the panel where the panel lies, and a button "Aside" clear of it. A second
// canvas above holds "Top".
struct CanvasPanels : ::testing::Test {
    Engine engine;
    RenderSystem& render = RenderSystem::Get(engine);
    InputSystem& input = InputSystem::Get(engine);
    UiSystem& ui = UiSystem::Get(engine);
    GameObject& root = engine.CreateObject("Canvas");
    GameObject& above = engine.CreateObject("Above");
    GameObject* panel = nullptr;
    UiPanel* rule = nullptr;
    std::map<std::string, int> clicks;

    CanvasPanels() {
        render.SetScreenSize(1280, 720);
        input.SetScreenSize({1280, 720});
        root.AddComponent<Canvas>().referenceResolution = {1280, 720};
        auto& top = above.AddComponent<Canvas>();
        top.referenceResolution = {1280, 720};
        top.sortOrder = 5;
        MakeButton("Under", root.GetTransform(), {100, 100});
        panel = &engine.CreateObject("Panel", &root.GetTransform());
        panel->AddComponent<RectTransform>().SetAnchored({0, 0}, {50, 50}, {700, 400});
        rule = &panel->AddComponent<UiPanel>();
        MakeButton("Inner", panel->GetTransform(), {400, 250});
        MakeButton("Later", root.GetTransform(), {400, 80});
        MakeButton("Aside", root.GetTransform(), {900, 100});
        MakeButton("Top", above.GetTransform(), {100, 500});
    }
    void MakeButton(const std::string& name, Transform& parent, Vec2 min) {
        GameObject& object = engine.CreateObject(name, &parent);
        object.AddComponent<RectTransform>().SetAnchored({0, 0}, min, {200, 100});
        object.AddComponent<Image>();
        object.AddComponent<Button>().AddListener([this, name] { ++clicks[name]; });
    }
    // A mouse click at canvas point `at` (y up).
    void Click(Vec2 at) {
        const Vec2 pixel(at.x, 720.0f - at.y);
        ui.PointerDown(pixel);
        ui.PointerUp(pixel);
    }
    void Frame() { engine.RunFrame(1.0f / 60.0f); }
};

TEST_F(CanvasPanels, AnOpenPanelTakesTheClicksInsideItAndAModalOneEverywhere) {
    const struct {
        const char* where;
        Vec2 at;
        const char* plain; // the button that clicks with a plain panel open ("" none)
        const char* modal; // ... with a modal one
    } cases[] = {
        {"inside, on the panel's button", {450, 300}, "Inner", "Inner"},
        {"inside, over the button beneath", {150, 120}, "", ""},
        {"inside, over a sibling made later", {450, 100}, "", ""},
        {"outside, on a button beside it", {950, 150}, "Aside", ""},
        {"on a canvas above", {150, 550}, "Top", "Top"},
    };
    for (const bool modal : {false, true}) {
        rule->modal = modal;
        for (const auto& c : cases) {
            clicks.clear();
            Click(c.at);
            const std::string expected = modal ? c.modal : c.plain;
            EXPECT_EQ(clicks.size(), expected.empty() ? 0u : 1u) << c.where << (modal ? ", modal" : "");
            if (!expected.empty()) {
                EXPECT_EQ(clicks[expected], 1) << c.where << (modal ? ", modal" : "");
            }
        }
    }
    // Closed, it takes nothing: what was under it clicks again.
    panel->SetActive(false);
    clicks.clear();
    Click({150, 120});
    Click({450, 100});
    EXPECT_EQ(clicks["Under"], 1);
    EXPECT_EQ(clicks["Later"], 1);
}

TEST_F(CanvasPanels, FingersOnAPanelNeverReachTheOnScreenControlsUnderIt) {
    auto& fire = engine.CreateObject("Fire").AddComponent<OnScreenButton>();
    fire.area = {0, 0, 1280, 720}; // the whole screen, under every canvas
    fire.controlPath = "<Gamepad>/rightTrigger";
    Frame();
    input.TouchDown(1, {300, 400}); // on the panel, where it shows nothing
    Frame();
    EXPECT_FALSE(fire.IsPressed());
    input.TouchUp(1, {300, 400});
    Frame();
    input.TouchDown(2, {1100, 600}); // beside a plain panel: the control's
    Frame();
    EXPECT_TRUE(fire.IsPressed());
    input.TouchUp(2, {1100, 600});
    Frame();
    EXPECT_FALSE(fire.IsPressed());

    rule->modal = true;
    input.TouchDown(3, {1100, 600}); // beside a modal one: nobody's
    Frame();
    EXPECT_FALSE(fire.IsPressed());
    input.TouchUp(3, {1100, 600});
    Frame();
}

TEST_F(CanvasPanels, EscHidesTheTopMostPanelThatClosesOnEscOnly) {
    GameObject& popUp = engine.CreateObject("Pop-up", &root.GetTransform());
    popUp.AddComponent<RectTransform>().SetAnchored({0, 0}, {100, 100}, {300, 300});
    popUp.AddComponent<UiPanel>().closeOnEscape = true;
    rule->closeOnEscape = true;
    auto& stays = above.AddComponent<UiPanel>(); // the canvas above: a panel, but not one Esc closes
    (void)stays;
    Frame();
    EXPECT_TRUE(ui.CloseTopPanel());
    EXPECT_FALSE(popUp.IsActiveSelf()) << "made last among the panels: it is on top";
    EXPECT_TRUE(panel->IsActiveSelf());
    EXPECT_TRUE(ui.CloseTopPanel());
    EXPECT_FALSE(panel->IsActiveSelf());
    EXPECT_FALSE(ui.CloseTopPanel()) << "none left";
    EXPECT_TRUE(above.IsActiveSelf());
}

} // namespace
} // namespace engine
