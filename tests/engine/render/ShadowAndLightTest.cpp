// The sun's cascades and the local lights as the render system builds them into a frame.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

struct LightFixture : ::testing::Test {
    Engine engine;
    RenderSystem& render = RenderSystem::Get(engine);
    std::shared_ptr<Mesh> box = Mesh::Box();
    std::shared_ptr<Material> grey = Material::Make(Vec4(0.5f));
    Camera* camera = nullptr;
    DirectionalLight* sun = nullptr;

    void SetUp() override {
        GameObject& eye = engine.CreateObject("Camera");
        eye.GetTransform().SetPosition({0.0f, 1.7f, 0.0f});
        camera = &eye.AddComponent<Camera>();
        GameObject& light = engine.CreateObject("Sun");
        // Down and towards +Z: 45 degrees up, shining the way the camera looks.
        light.GetTransform().SetRotation(math::LookRotation(glm::normalize(Vec3(0.0f, -1.0f, 1.0f))));
        sun = &light.AddComponent<DirectionalLight>();
        render.SetQualityLevel(2);
    }
    MeshRenderer& AddBox(Vec3 position, std::shared_ptr<Material> material) {
        GameObject& object = engine.CreateObject("Box");
        object.GetTransform().SetPosition(position);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = box;
        renderer.material = std::move(material);
        return renderer;
    }
    PointLight& AddLight(Vec3 position, float range) {
        GameObject& object = engine.CreateObject("Lamp");
        object.GetTransform().SetPosition(position);
        auto& light = object.AddComponent<PointLight>();
        light.range = range;
        return light;
    }
    // Instances the shadow cascades draw, over every cascade.
    static size_t CasterInstances(const RenderFrame& frame) {
        size_t count = 0;
        for (const ShadowCascade& cascade : frame.shadowCascades) {
            for (size_t b = cascade.firstBatch; b < cascade.firstBatch + cascade.batchCount; ++b) {
                count += frame.batches[b].instanceCount;
            }
        }
        return count;
    }
    // Where `world` falls on the first cascade's map, in texels.
    static Vec2 Texel(const RenderFrame& frame, Vec3 world) {
        const Vec4 clip = frame.shadowCascades.front().viewProjection * Vec4(world, 1.0f);
        return (Vec2(clip) * 0.5f + 0.5f) * static_cast<float>(frame.shadowMapSize);
    }
};

TEST_F(LightFixture, CascadesFollowTheQualityLevelAndTheSun) {
    const struct {
        const char* what;
        int level;
        bool sunCasts;
        bool sunOn;
        size_t cascades;
    } cases[] = {
        {"quality 0 has no shadows", 0, true, true, 0}, {"the phone's default has one", 2, true, true, 1},
        {"quality 3 has two", 3, true, true, 2},        {"the top level has three", 5, true, true, 3},
        {"a sun that casts none", 5, false, true, 0},   {"no sun", 5, true, false, 0},
    };
    for (const auto& c : cases) {
        render.SetQualityLevel(c.level);
        sun->castShadows = c.sunCasts;
        sun->SetEnabled(c.sunOn);
        const RenderFrame& frame = render.BuildFrame();
        EXPECT_EQ(frame.shadowCascades.size(), c.cascades) << c.what;
        if (c.cascades > 0) {
            EXPECT_EQ(frame.shadowMapSize, kQualityLevels[static_cast<size_t>(c.level)].shadowMapSize)
                << c.what;
            // Nearest first, each reaching farther, the last to the level's shadow distance.
            for (size_t i = 1; i < frame.shadowCascades.size(); ++i) {
                EXPECT_GT(frame.shadowCascades[i].farDistance, frame.shadowCascades[i - 1].farDistance)
                    << c.what;
            }
            EXPECT_FLOAT_EQ(frame.shadowCascades.back().farDistance,
                            kQualityLevels[static_cast<size_t>(c.level)].shadowDistance)
                << c.what;
        }
        if (frame.shadowCascades.empty()) {
            EXPECT_EQ(frame.stats.shadowDrawCalls, 0u) << c.what;
        }
    }
}

