// The scroll list: where it puts its lines, how far it scrolls, and the wheel, the mouse and a
// finger scrolling it through the window's events, a drag never clicking what it started on.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <SDL2/SDL_events.h>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// A 1280 x 720 canvas on a window as big (canvas units are window pixels) with a page down its
// left edge whose list shows five lines of 50 pixels, 60 apart, from the window's top: line n of
// those in view spans window rows 60n to 60n + 50.
struct ScrollListFixture : ::testing::Test {
    Engine engine;
    RenderSystem& render = RenderSystem::Get(engine);
    UiSystem& ui = UiSystem::Get(engine);
    GameObject& root = engine.CreateObject("Canvas");
    GameObject& page = engine.CreateObject("Page", &root.GetTransform());
    ScrollList* list = nullptr;
    std::vector<int> clicks;

    ScrollListFixture() {
        render.SetScreenSize(1280, 720);
        root.AddComponent<Canvas>().referenceResolution = {1280, 720};
        page.AddComponent<RectTransform>().SetAnchored({0, 0}, {0, 0}, {400, 720});
        page.AddComponent<Image>().color = Vec4(0.1f, 0.1f, 0.1f, 1.0f);
        list = &page.AddComponent<ScrollList>();
        list->height = 300;
        list->lineHeight = 50;
        list->lineStep = 60;
    }
    GameObject& Item(const std::string& name, bool wholeLine = false) {
        GameObject& item = engine.CreateObject(name, &page.GetTransform());
        item.AddComponent<RectTransform>().SetAnchored({0, 1}, {0, 0}, {100, 10});
        item.AddComponent<Image>();
        const int index = static_cast<int>(clicks.size());
        clicks.push_back(0);
        item.AddComponent<Button>().AddListener([this, index] { ++clicks[static_cast<size_t>(index)]; });
        list->Add(item, wholeLine);
        return item;
    }
    void Buttons(int count) {
        for (int i = 0; i < count; ++i) {
            Item("Item " + std::to_string(i));
        }
    }
    void Publish(SDL_Event event) { engine.GetWindowEvents().Publish(event); }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        Publish(event);
    }
    void Wheel(int steps, bool flipped = false) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = steps;
        event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        Publish(event);
    }
    void Finger(Uint32 type, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = 3;
        event.tfinger.x = x / 1280.0f;
        event.tfinger.y = y / 720.0f;
        Publish(event);
        engine.RunFrame(1.0f / 60.0f);
    }
};

TEST_F(ScrollListFixture, LinesFillTheColumnsAndAWholeLineItemTakesItsOwn) {
    list->top = 20;
    list->left = 8;
    list->columns = 2;
    list->columnStep = 150;
    for (const auto& [name, whole] : std::vector<std::pair<const char*, bool>>{{"Title", true},
                                                                               {"A", false},
                                                                               {"B", false},
                                                                               {"C", false},
                                                                               {"Row", true},
                                                                               {"D", false},
                                                                               {"E", false},
                                                                               {"F", false},
                                                                               {"G", false}}) {
        Item(name, whole);
    }
    struct Case {
        const char* name;
        Vec2 position; // anchored at the page's top left
        bool shown;
    };
    const Case cases[] = {
        {"Title", {8, -20}, true}, {"A", {8, -80}, true},    {"B", {158, -80}, true},
        {"C", {8, -140}, true},    {"Row", {8, -200}, true}, {"D", {8, -260}, true},
        {"E", {158, -260}, true},  {"F", {8, -320}, false},  {"G", {158, -320}, false},
    };
    EXPECT_EQ(list->LineCount(), 6);
    EXPECT_EQ(list->VisibleLines(), 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameObject* item =
            page.GetTransform().Find(c.name) ? &page.GetTransform().Find(c.name)->GetGameObject() : nullptr;
        ASSERT_NE(item, nullptr);
        const auto* rect = item->GetComponent<RectTransform>();
        EXPECT_EQ(rect->anchoredPosition, c.position);
        EXPECT_EQ(rect->sizeDelta, Vec2(100, 50)) << "as tall as a line, as wide as it was";
        EXPECT_EQ(item->IsActiveSelf(), c.shown);
    }
}

TEST_F(ScrollListFixture, FilledColumnsFirstTheItemsGoDownEachColumnInTurn) {
    list->columnsFirst = true;
    list->columns = 3;
    list->columnStep = 120;
    Buttons(7); // three a column: 0-2, 3-5, 6
    const struct {
        int item;
        Vec2 position;
    } cases[] = {{0, {0, 0}}, {2, {0, -120}}, {3, {120, 0}}, {5, {120, -120}}, {6, {240, 0}}};
    EXPECT_EQ(list->LineCount(), 3);
    for (const auto& c : cases) {
        const Transform* item = page.GetTransform().Find("Item " + std::to_string(c.item));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetGameObject().GetComponent<RectTransform>()->anchoredPosition, c.position)
            << c.item;
    }
}

