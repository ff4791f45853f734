#include "content/kit/WeaponModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace content {

namespace {

// Every model's body starts this far behind the weapon object's origin, so the origin sits near
// the grip, where the hand holds it.
constexpr float kBodyRear = -0.12f;

float BodyFront(const WeaponLook& look) {
    return kBodyRear + look.bodySize.z;
}

bool IsLongGun(WeaponFamily family) {
    return LookOf(family).stockLength > 0.01f;
}

// A small RGBA picture drawn from filled rectangles (pixels, rows top to bottom).
struct Canvas {
    int width;
    int height;
    std::vector<uint8_t> pixels;

    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h * 4), 0) {}

    void Fill(float x0, float y0, float x1, float y1, engine::Vec3 rgb) {
        const int ax = std::clamp(static_cast<int>(std::floor(std::min(x0, x1))), 0, width);
        const int bx = std::clamp(static_cast<int>(std::ceil(std::max(x0, x1))), 0, width);
        const int ay = std::clamp(static_cast<int>(std::floor(std::min(y0, y1))), 0, height);
        const int by = std::clamp(static_cast<int>(std::ceil(std::max(y0, y1))), 0, height);
        for (int y = ay; y < by; ++y) {
            for (int x = ax; x < bx; ++x) {
                uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 4)];
                p[0] = static_cast<uint8_t>(std::clamp(rgb.r, 0.0f, 1.0f) * 255.0f);
                p[1] = static_cast<uint8_t>(std::clamp(rgb.g, 0.0f, 1.0f) * 255.0f);
                p[2] = static_cast<uint8_t>(std::clamp(rgb.b, 0.0f, 1.0f) * 255.0f);
                p[3] = 255;
            }
        }
    }

    SpriteRef Make(std::string name) {
        return engine::Texture::FromPixels(width, height, std::move(pixels), name);
    }
};

// Side view (+Z to the right, +Y up) of the model's boxes, fitted into the canvas.
struct SideView {
    Canvas& canvas;
    float zMin;
    float yMax;
    float scale; // pixels per metre

    void Box(engine::Vec3 centre, engine::Vec3 size, engine::Vec3 rgb) {
        const float x0 = (centre.z - size.z * 0.5f - zMin) * scale;
        const float x1 = (centre.z + size.z * 0.5f - zMin) * scale;
        const float y0 = (yMax - (centre.y + size.y * 0.5f)) * scale;
        const float y1 = (yMax - (centre.y - size.y * 0.5f)) * scale;
        canvas.Fill(x0, y0, x1, y1, rgb);
    }
};

