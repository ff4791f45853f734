/*
 * Fills the "showcase" scene with something for each part of the renderer and the canvas: lit
 * meshes, alpha-tested sprites, a second camera drawn over the first, and panels, text, fills, a
 * button and a slider. The textures are computed pixel by pixel here, so no picture files are
 * loaded. BuildWorld has to run before BuildCanvas, because the slider looks up the "Main Camera"
 * object that BuildWorld creates and then drives its field of view.
 */
#include "content/scenes/ShowcaseScene.h"

#include <cmath>
#include <vector>

#include "content/kit/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace content {
namespace {

using namespace engine;

constexpr int kHeldLayer = 8; // drawn only by the held-item camera

// A round monster face, 64 x 64 pixels: `face` disc with dark eyes and mouth on transparency
// (for alpha-tested sprites).
std::shared_ptr<Texture> FacePicture(Vec3 face) {
    constexpr int kSize = 64;
    // Four bytes a pixel, all zero to begin with, so whatever the loop skips stays fully
    // transparent.
    std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Takes the pixel's centre to a range around 0: x = 0 gives about -0.492 and x = 63
            // about 0.492. With y pointing down, the eyes at -0.12 lie above the middle and the
            // mouth at 0.18 below it.
            const Vec2 p((x + 0.5f) / kSize - 0.5f, (y + 0.5f) / kSize - 0.5f); // y down
            // A radius of 0.48 is just under 31 pixels, which leaves a thin transparent rim inside
            // the picture's edge.
            if (glm::length(p) > 0.48f) {
                continue;
            }
            Vec3 c = face;
            const bool eye =
                glm::length(p - Vec2(-0.17f, -0.12f)) < 0.07f || glm::length(p - Vec2(0.17f, -0.12f)) < 0.07f;
            const bool mouth = std::abs(p.y - 0.18f) < 0.05f && std::abs(p.x) < 0.22f;
            if (eye || mouth) {
                c = Vec3(0.1f);
            }
            uint8_t* px = &pixels[(y * kSize + x) * 4];
            // The cast cuts off the fraction, so 0.9 becomes 229. Colours must lie within 0..1, or
            // the result does not fit a byte.
            px[0] = static_cast<uint8_t>(c.r * 255.0f);
            px[1] = static_cast<uint8_t>(c.g * 255.0f);
            px[2] = static_cast<uint8_t>(c.b * 255.0f);
            px[3] = 255;
        }
    }
    return Texture::FromPixels(kSize, kSize, std::move(pixels), "showcase face");
}

// A checker tile for the floor, 2 x 2 cells of 8 pixels.
std::shared_ptr<Texture> CheckerPicture() {
    std::vector<uint8_t> pixels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The cell numbers are added and their parity picks the shade: pixel (0, 0) gives 150,
            // (8, 0) gives 200, and (8, 8) has the sum 2 and gives 150 again.
            const uint8_t v = ((x / 8 + y / 8) % 2) ? 200 : 150;
            uint8_t* px = &pixels[(y * 16 + x) * 4];
            px[0] = v;
            px[1] = v;
            px[2] = v;
            px[3] = 255;
        }
    }
    auto texture = Texture::FromPixels(16, 16, std::move(pixels), "showcase checker");
    // Keeps the edges between cells sharp where the few pixels are stretched over the floor.
    texture->filter = Texture::Filter::Nearest;
    return texture;
}

// Mesh and material are shared pointers, so callers can pass the same ones for many objects. The
// position is local: relative to the parent if there is one, otherwise a place in the world.
GameObject& MeshObject(Engine& e, const char* name, std::shared_ptr<Mesh> mesh,
                       std::shared_ptr<Material> material, Vec3 position, Transform* parent = nullptr) {
    GameObject& object = e.CreateObject(name, parent);
    object.GetTransform().SetLocalPosition(position);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.material = std::move(material);
    return object;
}