TEST_F(ScrollListFixture, ScrollingStopsAtTheFirstLineAndWhereTheLastFillsTheArea) {
    Buttons(12); // lines 0..11, five in view: the first shown is 0..7
    const struct {
        int to, first;
    } cases[] = {{3, 3}, {-4, 0}, {7, 7}, {8, 7}, {1000000, 7}, {-2147483647, 0}};
    for (const auto& c : cases) {
        list->ScrollTo(c.to);
        EXPECT_EQ(list->FirstLine(), c.first) << c.to;
    }
    list->height = 10000; // everything fits: nothing to scroll
    list->ScrollTo(5);
    EXPECT_EQ(list->FirstLine(), 0);
    list->height = 0; // no room at all: still a valid first line
    list->ScrollTo(5);
    list->Arrange();
    EXPECT_GE(list->FirstLine(), 0);
    EXPECT_LE(list->FirstLine(), 11);
}

TEST_F(ScrollListFixture, TheWheelOverTheListScrollsItALineAStep) {
    Buttons(12);
    const struct {
        Vec2 pointer;
        int steps;
        bool flipped;
        int first;
    } cases[] = {
        {{50, 100}, -1, false, 1}, // toward the player: further down the list
        {{50, 100}, -3, false, 4},
        {{50, 100}, 1, true, 5},                                // a flipped wheel
        {{50, 100}, 2, false, 3},                               // away: back up
        {{900, 100}, -2, false, 3},                             // beside the page: not the list's
        {{50, 100}, std::numeric_limits<int>::min(), false, 7}, // forged: to the end, no overflow
        {{50, 100}, std::numeric_limits<int>::max(), true, 7},
        {{50, 100}, std::numeric_limits<int>::max(), false, 0},
    };
    for (const auto& c : cases) {
        Mouse(SDL_MOUSEMOTION, static_cast<int>(c.pointer.x), static_cast<int>(c.pointer.y));
        Wheel(c.steps, c.flipped);
        EXPECT_EQ(list->FirstLine(), c.first) << c.steps << " at " << c.pointer.x;
    }
}

TEST_F(ScrollListFixture, AMouseDragScrollsWithoutClickingAndAPressThatStaysClicks) {
    Buttons(12);
    // Pressed on item 0, dragged up two lines: the lines below come into view.
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 145); // on item 2
    Mouse(SDL_MOUSEMOTION, 50, 85);
    EXPECT_EQ(list->FirstLine(), 1);
    Mouse(SDL_MOUSEMOTION, 50, 25);
    EXPECT_EQ(list->FirstLine(), 2);
    Mouse(SDL_MOUSEBUTTONUP, 50, 25);
    EXPECT_EQ(clicks, std::vector<int>(12, 0)) << "a drag clicks nothing";

    // A press that wobbles less than half a line is a click on what it pressed.
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 25); // item 2, now at the top
    Mouse(SDL_MOUSEMOTION, 50, 40);
    Mouse(SDL_MOUSEBUTTONUP, 50, 40);
    EXPECT_EQ(list->FirstLine(), 2);
    EXPECT_EQ(clicks[2], 1);

    // Dragged down past the top: it stops at the first line.
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 25);
    Mouse(SDL_MOUSEMOTION, 50, 700);
    Mouse(SDL_MOUSEBUTTONUP, 50, 700);
    EXPECT_EQ(list->FirstLine(), 0);
    EXPECT_EQ(clicks[2], 1);
}

TEST_F(ScrollListFixture, AFingerDragScrollsWithoutClickingAndATapClicks) {
    Buttons(12);
    Finger(SDL_FINGERDOWN, 50, 265); // item 4
    Finger(SDL_FINGERMOTION, 50, 145);
    EXPECT_EQ(list->FirstLine(), 2);
    Finger(SDL_FINGERUP, 50, 145);
    EXPECT_EQ(clicks, std::vector<int>(12, 0));

    Finger(SDL_FINGERDOWN, 50, 25); // item 2
    Finger(SDL_FINGERUP, 50, 25);
    EXPECT_EQ(clicks[2], 1);
}

TEST_F(ScrollListFixture, AScriptedClickOnALineOutOfViewScrollsToItFirst) {
    Buttons(12);
    EXPECT_EQ(ui.ClickPath("Canvas/Page/Item 10"), "");
    EXPECT_EQ(clicks[10], 1);
    EXPECT_EQ(list->FirstLine(), 6) << "item 10 is the last line in view";
    EXPECT_EQ(ui.ClickPath("Canvas/Page/Item 1"), "");
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(list->FirstLine(), 1);
}

} // namespace
} // namespace engine