WeaponSprites MakeSprites(WeaponFamily family) {
    const WeaponLook& look = LookOf(family);
    const std::string name = FamilyName(family);
    const engine::Vec3 s = look.bodySize;
    WeaponSprites sprites;
    {
        Canvas canvas(64, 24);
        const float zMin = kBodyRear - look.stockLength;
        const float zMax = BodyFront(look) + look.barrelLength;
        // Top: the sights above the body; bottom: the grip, or the magazine where it hangs lower.
        const float yMax = s.y * 0.5f + 0.03f;
        float yMin = -s.y * 0.5f - 0.08f;
        if (look.magazineLength > 0.0f) {
            yMin = std::min(yMin, MagazinePointOf(family).y - look.magazineLength);
        }
        // One scale for both axes, so that the picture keeps the weapon's proportions: a short
        // pistol fits by its height (grip and magazine included) rather than by its length,
        // which stretched its body over the whole picture and cut the grip off.
        const float scale = std::min(62.0f / (zMax - zMin), 20.0f / (yMax - yMin));
        const float marginX = (64.0f - (zMax - zMin) * scale) * 0.5f;
        const float marginY = (24.0f - (yMax - yMin) * scale) * 0.5f;
        SideView view{canvas, zMin - marginX / scale, yMax + marginY / scale, scale};
        if (look.stockLength > 0.01f) {
            view.Box({0.0f, -s.y * 0.1f, kBodyRear - look.stockLength * 0.5f},
                     {0.0f, s.y * 0.9f, look.stockLength}, look.accentColor);
        }
        view.Box({0.0f, 0.0f, kBodyRear + s.z * 0.5f}, s, look.bodyColor);
        view.Box({0.0f, s.y * 0.15f, BodyFront(look) + look.barrelLength * 0.5f},
                 {0.0f, look.barrelRadius * 2.0f, look.barrelLength}, look.accentColor);
        view.Box({0.0f, -s.y * 0.5f - 0.04f, kBodyRear + 0.04f}, {0.0f, 0.08f, 0.035f}, look.accentColor);
        if (look.magazineLength > 0.0f) {
            const engine::Vec3 m = MagazinePointOf(family);
            view.Box({0.0f, m.y - look.magazineLength * 0.5f, m.z}, {0.0f, look.magazineLength, 0.03f},
                     look.accentColor * 1.4f);
        }
        sprites.body = canvas.Make(name + " Body");
    }
    {
        Canvas canvas(24, 12);
        if (look.longSight) {
            canvas.Fill(2, 3, 22, 8, {0.1f, 0.1f, 0.12f});
            canvas.Fill(20, 2, 23, 9, {0.3f, 0.6f, 0.9f});
            canvas.Fill(8, 8, 11, 11, {0.1f, 0.1f, 0.12f});
        } else {
            canvas.Fill(2, 6, 5, 11, {0.1f, 0.1f, 0.1f});
            canvas.Fill(19, 5, 22, 11, {0.1f, 0.1f, 0.1f});
            canvas.Fill(20, 4, 21, 5, {0.9f, 0.8f, 0.2f});
        }
        sprites.scope = canvas.Make(name + " Sight");
    }
    {
        Canvas canvas(16, 8);
        canvas.Fill(0, 2, 12, 6, look.accentColor);
        canvas.Fill(12, 1, 16, 7, look.accentColor * 0.7f);
        sprites.muzzle = canvas.Make(name + " Muzzle");
    }
    {
        Canvas canvas(12, 16);
        const bool tube = look.magazineLength <= 0.0f;
        canvas.Fill(tube ? 1 : 3, tube ? 5 : 0, tube ? 11 : 9, tube ? 11 : 16, look.accentColor * 1.4f);
        sprites.magazine = canvas.Make(name + " Magazine");
    }
    if (!IsLongGun(family)) {
        // A handgun's picture shows its grip and magazine, and its muzzle is a few pixels at its
        // nose: layers laid out for a long gun's proportions would float beside it.
        sprites.muzzle = nullptr;
        sprites.magazine = nullptr;
    }
    return sprites;
}

} // namespace

std::shared_ptr<engine::Mesh> UnitBox() {
    static const auto mesh = engine::Mesh::Box();
    return mesh;
}

std::shared_ptr<engine::Mesh> UnitCylinder() {
    static const auto mesh = engine::Mesh::Cylinder(0.5f, 1.0f, 16);
    return mesh;
}

std::shared_ptr<engine::Mesh> UnitSphere() {
    static const auto mesh = engine::Mesh::Sphere(0.5f, 16, 10);
    return mesh;
}

std::shared_ptr<engine::Material> WeaponMaterial(engine::Vec3 rgb, bool glow) {
    static std::map<std::tuple<float, float, float, bool>, std::shared_ptr<engine::Material>> materials;
    auto& material = materials[{rgb.r, rgb.g, rgb.b, glow}];
    if (!material) {
        material = engine::Material::Make(engine::Vec4(rgb, 1.0f), !glow);
    }
    return material;
}

const WeaponSprites& SpritesOf(WeaponFamily family) {
    static std::array<std::unique_ptr<WeaponSprites>, kWeaponFamilyCount> sprites;
    auto& set = sprites[static_cast<size_t>(family)];
    if (!set) {
        set = std::make_unique<WeaponSprites>(MakeSprites(family));
    }
    return *set;
}

engine::GameObject& AddModelPart(engine::GameObject& parent, const char* name,
                                 std::shared_ptr<engine::Mesh> mesh, engine::Vec3 position, engine::Vec3 size,
                                 engine::Vec3 rgb, engine::Vec3 euler, bool glow) {
    engine::GameObject& part = parent.GetEngine().CreateObject(name, &parent.GetTransform());
    engine::Transform& transform = part.GetTransform();
    transform.SetLocalPosition(position);
    transform.SetLocalEulerAngles(euler);
    transform.SetLocalScale(size);
    auto& renderer = part.AddComponent<engine::MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.material = WeaponMaterial(rgb, glow);
    return part;
}

