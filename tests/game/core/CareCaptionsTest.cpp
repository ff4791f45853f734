// The captions' rules: which nextbot gets a marker, where it points, and when "Reload done" shows.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/care/Captions.h"

namespace {

using engine::Vec3;

// Tests the caption rules as plain logic, with no engine or physics. The marker picker receives a
// view, a count and two callbacks, one for a nextbot's position and one for whether something
// blocks the sight line, so the tests can fake walls and count the rays asked for. The reload
// caption keeps state between updates and is fed one step per frame.
struct Bot {
    Vec3 at;
    bool hidden = false; // a wall between it and the eyes
};

// Bearing and distance keep their zero defaults in rows where no marker is expected, and are not
// compared there.
struct MarkerCase {
    const char* name;
    std::vector<Bot> bots;
    bool shown;
    float bearing = 0.0f; // degrees, when shown
    float distance = 0.0f;
};

// The eyes at the origin look along +Z with the game's usual field of view.
TEST(CareCaptions, MarkerGoesToTheNearestCloseNextbotOutOfSight) {
    // Bearing is the angle from straight ahead, positive to the right. For the hidden nextbot at x
    // = 1, z = 6 it is atan(1/6) = 9.46 degrees, and the distance is the root of 37, or 6.08. That
    // one wins over the nextbot 15 m behind because it is nearer.
    const MarkerCase cases[] = {
        {"in plain sight: none", {{{0, 0, 10}}}, false},
        {"behind: points back", {{{0, 0, -10}}}, true, 180.0f, 10.0f},
        {"to the right, out of the picture", {{{8, 0, 0}}}, true, 90.0f, 8.0f},
        {"behind but too far: none", {{{0, 0, -30}}}, false},
        {"ahead behind a wall", {{{0, 0, 12}, true}}, true, 0.0f, 12.0f},
        {"a visible one does not hide one behind", {{{0, 0, 5}}, {{0, 0, -20}}}, true, 180.0f, 20.0f},
        {"the nearer of two behind", {{{-3, 0, -15}}, {{0, 0, -8}}}, true, 180.0f, 8.0f},
        {"a hidden one nearer than one behind", {{{0, 0, -15}}, {{1, 0, 6}, true}}, true, 9.46f, 6.08f},
        {"none at all", {}, false},
    };
    care::View view;
    view.verticalFov = 60.0f;
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.name);
        int rays = 0;
        const care::NextbotMarker marker = care::PickNextbotMarker(
            view, c.bots.size(), [&](size_t i) { return c.bots[i].at; },
            [&](size_t i) {
                // Each sight question counts as one ray, which is checked against the limit below.
                ++rays;
                return c.bots[i].hidden;
            });
        EXPECT_EQ(marker.shown, c.shown);
        EXPECT_LE(rays, care::kMaxSightRays);
        if (c.shown && marker.shown) {
            // Size and side are checked apart: with 90 expected, a result of -90 passes this line
            // and fails the next.
            EXPECT_NEAR(std::abs(marker.bearing), std::abs(c.bearing), 0.1f);
            EXPECT_GE(marker.bearing * c.bearing, 0.0f) << "the side";
            EXPECT_NEAR(marker.distance, c.distance, 0.01f);
        }
    }
}

// Turns the eyes away from +Z, so bearings must be relative to the view. The nextbot lies along
// world +Z and the eyes are turned 90 degrees to the right of that, which gives 0 - 90 = -90.
TEST(CareCaptions, MarkerFollowsTheWayTheEyesFace) {
    care::View view;
    view.position = {5, 1.6f, 5};
    view.rotation = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)); // now facing +X
    const Vec3 bot{5, 1.2f, 15};                                        // 10 m along +Z: on his left
    EXPECT_FALSE(care::InViewCone(view, bot));
    const care::NextbotMarker marker = care::PickNextbotMarker(
        view, 1, [&](size_t) { return bot; }, [](size_t) { return false; });
    ASSERT_TRUE(marker.shown);
    EXPECT_NEAR(marker.bearing, -90.0f, 0.5f);
    // A point straight ahead after the turn has to be inside, which rules out a cone that rejects
    // everything.
    EXPECT_TRUE(care::InViewCone(view, {15, 1.6f, 5}));
}

// A crowd in plain view costs a bounded number of rays and shows nothing.
TEST(CareCaptions, ACrowdInViewCastsFewRays) {
    std::vector<Vec3> crowd;
    // Depth runs from 3 m to 22.6 m while the sideways offset stays within 0.6 m, so the whole
    // crowd is close to the line of sight.
    for (int i = 0; i < 50; ++i) {
        crowd.push_back({0.1f * static_cast<float>(i % 7), 0, 3.0f + 0.4f * static_cast<float>(i)});
    }
    int rays = 0;
    const care::NextbotMarker marker = care::PickNextbotMarker(
        care::View{}, crowd.size(), [&](size_t i) { return crowd[i]; },
        [&](size_t) {
            ++rays;
            return false;
        });
    EXPECT_FALSE(marker.shown);
    // Equality shows that the picker spends its whole ray budget and then stops. The nextbots left
    // unchecked are treated as seen, or one of them would have raised the marker.
    EXPECT_EQ(rays, care::kMaxSightRays);
}

// What the caption is told in one frame; the weapon number lets it notice a change of weapon.
struct Step {
    bool reloading;
    int rounds;
    uint64_t weapon;
};

TEST(CareCaptions, ReloadDoneShowsOncePerFinishedReload) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int announced;
    };
    // An announcement needs reloading to go from true to false with the same weapon and more
    // rounds than before. Going from 3 to 12 on weapon 1 counts; 3 to 30 does not when the weapon
    // became 2, and neither does 3 to 3.
    const Case cases[] = {
        {"a reload that fills the magazine",
         {{false, 3, 1}, {true, 3, 1}, {true, 3, 1}, {false, 12, 1}, {false, 12, 1}},
         1},
        {"two reloads", {{true, 3, 1}, {false, 12, 1}, {true, 11, 1}, {false, 12, 1}}, 2},
        {"broken off by a weapon change", {{true, 3, 1}, {false, 30, 2}}, 0},
        {"broken off with nothing loaded", {{true, 3, 1}, {false, 3, 1}}, 0},
        {"never reloading", {{false, 3, 1}, {false, 12, 1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh caption per row, since its count adds up over its lifetime.
        care::ReloadCaption caption;
        for (const Step& step : c.steps) {
            caption.Update(step.reloading, step.rounds, step.weapon, 1.0f / 60.0f);
        }
        EXPECT_EQ(caption.Count(), c.announced);
        EXPECT_EQ(caption.Shown(), c.announced > 0) << "shown right after the last reload ends";
    }
}

TEST(CareCaptions, ReloadDoneGoesAwayAfterItsTime) {
    care::ReloadCaption caption;
    // Both setup updates pass zero seconds, so none of the display time is used up before the loop
    // starts counting.
    caption.Update(true, 0, 1, 0.0f);
    caption.Update(false, 7, 1, 0.0f);
    ASSERT_TRUE(caption.Shown());
    int frames = 0;
    while (caption.Shown() && frames < 1000) {
        caption.Update(false, 7, 1, 1.0f / 60.0f);
        ++frames;
    }
    // One frame of tolerance covers rounding in the repeated subtraction or addition of 1/60.
    EXPECT_NEAR(frames, static_cast<int>(care::kReloadCaptionSeconds * 60.0f), 1);
    EXPECT_EQ(caption.Count(), 1) << "once per reload";
}

} // namespace
