#include "content/bots/AllyMonitor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "content/kit/WeaponModels.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/ai/HumanWalkCycle.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec3;

struct ScreenStyle {
    Vec3 top; // screen gradient, top to bottom
    Vec3 bottom;
    bool happyEyes; // closed "^ ^" eyes instead of round ones
    bool openMouth; // a laughing "D" instead of a smile line
};

constexpr std::array<ScreenStyle, kAllyScreenCount> kStyles{{
    {{0.35f, 0.75f, 1.0f}, {0.1f, 0.4f, 0.85f}, false, false},
    {{0.45f, 0.95f, 0.55f}, {0.1f, 0.6f, 0.3f}, true, true},
    {{1.0f, 0.8f, 0.35f}, {0.95f, 0.5f, 0.15f}, false, true},
    {{0.8f, 0.6f, 1.0f}, {0.45f, 0.3f, 0.85f}, true, false},
}};

float Cover(float distance, float pixel) {
    return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f);
}

Vec3 Over(Vec3 under, Vec3 over, float amount) {
    return under + (over - under) * amount;
}

// Distance to a ring arc of radius `radius` and half thickness `half` around `centre`, only the
// part below the centre (a smile) or above it (a happy closed eye).
float Arc(Vec2 p, Vec2 centre, float radius, float half, bool lower) {
    const Vec2 q = p - centre;
    if (lower ? q.y < radius * 0.2f : q.y > -radius * 0.2f) {
        // Round caps at the arc's ends.
        const float endY = lower ? radius * 0.2f : -radius * 0.2f;
        const float endX = std::sqrt(std::max(radius * radius - endY * endY, 0.0f));
        return std::min(glm::length(q - Vec2(endX, endY)), glm::length(q - Vec2(-endX, endY))) - half;
    }
    return std::abs(glm::length(q) - radius) - half;
}

engine::Mat4 At(Vec3 position, Vec3 scale = Vec3(1.0f), Vec3 eulerDegrees = Vec3(0.0f)) {
    return glm::translate(engine::Mat4(1.0f), position) *
           glm::mat4_cast(engine::Quat(glm::radians(eulerDegrees))) * glm::scale(engine::Mat4(1.0f), scale);
}

constexpr Vec3 kCasing{0.82f, 0.84f, 0.86f}; // light plastic, a friendly office beige-grey
constexpr Vec3 kDark{0.18f, 0.19f, 0.22f};

// Vertex colours are multiplied by the part's material colour: this tint turns the casing's
// colour into `wanted`.
engine::Vec4 OverCasing(Vec3 wanted) {
    return engine::Vec4(wanted / kCasing, 1.0f);
}