namespace {

// Transparent but for a faint blue tint, a thin black cross and a dark rim that fades inwards.
std::shared_ptr<engine::Texture> ReticlePicture() {
    constexpr int kSize = 128;
    std::vector<uint8_t> pixels(static_cast<size_t>(kSize * kSize * 4));
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const float radius = std::sqrt(u * u + v * v);
            float alpha = 0.1f;
            engine::Vec3 rgb{0.55f, 0.75f, 1.0f};
            if (std::abs(u) < 0.03f || std::abs(v) < 0.03f) {
                alpha = 0.9f;
                rgb = engine::Vec3(0.0f);
            }
            if (radius > 0.8f) {
                alpha = std::max(alpha, std::min((radius - 0.8f) / 0.15f, 1.0f));
                rgb = engine::Vec3(0.0f);
            }
            uint8_t* p = &pixels[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = static_cast<uint8_t>(rgb.r * 255.0f);
            p[1] = static_cast<uint8_t>(rgb.g * 255.0f);
            p[2] = static_cast<uint8_t>(rgb.b * 255.0f);
            p[3] = static_cast<uint8_t>(alpha * 255.0f);
        }
    }
    return engine::Texture::FromPixels(kSize, kSize, std::move(pixels), "Sight Reticle");
}

engine::Mat4 Placed(engine::Vec3 position, float pitchDegrees, engine::Vec3 scale = engine::Vec3(1.0f)) {
    return glm::translate(engine::Mat4(1.0f), position) *
           glm::rotate(engine::Mat4(1.0f), glm::radians(pitchDegrees), engine::Vec3(1.0f, 0.0f, 0.0f)) *
           glm::scale(engine::Mat4(1.0f), scale);
}

// Metres: the tube's radius and its half length along Z.
constexpr float kTubeRadius = 0.017f;
constexpr float kTubeHalf = 0.095f;

std::shared_ptr<engine::Mesh> TubeSightMesh() {
    static const auto mesh = [] {
        auto made = std::make_shared<engine::Mesh>();
        made->BeginSubMesh();
        // Open at both ends so that the eye looks down it; only the glass closes it.
        made->Append(*engine::Mesh::Cylinder(kTubeRadius, kTubeHalf * 2.0f, 20, false),
                     Placed(engine::Vec3(0.0f), 90.0f));
        made->Append(*engine::Mesh::Cylinder(0.007f, 0.012f, 12),
                     Placed({0.0f, kTubeRadius + 0.004f, 0.0f}, 0.0f));
        made->BeginSubMesh();
        made->Append(*UnitBox(), Placed({0.0f, -0.022f, 0.0f}, 0.0f, {0.014f, 0.016f, 0.06f}));
        made->BeginSubMesh();
        made->Append(*engine::Mesh::Disc(kTubeRadius, 20), Placed({0.0f, 0.0f, kTubeHalf}, 90.0f));
        made->BeginSubMesh();
        made->Append(*engine::Mesh::Disc(kTubeRadius, 20), Placed({0.0f, 0.0f, -kTubeHalf}, -90.0f));
        return made;
    }();
    return mesh;
}

} // namespace

engine::GameObject& AddTubeSightModel(engine::GameObject& parent) {
    static const auto tube = [] {
        auto material = engine::Material::Make(engine::Vec4(0.06f, 0.06f, 0.07f, 1.0f));
        material->twoSided = true; // its inside shows to the eye looking down it
        return material;
    }();
    static const auto reticle = [] {
        auto material = engine::Material::Make(engine::Vec4(1.0f), false);
        material->texture = ReticlePicture();
        material->alpha = engine::Material::Alpha::Blend;
        material->fog = false;
        return material;
    }();
    engine::GameObject& body = parent.GetEngine().CreateObject("Sight Body", &parent.GetTransform());
    auto& renderer = body.AddComponent<engine::MeshRenderer>();
    renderer.mesh = TubeSightMesh();
    renderer.material = tube;
    renderer.SetMaterial(1, WeaponMaterial({0.06f, 0.06f, 0.07f}));
    renderer.SetMaterial(2, WeaponMaterial({0.3f, 0.6f, 0.9f}, true));
    renderer.SetMaterial(kTubeSightLensSlot, reticle);
    return body;
}

