// The care overlay on a real player: the marker follows the rules through the physics world's
// ray casts (a wall hides a nextbot ahead), the options switch it and the FPS counter.

#include <gtest/gtest.h>

#include <string>

#include "content/bots/NextbotTemplate.h"
#include "content/care/CareOverlay.h"
#include "content/player/PlayerTemplate.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"
#include "game/character/Character.h"
#include "game/core/Bootstraper.h"
#include "game/settings/CareOptions.h"

namespace {

// Runs the overlay inside a complete small world: ground, an optional wall, the player and one
// nextbot. A case is built, run for some frames, switched through its options and run again, after
// which the overlay's objects are read for being active and for their text. Options are changed in
// two ways, by writing the shared option state and by sending a message to the overlay by name,
// and both need frames to show.
constexpr float kFrame = 1.0f / 60.0f;

// The side text stays empty for cases that expect no marker, where it is not read.
struct OverlayCase {
    const char* name;
    engine::Vec3 bot;
    bool wall; // a wall 4 m ahead, across the view
    bool shown;
    const char* side = ""; // in the marker's text when shown
};

// A player on open ground with one nextbot, and the overlay added as the player's builder adds it.
struct CareView {
    engine::Engine engine;
    engine::GameObject* player = nullptr;

    // Meant to be called once per CareView, before any frame. The batch is open until the end, so
    // player, overlay and nextbot are all present when it closes.
    void Build(const OverlayCase& c) {
        Vantor::Tessark::Bootstraper::Initialize(engine);
        engine::Engine::BuildBatch batch(engine);
        engine::GameObject& ground = engine.CreateObject("Ground");
        ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        // The box reaches 100 m each way, so nextbots placed 40 m and 80 m off still stand on
        // ground. Its top is at y = 0, half its height above the centre.
        ground.AddComponent<engine::BoxCollider>().SetSize({200.0f, 1.0f, 200.0f});
        if (c.wall) {
            engine::GameObject& wall = engine.CreateObject("Wall");
            // Centred at 2 m with a height of 4 m, the wall stands on the ground, between the
            // player at 0 and the nextbot at 10 m ahead.
            wall.GetTransform().SetPosition({0.0f, 2.0f, 4.0f});
            wall.AddComponent<engine::BoxCollider>().SetSize({20.0f, 4.0f, 0.3f});
        }
        player = &engine.Instantiate(content::PlayerTemplate(), {0.0f, 0.05f, 0.0f}, engine::math::kIdentity);
        content::AddCareOverlay(*player, *player->GetComponent<Vantor::Tessark::Character>());
        engine.Instantiate(content::NextbotTemplate(), c.bot, engine::math::kIdentity);
    }
    // The path starts below the player, because the overlay is attached there. Gives null when
    // nothing is found, so callers assert before using the result.
    engine::GameObject* Find(const std::string& path) {
        engine::Transform* found = player->GetTransform().Find(path);
        return found ? &found->GetGameObject() : nullptr;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kFrame);
        }
    }
};

TEST(CareOverlay, MarkerShowsTheNearNextbotOutOfSightOnly) {
    const OverlayCase cases[] = {
        {"behind", {0.0f, 0.0f, -10.0f}, false, true, "Behind"},
        {"in plain sight", {0.0f, 0.0f, 10.0f}, false, false},
        {"ahead behind a wall", {0.0f, 0.0f, 10.0f}, true, true, "Ahead"},
        {"behind but too far", {0.0f, 0.0f, -40.0f}, false, false},
    };
    for (const OverlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world per case keeps options and nextbots from one case out of the next.
        CareView view;
        engine::Engine& engine = view.engine;
        view.Build(c);
        view.Frames(20);
        engine::GameObject* marker = view.Find("Care Overlay/Nextbot Marker");
        ASSERT_NE(marker, nullptr);
        EXPECT_FALSE(marker->IsActiveSelf()) << "captions are off by default";
        // Written straight into the state with no message sent, so the overlay has to pick the
        // option up by itself during the frames that follow.
        CareOptionsState::Get(engine).options.captions = true;
        view.Frames(20);
        EXPECT_EQ(marker->IsActiveSelf(), c.shown);
        if (c.shown) {
            const std::string text =
                view.Find("Care Overlay/Nextbot Marker/Distance")->GetComponent<engine::Text>()->text;
            EXPECT_NE(text.find(c.side), std::string::npos) << text;
            // The leading space makes the number match as a whole: "110 m" would not pass.
            EXPECT_NE(text.find(" 10 m"), std::string::npos) << text;
        }
        CareOptionsState::Get(engine).options.captions = false;
    }
}

TEST(CareOverlay, FpsCounterShowsTheFrameRateWhenAskedFor) {
    CareView view;
    engine::Engine& engine = view.engine;
    // At 80 m behind, the nextbot is far beyond the 40 m at which the other test expects no
    // marker.
    view.Build({"none", {0.0f, 0.0f, -80.0f}, false, false});
    view.Frames(5);
    engine::GameObject* fps = view.Find("Care Overlay/FPS");
    ASSERT_NE(fps, nullptr);
    EXPECT_FALSE(fps->IsActiveSelf());
    engine.SendMessage(content::kCareOverlayName, "FpsCounter", "1");
    // Two thirds of a second gives the counter time to gather frames and refresh its text.
    view.Frames(40);
    EXPECT_TRUE(fps->IsActiveSelf());
    // The figure follows from the fixed step of 1/60 s handed to each frame, so it does not depend
    // on how fast the test machine runs.
    EXPECT_EQ(fps->GetComponent<engine::Text>()->text, "FPS 60");
    engine.SendMessage(content::kCareOverlayName, "FpsCounter", "0");
    view.Frames(2);
    EXPECT_FALSE(fps->IsActiveSelf());
}

} // namespace