// Shadows that swim as the player walks or turns are the fault texel snapping prevents: a point
// of the world stays on the same spot of its texel, and turning keeps the texel's size.
TEST_F(LightFixture, CascadesMoveByWholeTexelsAndKeepTheirSizeAsTheViewTurns) {
    AddBox({0.0f, 0.5f, 6.0f}, grey);
    const Vec3 mark(1.3f, 0.0f, 5.7f);
    const RenderFrame& first = render.BuildFrame();
    ASSERT_EQ(first.shadowCascades.size(), 1u);
    const Vec2 start = Texel(first, mark);
    const float texel = first.shadowCascades.front().texelMetres;
    Transform& eye = camera->GetTransform();
    for (const Vec3 step : {Vec3(0.013f, 0.0f, 0.0f), Vec3(0.21f, 0.0f, 0.37f), Vec3(-3.1f, 0.4f, 0.05f)}) {
        eye.SetPosition(eye.GetPosition() + step);
        for (const float heading : {0.0f, 33.0f, 190.0f}) {
            eye.SetEulerAngles({10.0f, heading, 0.0f});
            const RenderFrame& frame = render.BuildFrame();
            const Vec2 now = Texel(frame, mark);
            const Vec2 moved = now - start;
            EXPECT_NEAR(moved.x, std::round(moved.x), 2e-3f) << "heading " << heading;
            EXPECT_NEAR(moved.y, std::round(moved.y), 2e-3f) << "heading " << heading;
            EXPECT_FLOAT_EQ(frame.shadowCascades.front().texelMetres, texel) << "heading " << heading;
        }
    }
}

TEST_F(LightFixture, CastersAreCulledPerCascadeAndBatchedByMeshAlone) {
    // Three looks of one mesh in view: one caster call. Glass casts nothing.
    auto red = Material::Make(Vec4(1, 0, 0, 1));
    auto picture = Material::Make(Vec4(1.0f));
    picture->texture = Texture::Solid(0, 255, 0);
    auto glass = Material::Make(Vec4(1, 1, 1, 0.3f));
    glass->alpha = Material::Alpha::Blend;
    AddBox({0.0f, 0.5f, 5.0f}, grey);
    AddBox({1.0f, 0.5f, 6.0f}, red);
    AddBox({-1.0f, 0.5f, 7.0f}, picture);
    AddBox({0.0f, 0.5f, 8.0f}, glass);
    // Behind the camera and up sunward: out of view, but its shadow falls into it.
    AddBox({0.0f, 4.0f, -3.0f}, grey);
    // Far behind, well past what the cascade covers: culled from the shadow pass.
    AddBox({0.0f, 0.5f, -150.0f}, grey);
    const RenderFrame& frame = render.BuildFrame();
    ASSERT_EQ(frame.shadowCascades.size(), 1u);
    EXPECT_EQ(frame.shadowCascades.front().batchCount, 1u);
    EXPECT_EQ(CasterInstances(frame), 4u);
    EXPECT_EQ(frame.stats.shadowDrawCalls, 1u);
    // The shadow batches come first, the camera's after them.
    ASSERT_EQ(frame.passes.size(), 1u);
    EXPECT_EQ(frame.passes.front().firstBatch, 1u);
}

TEST_F(LightFixture, AnUprightPictureTurnsItsFaceToTheSunForItsShadow) {
    auto face = Material::Make(Vec4(1.0f), false);
    face->texture = Texture::Solid(255, 0, 0);
    face->alpha = Material::Alpha::Test;
    // The sun comes from the side of the view here, so a picture facing the camera would cast
    // only a sliver.
    sun->GetTransform().SetRotation(math::LookRotation(glm::normalize(Vec3(1.0f, -1.0f, 0.0f))));
    GameObject& bot = engine.CreateObject("Bot");
    bot.GetTransform().SetPosition({0.0f, 0.0f, 6.0f});
    auto& sprite = bot.AddComponent<SpriteRenderer>();
    sprite.material = face;
    sprite.size = Vec2(2.0f);
    sprite.pivot = Vec2(0.5f, 0.0f);
    GameObject& badge = engine.CreateObject("Badge");
    badge.GetTransform().SetPosition({1.0f, 0.0f, 6.0f});
    auto& small = badge.AddComponent<SpriteRenderer>();
    small.material = face;
    small.size = Vec2(0.5f);

    const RenderFrame& frame = render.BuildFrame();
    ASSERT_EQ(frame.shadowCascades.size(), 1u);
    // The badge (under a metre) casts nothing; the bot one cut-out instance.
    ASSERT_EQ(CasterInstances(frame), 1u);
    const DrawBatch& caster = frame.batches[frame.shadowCascades.front().firstBatch];
    EXPECT_EQ(caster.material, face.get());
    const Mat4& model = frame.instances[caster.firstInstance].model;
    // The quad's face (its Z axis) lies along the sun's way across the ground.
    const Vec3 normal = glm::normalize(Vec3(model[2]));
    EXPECT_NEAR(std::abs(normal.x), 1.0f, 1e-4f);
    EXPECT_NEAR(normal.y, 0.0f, 1e-4f);
}

