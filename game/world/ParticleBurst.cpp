/*
 * Simulates groups of particles on the CPU and mirrors them into one sprite renderer. Adding a
 * group appends a hidden square and a particle at the same index; the first frame then gives each
 * particle its position, velocity, life and colour. Later steps move them and copy the results to
 * the squares until none is live, when the object is destroyed. Groups have to be added before the
 * first frame, as the random throw happens only there.
 */
#include "game/world/ParticleBurst.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteSetRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"

namespace content {

namespace {

using engine::Vec3;
using engine::Vec4;

// White texels whose alpha falls from the middle to zero at the inscribed circle along a
// smoothstep curve: halfway out `a` is 0.5, which stores 127.
std::shared_ptr<engine::Texture> SoftDot() {
    constexpr int kSize = 32;
    std::vector<uint8_t> pixels(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The half texel samples pixel centres, so x runs from -0.96875 to 0.96875 and the
            // blob is symmetric.
            const float dx = (x + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            pixels[static_cast<size_t>((y * kSize + x) * 4 + 3)] =
                static_cast<uint8_t>(a * a * (3.0f - 2.0f * a) * 255.0f);
        }
    }
    return engine::Texture::FromPixels(kSize, kSize, std::move(pixels), "particle soft");
}

// Both looks' pictures in one texture, so every particle of a kind (glowing or not) draws in
// one call whatever its look: the soft blob first, then plain white for the chips.
const engine::TextureAtlas* ParticleAtlas() {
    // Packed at the first call and kept for the rest of the run. The order of this list fixes the
    // rect indices that ParticleMaterial asks for.
    static const std::shared_ptr<engine::TextureAtlas> atlas = engine::TextureAtlas::Pack(
        {SoftDot(), engine::Texture::FromPixels(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255), "particle chip")},
        "particles");
    return atlas.get();
}

// Turns a hue in 0..1 into a fully saturated colour: 0 gives (1, 0, 0) and 1/3 gives (0, 1, 0).
Vec3 Hue(float h) {
    const Vec3 k = glm::abs(glm::fract(Vec3(h) + Vec3(0.0f, 2.0f / 3.0f, 1.0f / 3.0f)) * 6.0f - 3.0f) - 1.0f;
    return glm::clamp(k, 0.0f, 1.0f);
}

} // namespace

// Returns the same pointer for the same pair on every call, which is what lets Add recognise a
// look it already has. A change to a returned material shows in every burst using it.
std::shared_ptr<engine::Material> ParticleMaterial(BurstSettings::Look look, bool glow) {
    static std::array<std::shared_ptr<engine::Material>, 4> materials;
    auto& material =
        materials[static_cast<size_t>(look == BurstSettings::Look::Soft ? 0 : 2) + (glow ? 1 : 0)];
    if (!material) {
        material = engine::Material::Make(Vec4(1.0f), false);
        if (const engine::TextureAtlas* atlas = ParticleAtlas()) {
            material->texture = atlas->GetTexture();
            material->atlasRect = atlas->Rect(look == BurstSettings::Look::Soft ? 0 : 1);
        }
        // Everything fades, so everything blends; chips keep hard edges from their solid texture.
        material->alpha = engine::Material::Alpha::Blend;
        material->fog = !glow;
    }
    return material;
}

void ParticleBurst::Add(const BurstSettings& settings) {
    engine::SpriteSetRenderer* squares = squares_.Get();
    if (!squares) {
        squares = &GetGameObject().AddComponent<engine::SpriteSetRenderer>();
        squares_ = squares;
    }
    // Groups of one look share its entry.
    const auto material = ParticleMaterial(settings.look, settings.glow);
    auto& looks = squares->looks;
    // When nothing is found this is the list's size, which is exactly the index the push below
    // gives the new material.
    const auto look = static_cast<uint32_t>(std::find(looks.begin(), looks.end(), material) - looks.begin());
    if (look == looks.size()) {
        looks.push_back(material);
    }
    // Taken before the pushes, so the group covers `first` up to `first + count` in both arrays.
    const size_t first = particles_.size();
    const auto count = static_cast<size_t>(std::max(settings.count, 0));
    particles_.reserve(first + count);
    squares->squares.reserve(first + count);
    for (size_t i = 0; i < count; ++i) {
        // Hidden (size 0) until thrown.
        squares->squares.push_back({Vec3(0.0f), 0.0f, Vec4(0.0f), look});
        // The life of 1 only holds the place until OnFirstFrame draws the real one.
        particles_.push_back({Vec3(0.0f), Vec3(0.0f), Vec4(1.0f), 0.0f, 1.0f, settings.delay,
                              settings.sizeStart, settings.sizeEnd, settings.gravity, settings.drag});
    }
    if (count == 0) {
        return;
    }
    groups_.push_back({settings, first, count});
    // An upper bound from the longest possible life: a delay of 0.5 with the default lifeMax gives
    // 1.3 s.
    duration_ = std::max(duration_, settings.delay + settings.lifeMax);
}