// The moulded casing with the ally's thin dark arms hanging from its sides, in white cartoon
// gloves, and a red bow tie under the screen: the shapes are the casing's mesh, so the ally
// draws them in the casing's batch.
std::shared_ptr<engine::Mesh> CasingMesh() {
    static const auto mesh = [] {
        auto made = std::make_shared<engine::Mesh>();
        made->Append(*engine::Mesh::RoundedBox({0.9f, 0.65f, 0.14f}, 0.04f, 3));
        // The back, the dark bezel round the screen and the antenna are one colour each and
        // never move apart from the casing: one mesh with it.
        made->Append(*engine::Mesh::RoundedBox({0.6f, 0.45f, 0.08f}, 0.03f), At({0.0f, 0.0f, -0.1f}),
                     OverCasing(kCasing * 0.9f));
        made->Append(*engine::Mesh::RoundedBox({0.84f, 0.59f, 0.01f}, 0.004f), At({0.0f, 0.0f, 0.068f}),
                     OverCasing(kDark));
        made->Append(
            *engine::Mesh::Lathe({{0.0f, -0.13f}, {0.01f, -0.13f}, {0.007f, 0.13f}, {0.0f, 0.13f}}, 8),
            At({0.2f, 0.45f, -0.02f}), OverCasing(kDark));
        const auto arm =
            engine::Mesh::Lathe({{0.0f, 0.01f}, {0.02f, 0.0f}, {0.018f, -0.3f}, {0.0f, -0.31f}}, 8);
        const auto round = engine::Mesh::Sphere(0.5f, 10, 6);
        for (const float side : {-1.0f, 1.0f}) {
            made->Append(*arm, At({side * 0.44f, -0.12f, 0.0f}, Vec3(1.0f), {0.0f, 0.0f, side * 6.0f}),
                         OverCasing(kDark));
            const Vec3 hand{side * 0.475f, -0.44f, 0.01f};
            const engine::Vec4 white = OverCasing(Vec3(0.97f));
            made->Append(*engine::Mesh::RoundedBox({0.065f, 0.085f, 0.075f}, 0.028f), At(hand), white);
            made->Append(*round, At(hand + Vec3(-side * 0.012f, 0.012f, 0.042f), {0.026f, 0.045f, 0.026f}),
                         white);
            // The glove's cuff.
            made->Append(
                *engine::Mesh::Lathe({{0.0f, 0.0f}, {0.03f, 0.0f}, {0.034f, 0.025f}, {0.0f, 0.025f}}, 10),
                At(hand + Vec3(0.0f, 0.03f, 0.0f)), white);
        }
        const engine::Vec4 red = OverCasing({0.85f, 0.12f, 0.18f});
        for (const float side : {-1.0f, 1.0f}) {
            made->Append(
                *round,
                At({side * 0.04f, -0.302f, 0.085f}, {0.075f, 0.05f, 0.02f}, {0.0f, 0.0f, side * 12.0f}), red);
        }
        made->Append(*round, At({0.0f, -0.3f, 0.09f}, {0.022f, 0.022f, 0.02f}), red * 0.8f);
        return made;
    }();
    return mesh;
}

std::shared_ptr<engine::Mesh> Rounded(Vec3 size, float radius) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->Append(*engine::Mesh::RoundedBox(size, radius));
    return mesh;
}

std::shared_ptr<engine::Mesh> FootMesh();

// A thin dark leg from the hip pivot down, with a knee, and its sneaker: one mesh in the leg's
// colour, the sneaker's own colours over it.
std::shared_ptr<engine::Mesh> ShinMesh() {
    static const auto mesh = [] {
        auto made = std::make_shared<engine::Mesh>();
        made->Append(*engine::Mesh::Lathe({{0.0f, 0.01f},
                                           {0.022f, 0.0f},
                                           {0.022f, -0.36f},
                                           {0.032f, -0.4f},
                                           {0.022f, -0.44f},
                                           {0.02f, -0.8f},
                                           {0.0f, -0.81f}},
                                          10));
        made->Append(*FootMesh(), At({0.0f, -0.8f, 0.05f}), engine::Vec4(kCasing * 0.8f / kDark, 1.0f));
        return made;
    }();
    return mesh;
}

// A sneaker, with a white sole and a toe cap.
std::shared_ptr<engine::Mesh> FootMesh() {
    static const auto mesh = [] {
        const Vec3 foot = kCasing * 0.8f;
        auto made = std::make_shared<engine::Mesh>();
        made->Append(*engine::Mesh::RoundedBox({0.11f, 0.05f, 0.2f}, 0.022f), At({0.0f, 0.005f, -0.01f}));
        made->Append(*engine::Mesh::Sphere(0.5f, 10, 6), At({0.0f, 0.0f, 0.08f}, {0.11f, 0.055f, 0.08f}));
        made->Append(*engine::Mesh::RoundedBox({0.118f, 0.018f, 0.23f}, 0.008f), At({0.0f, -0.022f, 0.0f}),
                     engine::Vec4(Vec3(0.97f) / foot, 1.0f));
        return made;
    }();
    return mesh;
}

} // namespace