std::shared_ptr<engine::Material> TubeSightLensHidden() {
    static const auto material = engine::Material::Make(engine::Vec4(0.05f, 0.08f, 0.12f, 1.0f));
    return material;
}

engine::Vec3 MuzzlePointOf(WeaponFamily family) {
    const WeaponLook& look = LookOf(family);
    return {0.0f, look.bodySize.y * 0.15f, BodyFront(look) + look.barrelLength};
}

engine::Vec3 SightPointOf(WeaponFamily family) {
    const WeaponLook& look = LookOf(family);
    return {0.0f, look.bodySize.y * 0.5f + (look.longSight ? 0.03f : 0.006f),
            kBodyRear + look.bodySize.z * 0.5f};
}

engine::Vec3 MagazinePointOf(WeaponFamily family) {
    const WeaponLook& look = LookOf(family);
    if (!IsLongGun(family)) {
        // Pistols feed through the grip; the base plate shows below it.
        return {0.0f, -look.bodySize.y * 0.5f - 0.05f, kBodyRear + 0.035f};
    }
    if (look.magazineLength <= 0.0f) {
        // A tube under the barrel.
        return {0.0f, -look.bodySize.y * 0.25f, BodyFront(look) + look.barrelLength * 0.4f};
    }
    return {0.0f, -look.bodySize.y * 0.5f, kBodyRear + look.bodySize.z * 0.55f};
}

engine::Vec3 SlideRestOf(WeaponFamily family) {
    const WeaponLook& look = LookOf(family);
    if (!IsLongGun(family)) {
        return {0.0f, look.bodySize.y * 0.3f, kBodyRear + look.bodySize.z * 0.5f};
    }
    return {look.bodySize.x * 0.5f + 0.008f, look.bodySize.y * 0.2f, kBodyRear + look.bodySize.z * 0.3f};
}

engine::Vec3 GripRightPointOf(WeaponFamily family) {
    const WeaponLook& look = LookOf(family);
    return {0.0f, -look.bodySize.y * 0.5f - 0.055f, kBodyRear - 0.035f};
}

engine::Vec3 GripLeftPointOf(WeaponFamily family) {
    const WeaponLook& look = LookOf(family);
    const engine::Vec3 s = look.bodySize;
    if (family == WeaponFamily::PhysicsGun) {
        // Too bulky to cup one-handed: the left hand holds the underside near the emitter.
        return {-0.05f, -s.y * 0.5f - 0.025f, BodyFront(look) - 0.09f};
    }
    if (!IsLongGun(family)) {
        return {-0.02f, -s.y * 0.5f - 0.085f, kBodyRear - 0.01f};
    }
    return {-0.05f, -s.y * 0.5f - 0.02f, BodyFront(look) - s.z * 0.3f};
}

namespace {

// Turned as the hand that holds there (a hand at rest is held as for a handshake): the right
// hand along the grip's rake, the left one rolled palm up under the fore-end, or cupped under the
// right hand.
engine::Vec3 GripLeftEuler(WeaponFamily family) {
    const bool underside = IsLongGun(family) || family == WeaponFamily::PhysicsGun;
    return underside ? engine::Vec3{0.0f, 55.0f, 70.0f} : engine::Vec3{15.0f, 15.0f, 50.0f};
}
constexpr engine::Vec3 kGripRightEuler{15.0f, 0.0f, 0.0f};

void AddGripPoint(engine::GameObject& weapon, const char* name, engine::Vec3 position, engine::Vec3 euler) {
    engine::GameObject& point = weapon.GetEngine().CreateObject(name, &weapon.GetTransform());
    point.GetTransform().SetLocalPosition(position);
    point.GetTransform().SetLocalEulerAngles(euler);
}

} // namespace

float SlideTravelOf(WeaponFamily family) {
    switch (family) {
    case WeaponFamily::Sniper:
        return 0.08f;
    case WeaponFamily::Shotgun:
        return 0.06f;
    default:
        return IsLongGun(family) ? 0.05f : 0.035f;
    }
}

