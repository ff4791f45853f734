#pragma once

// A one-off burst of little camera-facing quads (sparks, chips, droplets, dust, smoke) thrown
// out of its object along +Z, pulled by gravity, slowed by drag, growing or shrinking and fading
// out; the object removes itself when the last particle is gone. The particles are squares of
// one SpriteSetRenderer on the burst's own object (not objects of their own), made with the
// burst, so a running burst only moves them (nothing is allocated per frame).

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace engine {
class SpriteSetRenderer;
struct Material;
} // namespace engine

namespace content {

struct BurstSettings {
    enum class Look { Soft, Chip }; // a soft round blob (blended) or a small square (hard edged)

    int count = 10;
    Look look = Look::Soft;
    bool glow = false;     // unlit and bright (sparks, fire); otherwise shaded like the world
    float speedMin = 1.0f; // m/s
    float speedMax = 3.0f;
    float cone = 45.0f;    // degrees off +Z; 180 throws all round
    float up = 0.0f;       // m/s added straight up (smoke rises, splashes lift)
    float gravity = 9.81f; // m/s² down; negative floats up
    float drag = 0.0f;     // 1/s
    float lifeMin = 0.4f;  // seconds
    float lifeMax = 0.8f;
    float sizeStart = 0.05f; // metres across
    float sizeEnd = 0.05f;
    engine::Vec4 colourA{1.0f}; // each particle takes a random mix of the two
    engine::Vec4 colourB{1.0f};
    bool rainbow = false; // bright random hues instead (confetti)
    float delay = 0.0f;   // seconds before this group appears
};

class ParticleBurst : public engine::Component {
public:
    // Adds a group of particles (drawn by this object's SpriteSetRenderer, added with the first
    // group). Call while building.
    void Add(const BurstSettings& settings);
    // Seconds until the last particle is gone.
    float Duration() const { return duration_; }
    int LiveCount() const { return live_; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    struct Particle {
        engine::Vec3 position;
        engine::Vec3 velocity;
        engine::Vec4 colour;
        float age;
        float life;
        float delay;
        float sizeStart;
        float sizeEnd;
        float gravity;
        float drag;
    };
    struct Group {
        BurstSettings settings;
        size_t first;
        size_t count;
    };
    engine::Ref<engine::SpriteSetRenderer> squares_; // its square i is particle i
    std::vector<Particle> particles_;
    std::vector<Group> groups_;
    float duration_ = 0.0f;
    int live_ = 0;
    bool finished_ = false;
};

// Shared materials of the two looks, glowing or lit.
std::shared_ptr<engine::Material> ParticleMaterial(BurstSettings::Look look, bool glow);

} // namespace content