void BuildWorld(Engine& e) {
    GameObject& sun = e.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun.AddComponent<DirectionalLight>();

    auto floor = Material::Make(Vec4(0.55f, 0.75f, 0.45f, 1.0f));
    floor->texture = CheckerPicture();
    MeshObject(e, "Floor", Mesh::Plane(Vec2(40.0f), Vec2(20.0f)), floor, Vec3(0.0f));

    auto wall = Material::Make(Vec4(0.85f, 0.8f, 0.7f, 1.0f));
    auto wallMesh = Mesh::Box({40.0f, 4.0f, 0.5f});
    // The walls are 4 m high and centred at y = 2, so they stand on the floor. Opposite walls
    // share one mesh.
    MeshObject(e, "Wall North", wallMesh, wall, {0.0f, 2.0f, 20.0f});
    MeshObject(e, "Wall South", wallMesh, wall, {0.0f, 2.0f, -20.0f});
    auto sideMesh = Mesh::Box({0.5f, 4.0f, 40.0f});
    MeshObject(e, "Wall East", sideMesh, wall, {20.0f, 2.0f, 0.0f});
    MeshObject(e, "Wall West", sideMesh, wall, {-20.0f, 2.0f, 0.0f});

    // Crates in rows on both sides of the view; one mesh and material so they draw together.
    auto crate = Material::Make(Vec4(0.7f, 0.45f, 0.2f, 1.0f));
    auto box = Mesh::Box();
    for (int i = 0; i < 6; ++i) {
        for (const float side : {-1.0f, 1.0f}) {
            // Odd crates stand 1 m further out and each is turned 20 degrees more than the last: i
            // = 0 is at x = ±3.5, z = -1, and i = 5 at x = ±4.5, z = 11.5, turned by 100 degrees.
            GameObject& c =
                MeshObject(e, "Crate", box, crate, {side * (3.5f + (i % 2)), 0.5f, -1.0f + i * 2.5f});
            c.GetTransform().SetEulerAngles({0.0f, 20.0f * i, 0.0f});
        }
    }
    // These shapes are centred on their position, so each is lifted by half its height: 1.5 for
    // the 3 m pillar, the radius 0.6 for the ball, 0.9 for the capsule.
    MeshObject(e, "Pillar", Mesh::Cylinder(0.4f, 3.0f), Material::Make(Vec4(0.4f, 0.5f, 0.8f, 1.0f)),
               {-6.0f, 1.5f, 8.0f});
    MeshObject(e, "Ball", Mesh::Sphere(0.6f), Material::Make(Vec4(0.9f, 0.85f, 0.2f, 1.0f)),
               {6.0f, 0.6f, 6.0f});
    MeshObject(e, "Capsule", Mesh::Capsule(0.4f, 1.8f), Material::Make(Vec4(0.8f, 0.3f, 0.6f, 1.0f)),
               {-3.0f, 0.9f, 12.0f});

    // Picture monsters that turn to face the camera.
    const struct {
        const char* name;
        Vec3 face;
        Vec3 position;
    } kBots[] = {{"Bot Red", {0.9f, 0.15f, 0.1f}, {0.0f, 0.0f, 4.0f}},
                 {"Bot Blue", {0.2f, 0.4f, 0.95f}, {-7.0f, 0.0f, 10.0f}},
                 {"Bot Purple", {0.7f, 0.3f, 0.9f}, {8.0f, 0.0f, 12.0f}}};
    for (const auto& bot : kBots) {
        // Each bot needs a material of its own, since the face picture is part of it.
        auto material = Material::Make(Vec4(1.0f), false);
        material->texture = FacePicture(bot.face);
        // Transparent pixels are dropped and the rest drawn solid, so the faces need no sorting
        // from back to front.
        material->alpha = Material::Alpha::Test;
        GameObject& object = e.CreateObject(bot.name);
        object.GetTransform().SetPosition(bot.position);
        auto& sprite = object.AddComponent<SpriteRenderer>();
        sprite.material = material;
        sprite.size = Vec2(3.4f);
        // The pivot is the middle of the bottom edge, so a position at y = 0 stands the 3.4 m
        // picture on the floor.
        sprite.pivot = Vec2(0.5f, 0.0f);
    }

    // First-person view: the world camera and, over it, the held item's camera.
    GameObject& player = e.CreateObject("Main Camera");
    player.GetTransform().SetPosition({0.0f, 1.7f, -6.0f});
    auto& world = player.AddComponent<Camera>();
    world.fieldOfView = 70.0f;
    // Every layer except the held item's: this mask and the held camera's are complements, so no
    // object is drawn by both.
    world.cullingMask = ~(1u << kHeldLayer);

    GameObject& heldView = e.CreateObject("Weapon Camera", &player.GetTransform());
    auto& held = heldView.AddComponent<Camera>();
    held.fieldOfView = 50.0f;
    held.depth = 1.0f;
    // Keeps the colours the world camera drew but forgets their depth, so a wall close in front of
    // the player cannot cut into the held item.
    held.clearDepthOnly = true;
    held.nearClip = 0.01f;
    held.cullingMask = 1u << kHeldLayer;
    // Placed relative to the held camera: 0.7 m long and centred 0.7 m ahead, it begins 0.35 m
    // away, beyond the near clip.
    GameObject& item = MeshObject(e, "Held Item", Mesh::Box({0.12f, 0.14f, 0.7f}),
                                  Material::Make(Vec4(0.25f, 0.25f, 0.28f, 1.0f)), {0.3f, -0.28f, 0.7f},
                                  &heldView.GetTransform());
    // On another layer the held camera would skip the item and the world camera would draw it
    // among the walls.
    item.SetLayer(kHeldLayer);
}