std::vector<uint8_t> AllyScreenPixels(int index) {
    const ScreenStyle& style =
        kStyles[static_cast<size_t>(((index % kAllyScreenCount) + kAllyScreenCount) % kAllyScreenCount)];
    constexpr int kW = kAllyScreenWidth;
    constexpr int kH = kAllyScreenHeight;
    // Units: the screen's height spans -1..1, +y down.
    const float pixel = 2.0f / static_cast<float>(kH);
    std::vector<uint8_t> pixels(static_cast<size_t>(kW * kH * 4));
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const Vec2 p((static_cast<float>(x) + 0.5f - kW * 0.5f) * pixel,
                         (static_cast<float>(y) + 0.5f) * pixel - 1.0f);
            const float t = (p.y + 1.0f) * 0.5f;
            Vec3 c = Over(style.top, style.bottom, t);
            // Faint scan lines: it is a screen.
            c *= (y % 3 == 0) ? 0.9f : 1.0f;
            const Vec3 ink{0.08f, 0.1f, 0.2f};
            for (const float side : {-1.0f, 1.0f}) {
                const Vec2 eye{side * 0.48f, -0.2f};
                // Rosy cheeks under the eyes.
                const float cheek = glm::length((p - Vec2(side * 0.8f, 0.25f)) / Vec2(1.4f, 1.0f)) - 0.16f;
                c = Over(c, Vec3(1.0f, 0.5f, 0.6f), Cover(cheek, pixel * 6.0f) * 0.8f);
                if (style.happyEyes) {
                    c = Over(c, ink, Cover(Arc(p, eye + Vec2(0.0f, 0.1f), 0.2f, 0.055f, false), pixel));
                } else {
                    c = Over(c, Vec3(1.0f), Cover(glm::length(p - eye) - 0.26f, pixel));
                    c = Over(c, ink, Cover(glm::length(p - eye - Vec2(0.0f, 0.03f)) - 0.15f, pixel));
                    c = Over(c, Vec3(1.0f),
                             Cover(glm::length(p - eye - Vec2(-0.05f, -0.03f)) - 0.05f, pixel));
                }
            }
            if (style.openMouth) {
                // A laughing mouth: a half disc, flat on top, with a pink tongue.
                const Vec2 q = p - Vec2(0.0f, 0.28f);
                const float mouth = std::max(glm::length(q) - 0.42f, -q.y);
                const float tongue = glm::length(q - Vec2(0.0f, 0.32f)) - 0.2f;
                c = Over(c, ink, Cover(mouth, pixel));
                c = Over(c, Vec3(1.0f, 0.45f, 0.55f), Cover(std::max(tongue, mouth + 0.03f), pixel));
            } else {
                c = Over(c, ink, Cover(Arc(p, Vec2(0.0f, 0.05f), 0.55f, 0.07f, true), pixel));
            }
            uint8_t* px = &pixels[static_cast<size_t>((y * kW + x) * 4)];
            px[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f);
            px[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f);
            px[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f);
            px[3] = 255;
        }
    }
    return pixels;
}

SpriteRef AllyScreenPicture(int index) {
    static std::array<SpriteRef, kAllyScreenCount> pictures;
    const size_t i = static_cast<size_t>(((index % kAllyScreenCount) + kAllyScreenCount) % kAllyScreenCount);
    if (!pictures[i]) {
        pictures[i] = engine::Texture::FromPixels(kAllyScreenWidth, kAllyScreenHeight,
                                                  AllyScreenPixels(static_cast<int>(i)),
                                                  "ally screen " + std::to_string(i));
        if (pictures[i]) {
            pictures[i]->repeat = false;
        }
    }
    return pictures[i];
}