void ParticleBurst::OnFirstFrame() {
    // Throw directions are drawn now, when the effect's pose is final.
    const engine::Quat rotation = GetTransform().GetRotation();
    const Vec3 origin = GetTransform().GetPosition();
    for (const Group& group : groups_) {
        const BurstSettings& s = group.settings;
        // A cone of 45 degrees draws z from about 0.71 to 1, and 180 draws it from -1 to 1, the
        // whole sphere.
        const float cosCone = std::cos(glm::radians(std::clamp(s.cone, 0.0f, 180.0f)));
        for (size_t i = group.first; i < group.first + group.count; ++i) {
            Particle& p = particles_[i];
            // Uniform over the spherical cap around +Z.
            const float z = engine::Random::Range(cosCone, 1.0f);
            const float angle = engine::Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
            const float ring = std::sqrt(std::max(1.0f - z * z, 0.0f));
            const Vec3 direction = rotation * Vec3(ring * std::cos(angle), ring * std::sin(angle), z);
            p.position = origin;
            // `up` is added after the rotation, so it points along the world's Y however the
            // effect is turned.
            p.velocity = direction * engine::Random::Range(s.speedMin, s.speedMax) + Vec3(0.0f, s.up, 0.0f);
            p.life = engine::Random::Range(s.lifeMin, s.lifeMax);
            if (s.rainbow) {
                // Lifts the darkest channels to 0.2, so pure red becomes (1, 0.2, 0.2).
                p.colour = Vec4(Hue(engine::Random::Value()) * 0.8f + 0.2f, 1.0f);
            } else {
                // One mix serves all four channels, so the colour lies on the line between the
                // two, alpha included.
                const float mix = engine::Random::Value();
                p.colour = s.colourA + (s.colourB - s.colourA) * mix;
            }
        }
    }
    live_ = static_cast<int>(particles_.size());
}

void ParticleBurst::OnFrame() {
    if (finished_) {
        return;
    }
    // Without its squares (their renderer destroyed) the burst still runs out and goes.
    engine::SpriteSetRenderer* squares = squares_.Get();
    // Squares pair with particles by index alone, so a differing count means they can't be
    // written.
    if (squares && squares->squares.size() != particles_.size()) {
        squares = nullptr;
    }
    const float dt = GetTime().DeltaTime();
    int live = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        // Waiting particles count as live, or the burst would end before a delayed group appeared.
        // Ageing starts the frame after the delay runs out.
        if (p.delay > 0.0f) {
            p.delay -= dt;
            ++live;
            continue;
        }
        // Also skips a life of zero, which keeps it out of the division below.
        if (p.age >= p.life) {
            continue;
        }
        p.age += dt;
        const float t = std::min(p.age / p.life, 1.0f);
        p.velocity.y -= p.gravity * dt;
        // Exponential decay slows by the same factor at any frame rate: a drag of 2 over half a
        // second leaves about 37 %, in one step or many.
        p.velocity *= std::exp(-p.drag * dt);
        p.position += p.velocity * dt;
        if (squares) {
            engine::SpriteSetRenderer::Square& square = squares->squares[i];
            square.position = p.position;
            const float size = p.sizeStart + (p.sizeEnd - p.sizeStart) * t;
            square.size = t < 1.0f ? size : 0.0f;
            // Full strength for the first third, then fading out.
            const float fade = t < 1.0f / 3.0f ? 1.0f : 1.0f - (t - 1.0f / 3.0f) * 1.5f;
            // At two thirds of its life a particle has half its alpha left.
            square.color = Vec4(Vec3(p.colour), p.colour.a * std::clamp(fade, 0.0f, 1.0f));
        }
        live += t < 1.0f ? 1 : 0;
    }
    live_ = live;
    // A burst without particles ends here on its first frame. The flag stops further frames from
    // asking for the removal again.
    if (live == 0) {
        finished_ = true;
        GetEngine().Destroy(&GetGameObject());
    }
}

} // namespace content
