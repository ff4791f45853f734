#pragma once

// What the captions tell a player who cannot hear: where the nearest nextbot is when it is close
// but out of sight, and that a reload has finished. Plain rules over positions and states, so the
// overlay that draws them (content/care) and the tests share them.

#include <cstddef>
#include <cstdint>

#include "engine/core/MathTypes.h"

namespace care {

// A nextbot farther than this (metres, from the player's eyes) is not worth a marker.
inline constexpr float kCaptionRange = 25.0f;
// "Reload done" stays up this long, seconds of real time.
inline constexpr float kReloadCaptionSeconds = 1.5f;

// The eyes the captions are for: the world camera.
struct View {
    engine::Vec3 position{0.0f};
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float verticalFov = 60.0f; // degrees
    float aspect = 16.0f / 9.0f;
};

// Degrees clockwise from straight ahead, seen from above: 0 ahead, 90 right, ±180 behind.
float Bearing(const View& view, engine::Vec3 point);
// Inside the camera's picture (in front, within both halves of the field of view); says nothing
// of walls in between.
bool InViewCone(const View& view, engine::Vec3 point);

struct NextbotMarker {
    bool shown = false;
    float bearing = 0.0f;  // degrees, as Bearing
    float distance = 0.0f; // metres
    size_t index = 0;      // which of the positions given
};

// Rays cast for one marker at most; nextbots in the cone beyond them count as in sight.
inline constexpr int kMaxSightRays = 8;

// The marker for the nearest of `count` nextbots (`position(i)`, at their chest) that is within
// kCaptionRange and out of sight: outside the view cone, or inside it with something in between
// (`occluded(i)`, asked only of those nearer than the nearest outside the cone, nearest first).
// None when every close one is in plain sight or none is close.
template <class Position, class Occluded>
NextbotMarker PickNextbotMarker(const View& view, size_t count, Position position, Occluded occluded) {
    NextbotMarker best;
    float limit = kCaptionRange;
    // Outside the cone needs no ray: the nearest of those first.
    for (size_t i = 0; i < count; ++i) {
        const engine::Vec3 at = position(i);
        const float distance = glm::length(at - view.position);
        if (distance <= limit && !InViewCone(view, at)) {
            best = {true, Bearing(view, at), distance, i};
            limit = distance;
        }
    }
    // Those in the cone that are nearer, nearest first (ties by index), until one is hidden.
    float lastDistance = -1.0f;
    size_t last = 0;
    for (int ray = 0; ray < kMaxSightRays; ++ray) {
        size_t next = count;
        float nextDistance = 0.0f;
        for (size_t i = 0; i < count; ++i) {
            const engine::Vec3 at = position(i);
            const float distance = glm::length(at - view.position);
            const bool after = distance > lastDistance || (distance == lastDistance && i > last);
            const bool before =
                next == count || distance < nextDistance || (distance == nextDistance && i < next);
            if (after && before && distance < limit && InViewCone(view, at)) {
                next = i;
                nextDistance = distance;
            }
        }
        if (next == count) {
            break;
        }
        if (occluded(next)) {
            return {true, Bearing(view, position(next)), nextDistance, next};
        }
        lastDistance = nextDistance;
        last = next;
    }
    return best;
}

// "Reload done": once per reload that ended with more rounds in the magazine than it started
// with (a reload broken off by a weapon change, a melee or a death says nothing).
class ReloadCaption {
public:
    // Once a frame: whether the player reloads, the rounds in the magazine of the weapon in hand
    // and which weapon that is (any key that differs between weapons). `dt` in seconds of real time.
    void Update(bool reloading, int rounds, uint64_t weapon, float dt);
    bool Shown() const { return shownFor_ > 0.0f; }
    int Count() const { return count_; } // reloads announced so far

private:
    bool reloading_ = false;
    int roundsAtStart_ = 0;
    uint64_t weapon_ = 0;
    float shownFor_ = 0.0f;
    int count_ = 0;
};

} // namespace care