void BuildCanvas(Engine& e) {
    GameObject& root = e.CreateObject("Canvas");
    auto& canvas = root.AddComponent<Canvas>();
    canvas.referenceResolution = {1280.0f, 720.0f};
    Transform& at = root.GetTransform();

    // Title, top left, on a dark panel.
    auto& panel = UiElement<Image>(e, "Title Panel", at, {0.0f, 1.0f}, {20.0f, -20.0f}, {420.0f, 110.0f});
    panel.color = Vec4(0.05f, 0.05f, 0.1f, 0.75f);
    auto& title =
        UiElement<Text>(e, "Title", panel.GetTransform(), {0.0f, 1.0f}, {16.0f, -10.0f}, {400.0f, 50.0f});
    title.text = "Paperchase 纸片追逐";
    title.fontSize = 40.0f;
    // Starts at 60 down, where the title's box (10 to 60) ends, and closes at 100 inside the
    // panel's 110.
    auto& subtitle =
        UiElement<Text>(e, "Subtitle", panel.GetTransform(), {0.0f, 1.0f}, {16.0f, -60.0f}, {400.0f, 40.0f});
    subtitle.text = "渲染测试 · render showcase";
    subtitle.fontSize = 26.0f;
    subtitle.color = Vec4(1.0f, 0.85f, 0.3f, 1.0f);

    // Flight energy bar, top right: a background and a horizontal fill.
    auto& barBack = UiElement<Image>(e, "Energy Bar", at, {1.0f, 1.0f}, {-20.0f, -20.0f}, {320.0f, 36.0f});
    barBack.color = Vec4(0.1f, 0.1f, 0.1f, 0.8f);
    // Centred and 8 smaller each way, which leaves a rim of 4 of the background all round.
    auto& fill =
        UiElement<Image>(e, "Fill", barBack.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {312.0f, 28.0f});
    fill.color = Vec4(0.2f, 0.85f, 0.35f, 1.0f);
    fill.fillMethod = Image::FillMethod::Horizontal;
    fill.fillAmount = 0.65f;

    // A round timer, bottom left, in a half-transparent group.
    GameObject& group = e.CreateObject("Timer Group", &at);
    // The group draws nothing itself; it gives the dial a rectangle and a common alpha.
    group.AddComponent<RectTransform>().SetAnchored({0.0f, 0.0f}, {30.0f, 30.0f}, {120.0f, 120.0f});
    group.AddComponent<CanvasGroup>().alpha = 0.8f;
    auto& dial =
        UiElement<Image>(e, "Timer", group.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 120.0f});
    dial.color = Vec4(1.0f, 0.6f, 0.1f, 1.0f);
    dial.fillMethod = Image::FillMethod::Radial;
    dial.fillOrigin = 2;
    dial.fillAmount = 0.7f;

    // A button, bottom right, that logs its clicks.
    auto& face = UiElement<Image>(e, "Button", at, {1.0f, 0.0f}, {-30.0f, 30.0f}, {240.0f, 70.0f});
    face.color = Vec4(0.15f, 0.45f, 0.85f, 1.0f);
    // The button sits on the same object as its image, so the image's rectangle is what takes the
    // click.
    auto& button = face.GetGameObject().AddComponent<Button>();
    button.AddListener([] { EngineLog::Info("showcase: button clicked"); });
    // As large as the button, so centring the text in its own box centres it on the button.
    auto& label =
        UiElement<Text>(e, "Label", face.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {240.0f, 70.0f});
    label.text = "点击 Click";
    label.fontSize = 30.0f;
    label.alignment = Text::Align::MiddleCenter;

    // A slider above the button: drag to change the field of view.
    auto& track = UiElement<Image>(e, "Field Of View", at, {1.0f, 0.0f}, {-30.0f, 120.0f}, {240.0f, 16.0f});
    track.color = Vec4(0.2f, 0.2f, 0.2f, 0.8f);
    auto& slider = track.GetGameObject().AddComponent<Slider>();
    slider.minValue = 50.0f;
    slider.maxValue = 100.0f;
    // Created with no size; the anchors set below stretch it over the track's full height at the
    // left edge with zero width, and the slider gets its rectangle to show the value with.
    auto& sliderFill =
        UiElement<Image>(e, "Fill", track.GetTransform(), {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    sliderFill.color = Vec4(0.9f, 0.9f, 0.9f, 1.0f);
    // Lets the pointer through to the track, which carries the slider.
    sliderFill.raycastTarget = false;
    auto& fillRect = *sliderFill.GetGameObject().GetComponent<RectTransform>();
    fillRect.anchorMax = {0.0f, 1.0f};
    fillRect.pivot = {0.0f, 0.5f};
    slider.fillRect = &fillRect;
    // Matches the field of view BuildWorld gave the camera; change both together, or the slider
    // starts out showing a wrong value. The listener is added only afterwards, so this call does
    // not reach the camera.
    slider.SetValue(70.0f);
    // Without such an object the reference stays empty. The listener keeps its own copy and checks
    // it on each change, so dragging does nothing once the camera is gone.
    Ref<Camera> worldCamera =
        e.FindObject("Main Camera") ? e.FindObject("Main Camera")->GetComponent<Camera>() : nullptr;
    slider.AddListener([worldCamera](float degrees) {
        if (Camera* camera = worldCamera.Get()) {
            camera->fieldOfView = degrees;
        }
    });
}

} // namespace

void RegisterShowcaseScene(engine::SceneManager& scenes) {
    scenes.AddToBuildList("showcase", [](engine::Engine& e, engine::Scene&) {
        BuildWorld(e);
        BuildCanvas(e);
    });
}

} // namespace content