namespace {

using engine::Mat4;
using engine::Mesh;
using engine::Vec3;
using engine::Vec4;

Mat4 At(Vec3 position, Vec3 eulerDegrees = Vec3(0.0f)) {
    return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(engine::Quat(glm::radians(eulerDegrees)));
}

// Appends a part whose colour shades from `top` times its colour at its highest vertex to
// `bottom` times it at its lowest: metal and plastic catch the sky on their upper faces.
void AddShaded(Mesh& model, const Mesh& part, const Mat4& placed, Vec3 rgb, float top = 1.15f,
               float bottom = 0.8f) {
    const size_t first = model.vertices.size();
    model.Append(part, placed, Vec4(rgb, 1.0f));
    float low = 1e9f, high = -1e9f;
    for (size_t i = first; i < model.vertices.size(); ++i) {
        low = std::min(low, model.vertices[i].position.y);
        high = std::max(high, model.vertices[i].position.y);
    }
    for (size_t i = first; i < model.vertices.size(); ++i) {
        const float t = high > low ? (model.vertices[i].position.y - low) / (high - low) : 0.5f;
        const float shade = bottom + (top - bottom) * t;
        model.vertices[i].color = Vec4(Vec3(model.vertices[i].color) * shade, 1.0f);
    }
}

float Bevel(engine::Vec3 size) {
    return std::min({size.x, size.y, size.z}) * 0.22f;
}

// The fixed parts of a family's held model merged into one mesh in their own colours (vertex
// colours; it draws with a white material), so the weapon in hand is one draw call and the slide
// another.
std::shared_ptr<Mesh> SlideMesh(WeaponFamily family, Vec3 size);
Vec3 SlideSizeOf(WeaponFamily family);
Vec3 SlideColourOf(WeaponFamily family);

std::shared_ptr<Mesh> HeldModelMesh(WeaponFamily family, bool withSlide) {
    static std::array<std::shared_ptr<Mesh>, kWeaponFamilyCount * 2> meshes;
    auto& mesh = meshes[static_cast<size_t>(family) * 2 + (withSlide ? 1 : 0)];
    if (mesh) {
        return mesh;
    }
    mesh = std::make_shared<Mesh>();
    if (withSlide) {
        mesh->Append(*SlideMesh(family, SlideSizeOf(family)), glm::translate(Mat4(1.0f), SlideRestOf(family)),
                     Vec4(SlideColourOf(family), 1.0f));
    }
    const WeaponLook& look = LookOf(family);
    const Vec3 s = look.bodySize;
    const float front = BodyFront(look);
    const bool pistol = !IsLongGun(family);
    const Vec3 dark = look.bodyColor * 0.45f;

    // The receiver, or a pistol's frame under its slide, with a rail or rib along its top.
    const Vec3 body{s.x, pistol ? s.y * 0.6f : s.y, s.z};
    AddShaded(*mesh, *Mesh::RoundedBox(body, Bevel(body)),
              At({0.0f, pistol ? -s.y * 0.2f : 0.0f, kBodyRear + s.z * 0.5f}), look.bodyColor);
    if (!pistol) {
        const Vec3 rail{s.x * 0.45f, 0.008f, s.z * 0.8f};
        AddShaded(*mesh, *Mesh::RoundedBox(rail, 0.002f),
                  At({0.0f, s.y * 0.5f + 0.003f, kBodyRear + s.z * 0.5f}), dark);
        // Cross slots along the rail, darker still.
        const auto slot = Mesh::RoundedBox({s.x * 0.47f, 0.004f, 0.006f}, 0.001f, 1);
        for (float z = kBodyRear + s.z * 0.14f; z < kBodyRear + s.z * 0.86f; z += 0.02f) {
            mesh->Append(*slot, At({0.0f, s.y * 0.5f + 0.006f, z}), Vec4(dark * 0.5f, 1.0f));
        }
        // The ejection port on the right.
        mesh->Append(*Mesh::RoundedBox({0.004f, s.y * 0.3f, s.z * 0.14f}, 0.0015f, 1),
                     At({s.x * 0.5f, s.y * 0.15f, kBodyRear + s.z * 0.42f}), Vec4(dark * 0.4f, 1.0f));
    }
    // The grip, raked back, with grooves for the fingers.
    const Vec3 grip{s.x * 0.8f, 0.09f, 0.035f};
    const Vec3 gripAt{0.0f, -s.y * 0.5f - 0.04f, kBodyRear + 0.04f};
    AddShaded(*mesh, *Mesh::RoundedBox(grip, 0.01f), At(gripAt, {15.0f, 0.0f, 0.0f}), look.accentColor, 1.1f,
              0.85f);
    const auto groove = Mesh::RoundedBox({grip.x * 1.04f, 0.004f, grip.z * 1.04f}, 0.0015f, 1);
    for (int i = -1; i <= 1; ++i) {
        const Mat4 placed =
            At(gripAt, {15.0f, 0.0f, 0.0f}) * glm::translate(Mat4(1.0f), Vec3(0.0f, 0.022f * i, 0.0f));
        mesh->Append(*groove, placed, Vec4(look.accentColor * 0.5f, 1.0f));
    }
    // The trigger in its guard.
    mesh->Append(*Mesh::RoundedBox({0.006f, 0.022f, 0.008f}, 0.0025f, 1),
                 At({0.0f, -s.y * 0.5f - 0.012f, kBodyRear + 0.075f}, {-15.0f, 0.0f, 0.0f}),
                 Vec4(dark * 0.6f, 1.0f));
    mesh->Append(*Mesh::RoundedBox({s.x * 0.35f, 0.005f, 0.05f}, 0.002f, 1),
                 At({0.0f, -s.y * 0.5f - 0.028f, kBodyRear + 0.075f}), Vec4(look.accentColor, 1.0f));
    if (!pistol) {
        const Vec3 stock{s.x * 0.8f, s.y * 0.9f, look.stockLength};
        AddShaded(*mesh, *Mesh::RoundedBox(stock, Bevel(stock)),
                  At({0.0f, -s.y * 0.1f, kBodyRear - look.stockLength * 0.5f}), look.accentColor);
        // A rubber butt pad.
        mesh->Append(*Mesh::RoundedBox({stock.x * 1.04f, stock.y * 1.02f, 0.02f}, 0.006f),
                     At({0.0f, -s.y * 0.1f, kBodyRear - look.stockLength + 0.008f}), Vec4(Vec3(0.06f), 1.0f));
        // The fore-end under the front of the body for the left hand, with vents along it.
        const Vec3 handguard{s.x * 1.1f, s.y * 0.7f, s.z * 0.3f};
        const Vec3 guardAt{0.0f, -s.y * 0.15f, front - s.z * 0.15f};
        AddShaded(*mesh, *Mesh::RoundedBox(handguard, Bevel(handguard)), At(guardAt),
                  look.accentColor * 1.5f);
        const auto vent = Mesh::RoundedBox({handguard.x * 1.02f, handguard.y * 0.22f, 0.012f}, 0.003f, 1);
        for (int i = -1; i <= 1; ++i) {
            mesh->Append(*vent, At(guardAt + Vec3(0.0f, handguard.y * 0.1f, handguard.z * 0.28f * i)),
                         Vec4(look.accentColor * 0.6f, 1.0f));
        }
    }
    if (look.barrelLength > 0.0f) {
        // Along +Z from the body's front, a thicker crown at the muzzle.
        const float r = look.barrelRadius;
        const float l = look.barrelLength;
        const auto barrel = Mesh::Lathe({{0.0f, 0.0f},
                                         {r, 0.0f},
                                         {r, l * 0.86f},
                                         {r * 1.35f, l * 0.88f},
                                         {r * 1.35f, l},
                                         {r * 0.6f, l},
                                         {r * 0.6f, l},
                                         {0.0f, l - 0.004f}},
                                        14);
        AddShaded(*mesh, *barrel, At({0.0f, s.y * 0.15f, front}, {90.0f, 0.0f, 0.0f}),
                  look.accentColor * 0.8f, 1.3f, 0.7f);
    }
    if (family == WeaponFamily::PhysicsGun) {
        // The emitter ring that the beam will leave from.
        const auto ring = Mesh::Lathe({{0.03f, -0.02f},
                                       {0.045f, -0.02f},
                                       {0.045f, -0.02f},
                                       {0.045f, 0.02f},
                                       {0.045f, 0.02f},
                                       {0.03f, 0.02f}},
                                      18);
        AddShaded(*mesh, *ring, At({0.0f, s.y * 0.15f, front + 0.02f}, {90.0f, 0.0f, 0.0f}),
                  look.accentColor * 0.5f);
    }
    return mesh;
}

std::shared_ptr<Mesh> SlideMesh(WeaponFamily family, Vec3 size) {
    static std::array<std::shared_ptr<Mesh>, kWeaponFamilyCount> meshes;
    auto& mesh = meshes[static_cast<size_t>(family)];
    if (!mesh) {
        mesh = std::make_shared<Mesh>();
        mesh->Append(*Mesh::RoundedBox(size, Bevel(size)));
        if (!IsLongGun(family)) {
            // Grip serrations at the slide's rear.
            const auto cut = Mesh::RoundedBox({size.x * 1.03f, size.y * 0.7f, 0.003f}, 0.001f, 1);
            for (int i = 0; i < 5; ++i) {
                mesh->Append(*cut, At({0.0f, -size.y * 0.05f, -size.z * 0.5f + 0.012f + 0.007f * i}),
                             Vec4(0.45f, 0.45f, 0.45f, 1.0f));
            }
        }
    }
    return mesh;
}

// Left on the parts whose shapes the merged model draws: a renderer without a mesh draws nothing.
// The parts stay, with their names and places, so that what a weapon is made of (and with it
// every later object's id, which traces show) is as it was.
void AddMergedPart(engine::GameObject& weapon, const char* name, Vec3 position) {
    engine::GameObject& part = weapon.GetEngine().CreateObject(name, &weapon.GetTransform());
    part.GetTransform().SetLocalPosition(position);
    part.AddComponent<engine::MeshRenderer>();
}

} // namespace