TEST_F(LightFixture, EachObjectGetsTheNearestLightsThatReachIt) {
    auto unlit = Material::Make(Vec4(1.0f), false);
    MeshRenderer& lit = AddBox({0.0f, 0.5f, 5.0f}, grey);
    AddBox({0.3f, 0.5f, 5.0f}, unlit);
    // Six lamps round the lit box, nearer the camera first; one more out of its reach.
    for (int i = 0; i < 6; ++i) {
        AddLight({0.0f, 2.0f, 4.0f + 0.5f * static_cast<float>(i)}, 4.0f);
    }
    AddLight({30.0f, 2.0f, 5.0f}, 3.0f);
    PointLight& broken = AddLight({0.0f, 2.0f, 5.0f}, 4.0f);
    broken.intensity = std::numeric_limits<float>::quiet_NaN();

    const struct {
        int level;
        int lights;
    } cases[] = {{0, 0}, {1, 2}, {2, 4}, {5, 4}};
    for (const auto& c : cases) {
        render.SetQualityLevel(c.level);
        const RenderFrame& frame = render.BuildFrame();
        EXPECT_LE(frame.lights.size(), RenderFrame::kMaxLights);
        const DrawInstance* litInstance = nullptr;
        const DrawInstance* unlitInstance = nullptr;
        for (const DrawBatch& batch : frame.batches) {
            if (batch.material == grey.get() &&
                frame.passes.front().firstBatch <= static_cast<size_t>(&batch - frame.batches.data())) {
                litInstance = &frame.instances[batch.firstInstance];
            }
            if (batch.material == unlit.get()) {
                unlitInstance = &frame.instances[batch.firstInstance];
            }
        }
        ASSERT_NE(litInstance, nullptr);
        ASSERT_NE(unlitInstance, nullptr);
        int used = 0;
        for (int slot = 0; slot < 4; ++slot) {
            const float index = litInstance->lights[slot];
            if (index < 0.0f) {
                break;
            }
            ++used;
            const FrameLight& light = frame.lights[static_cast<size_t>(index)];
            EXPECT_TRUE(std::isfinite(light.color.r)) << "level " << c.level;
            EXPECT_LT(light.position.x, 1.0f) << "the far lamp does not reach the box";
        }
        EXPECT_EQ(used, c.lights) << "level " << c.level;
        // The nearest to the camera come first.
        if (used > 1) {
            EXPECT_LT(frame.lights[static_cast<size_t>(litInstance->lights[0])].position.z,
                      frame.lights[static_cast<size_t>(litInstance->lights[1])].position.z);
        }
        EXPECT_EQ(unlitInstance->lights, Vec4(-1.0f)) << "unlit surfaces take no light";
    }
    (void)lit;
}

TEST_F(LightFixture, ExposureOutsideReasonIsHeldBack) {
    const struct {
        float given;
        float used;
    } cases[] = {{1.0f, 1.0f},
                 {2.5f, 2.5f},
                 {-3.0f, 0.01f},
                 {1e9f, 100.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 1.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& c : cases) {
        render.exposure = c.given;
        EXPECT_FLOAT_EQ(render.BuildFrame().exposure, c.used) << c.given;
    }
}

} // namespace
} // namespace engine