AllyParts BuildAllyLook(engine::GameObject& root, int index) {
    engine::Engine& engine = root.GetEngine();
    AllyParts parts;
    const Vec3 casing = kCasing;
    const Vec3 dark = kDark;
    static const auto back = Rounded({0.6f, 0.45f, 0.08f}, 0.03f);
    static const auto bezel = Rounded({0.84f, 0.59f, 0.01f}, 0.004f);
    static const auto antenna =
        engine::Mesh::Lathe({{0.0f, -0.13f}, {0.01f, -0.13f}, {0.007f, 0.13f}, {0.0f, 0.13f}}, 8);
    static const auto hipBar = Rounded({0.44f, 0.06f, 0.08f}, 0.025f);

    // Monitor: a 0.9 x 0.65 x 0.14 m casing with its bottom 0.84 m above the ground.
    constexpr float kScreenCentre = 1.16f;
    engine::GameObject& monitor = engine.CreateObject("Monitor", &root.GetTransform());
    monitor.GetTransform().SetLocalPosition({0.0f, kScreenCentre, 0.0f});
    AddModelPart(monitor, "Casing", CasingMesh(), Vec3(0.0f), Vec3(1.0f), casing);
    // Drawn by the casing's mesh; kept without a shape of their own so that an ally is made of
    // the objects it always was (and every later object's id, which traces show, stays so).
    AddModelPart(monitor, "Back", nullptr, {0.0f, 0.0f, -0.1f}, Vec3(1.0f), casing * 0.9f);
    AddModelPart(monitor, "Bezel", nullptr, {0.0f, 0.0f, 0.068f}, Vec3(1.0f), dark);
    // The antenna with a green light on top: "on", and friendly.
    AddModelPart(monitor, "Antenna", nullptr, {0.2f, 0.45f, -0.02f}, Vec3(1.0f), dark);
    AddModelPart(monitor, "Light", UnitSphere(), {0.2f, 0.6f, -0.02f}, Vec3(0.07f), {0.3f, 1.0f, 0.4f},
                 Vec3(0.0f), true);

    // The screen: unlit so it glows in shade, facing +Z (the quad faces -Z until turned).
    engine::GameObject& screen = engine.CreateObject("Screen", &monitor.GetTransform());
    screen.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.075f});
    screen.GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    screen.GetTransform().SetLocalScale({0.8f, 0.55f, 1.0f});
    auto& renderer = screen.AddComponent<engine::MeshRenderer>();
    static const auto quad = engine::Mesh::Quad();
    renderer.mesh = quad;
    static std::array<std::shared_ptr<engine::Material>, kAllyScreenCount> materials;
    auto& material =
        materials[static_cast<size_t>(((index % kAllyScreenCount) + kAllyScreenCount) % kAllyScreenCount)];
    if (!material) {
        material = engine::Material::Make(engine::Vec4(1.0f), false);
        material->texture = AllyScreenPicture(index);
    }
    renderer.material = material;
    parts.screen = &screen;

    // A short neck into two thin legs hanging from hip pivots 0.84 m up, with flat feet.
    AddModelPart(root, "Hip Bar", hipBar, {0.0f, 0.82f, 0.0f}, Vec3(1.0f), dark);
    auto leg = [&](const char* name, float side) {
        engine::GameObject& pivot = engine.CreateObject(name, &root.GetTransform());
        pivot.GetTransform().SetLocalPosition({side * 0.19f, 0.82f, 0.0f});
        AddModelPart(pivot, "Shin", ShinMesh(), Vec3(0.0f), Vec3(1.0f), dark);
        AddModelPart(pivot, "Foot", nullptr, {0.0f, -0.8f, 0.05f}, Vec3(1.0f),
                     casing * 0.8f); // the shin's mesh
        return &pivot;
    };
    parts.legLeft = leg("Leg L", -1.0f);
    parts.legRight = leg("Leg R", 1.0f);

    auto& walk = root.AddComponent<HumanWalkCycle>();
    walk.legLeft = engine::Ref<engine::GameObject>(parts.legLeft);
    walk.legRight = engine::Ref<engine::GameObject>(parts.legRight);
    walk.body = engine::Ref<engine::GameObject>(&monitor);
    parts.walk = &walk;
    return parts;
}

} // namespace content