namespace {

Vec3 SlideSizeOf(WeaponFamily family) {
    const Vec3 s = LookOf(family).bodySize;
    return IsLongGun(family) ? Vec3{0.016f, 0.014f, 0.04f} : Vec3{s.x * 1.05f, s.y * 0.42f, s.z * 0.98f};
}

Vec3 SlideColourOf(WeaponFamily family) {
    const WeaponLook& look = LookOf(family);
    return IsLongGun(family) ? look.accentColor * 2.0f : look.bodyColor * 1.25f;
}

} // namespace

void BuildHeldModel(engine::GameObject& weapon, WeaponFamily family, bool slideMoves) {
    const WeaponLook& look = LookOf(family);
    const engine::Vec3 s = look.bodySize;
    const float front = BodyFront(look);
    const bool pistol = !IsLongGun(family);
    AddModelPart(weapon, "Body", HeldModelMesh(family, !slideMoves), engine::Vec3(0.0f), engine::Vec3(1.0f),
                 engine::Vec3(1.0f));
    AddMergedPart(weapon, "Grip", {0.0f, -s.y * 0.5f - 0.04f, kBodyRear + 0.04f});
    if (!pistol) {
        AddMergedPart(weapon, "Stock", {0.0f, -s.y * 0.1f, kBodyRear - look.stockLength * 0.5f});
        AddMergedPart(weapon, "Handguard", {0.0f, -s.y * 0.15f, front - s.z * 0.15f});
    }
    if (look.barrelLength > 0.0f) {
        AddMergedPart(weapon, "Barrel", {0.0f, s.y * 0.15f, front + look.barrelLength * 0.5f});
    }
    AddModelPart(weapon, "Slide", slideMoves ? SlideMesh(family, SlideSizeOf(family)) : nullptr,
                 SlideRestOf(family), engine::Vec3(1.0f), SlideColourOf(family));
    AddGripPoint(weapon, kGripRightName, GripRightPointOf(family), kGripRightEuler);
    AddGripPoint(weapon, kGripLeftName, GripLeftPointOf(family), GripLeftEuler(family));
    if (family == WeaponFamily::PhysicsGun) {
        AddMergedPart(weapon, "Emitter", {0.0f, s.y * 0.15f, front + 0.02f});
        // The glowing core, unlit.
        AddModelPart(weapon, "Core", UnitSphere(), {0.0f, s.y * 0.5f + 0.02f, kBodyRear + s.z * 0.6f},
                     engine::Vec3(0.05f), look.accentColor, engine::Vec3(0.0f), true);
    }
}

} // namespace content
