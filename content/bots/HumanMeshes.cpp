#include "content/bots/HumanMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <vector>

#include "content/bots/HumanBody.h"
#include "content/kit/WeaponModels.h"
#include "engine/render/Mesh.h"

namespace content {

namespace {

using engine::Mat4;
using engine::Mesh;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

Mat4 At(Vec3 position, Vec3 scale = Vec3(1.0f), Vec3 eulerDegrees = Vec3(0.0f)) {
    return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(engine::Quat(glm::radians(eulerDegrees))) *
           glm::scale(Mat4(1.0f), scale);
}

// A turned profile squashed front to back by `depth` (1: round): limbs and the torso are wider
// than they are deep.
std::shared_ptr<Mesh> Turned(const std::vector<Vec2>& profile, float depth, int segments = 12) {
    auto mesh = std::make_shared<Mesh>();
    mesh->Append(*Mesh::Lathe(profile, segments), At(Vec3(0.0f), {1.0f, 1.0f, depth}));
    return mesh;
}

// Radius of a turned profile at height `y`, between its points (profile from the bottom up).
float RadiusAt(const std::vector<Vec2>& profile, float y) {
    for (size_t i = 1; i < profile.size(); ++i) {
        if (y <= profile[i].y && profile[i].y > profile[i - 1].y) {
            const float t = (y - profile[i - 1].y) / (profile[i].y - profile[i - 1].y);
            return profile[i - 1].x + (profile[i].x - profile[i - 1].x) * std::clamp(t, 0.0f, 1.0f);
        }
    }
    return profile.back().x;
}

std::shared_ptr<Mesh> Torso() {
    using namespace human;
    const float top = kHipHeight + kTorsoSize.y;
    const float depth = kTorsoSize.z / kTorsoSize.x * 1.1f;
    // From the waist up: the chest widest below the armpits, the shoulders rounding in to the neck.
    const std::vector<Vec2> profile{{0.17f, kHipHeight - 0.02f},  {0.175f, kHipHeight + 0.1f},
                                    {0.185f, kHipHeight + 0.22f}, {0.2f, kHipHeight + 0.36f},
                                    {0.207f, kHipHeight + 0.47f}, {0.2f, top - 0.05f},
                                    {0.17f, top - 0.015f},        {0.11f, top + 0.01f},
                                    {0.05f, top + 0.02f},         {0.0f, top + 0.02f}};
    auto mesh = Turned(profile, depth, 14);
    // The chest's front surface, so what lies on it follows its curve.
    const auto front = [&](float x, float y) {
        const float r = RadiusAt(profile, y);
        return depth * std::sqrt(std::max(r * r - x * x, 0.0f));
    };
    // Shoulders under the sleeves' tops, so the arms grow out of the body.
    const auto shoulder = Mesh::Sphere(0.5f, 10, 6);
    for (const float side : {-1.0f, 1.0f}) {
        mesh->Append(*shoulder, At({side * 0.2f, top - 0.065f, 0.0f}, {0.12f, 0.1f, 0.12f}));
    }
    // A placket of buttons down the front, a shade darker.
    const auto button = Mesh::Sphere(0.5f, 6, 4);
    for (int i = 0; i < 3; ++i) {
        const float y = top - 0.23f - 0.1f * static_cast<float>(i);
        mesh->Append(*button, At({0.0f, y, front(0.0f, y)}, {0.013f, 0.013f, 0.006f}),
                     Vec4(0.55f, 0.55f, 0.55f, 1.0f));
    }
    // The open collar: what is worn under the shirt shows as a V below the neck, a few
    // millimetres proud of the chest along its curve.
    mesh->BeginSubMesh();
    auto collar = std::make_shared<Mesh>();
    constexpr int kRows = 4, kColumns = 4;
    for (int row = 0; row <= kRows; ++row) {
        const float t = static_cast<float>(row) / kRows;
        const float y = top - 0.01f - 0.16f * t;
        const float half = 0.07f * (1.0f - t) + 0.004f;
        for (int column = 0; column <= kColumns; ++column) {
            const float x = -half + 2.0f * half * static_cast<float>(column) / kColumns;
            collar->vertices.push_back({{x, y, front(x, y) + 0.004f}, {0.0f, 0.3f, 1.0f}, {0.0f, 0.0f}});
        }
    }
    for (uint32_t row = 0; row < kRows; ++row) {
        for (uint32_t column = 0; column < kColumns; ++column) {
            // Rows run down, columns across to +X: counter-clockwise seen from the front.
            const uint32_t a = row * (kColumns + 1) + column, b = a + kColumns + 1;
            collar->indices.insert(collar->indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
    for (engine::MeshVertex& v : collar->vertices) {
        v.normal = glm::normalize(v.normal);
    }
    mesh->Append(*collar);
    return mesh;
}

std::shared_ptr<Mesh> Hips() {
    using namespace human;
    auto mesh = std::make_shared<Mesh>();
    mesh->Append(*Mesh::RoundedBox({kTorsoSize.x * 0.86f, 0.18f, kTorsoSize.z * 0.95f}, 0.06f),
                 At({0.0f, kHipHeight - 0.04f, 0.0f}));
    // The belt, dark, a little proud of the waist.
    mesh->Append(*Mesh::RoundedBox({kTorsoSize.x * 0.84f, 0.04f, kTorsoSize.z * 0.98f}, 0.015f),
                 At({0.0f, kHipHeight + 0.03f, 0.0f}), Vec4(0.3f, 0.28f, 0.26f, 1.0f));
    return mesh;
}

std::shared_ptr<Mesh> Neck() {
    using namespace human;
    return Turned({{0.0f, kShoulderHeight - 0.02f},
                   {0.052f, kShoulderHeight - 0.02f},
                   {0.05f, kShoulderHeight + 0.06f},
                   {0.048f, kHeadCentre - 0.06f},
                   {0.0f, kHeadCentre - 0.05f}},
                  1.05f, 10);
}

// The head's parts are about its centre; the face is on +Z.
std::shared_ptr<Mesh> Skull() {
    const float h = human::kHeadSize.y * 0.5f;
    // Chin to crown: a narrow jaw, full cheeks, the widest at the temples.
    auto mesh = Turned({{0.0f, -h},
                        {0.04f, -h + 0.004f},
                        {0.07f, -h + 0.025f},
                        {0.093f, -h + 0.065f},
                        {0.108f, -h + 0.11f},
                        {0.118f, -h + 0.16f},
                        {0.12f, -h + 0.195f},
                        {0.11f, -h + 0.23f},
                        {0.085f, -h + 0.255f},
                        {0.045f, -h + 0.268f},
                        {0.0f, -h + 0.272f}},
                       1.06f, 14);
    const auto round = Mesh::Sphere(0.5f, 8, 6);
    for (const float side : {-1.0f, 1.0f}) {
        mesh->Append(*round, At({side * 0.118f, 0.0f, -0.005f}, {0.025f, 0.055f, 0.04f}));
    }
    // Lips, a darker red over the skin.
    mesh->Append(*round, At({0.0f, -0.065f, 0.098f}, {0.05f, 0.014f, 0.02f}),
                 Vec4(0.75f, 0.45f, 0.42f, 1.0f));
    return mesh;
}

std::shared_ptr<Mesh> Hair() {
    // A cap over the crown, a hair's breadth off the skull, its edge above the brows at the front.
    auto mesh = Turned({{0.127f, 0.05f},
                        {0.129f, 0.075f},
                        {0.12f, 0.105f},
                        {0.095f, 0.13f},
                        {0.05f, 0.145f},
                        {0.0f, 0.149f}},
                       1.07f, 14);
    const auto brow = Mesh::RoundedBox({0.045f, 0.012f, 0.014f}, 0.005f, 1);
    for (const float side : {-1.0f, 1.0f}) {
        mesh->Append(*brow, At({side * 0.047f, 0.048f, 0.116f}, Vec3(1.0f), {0.0f, 0.0f, side * -8.0f}));
    }
    return mesh;
}

// Over the back of the skull down to the nape and over the ears' tops; its front half lies
// inside the face.
std::shared_ptr<Mesh> HairBack() {
    auto mesh = std::make_shared<Mesh>();
    mesh->Append(*Mesh::Sphere(0.5f, 14, 8), At({0.0f, 0.015f, -0.03f}, {0.256f, 0.21f, 0.22f}));
    return mesh;
}

std::shared_ptr<Mesh> Eye() {
    auto mesh = std::make_shared<Mesh>();
    const auto round = Mesh::Sphere(0.5f, 10, 6);
    mesh->Append(*round, At(Vec3(0.0f), {0.034f, 0.022f, 0.014f}), Vec4(0.95f, 0.95f, 0.93f, 1.0f));
    mesh->Append(*round, At({0.0f, 0.0f, 0.005f}, {0.016f, 0.016f, 0.008f}), Vec4(0.08f, 0.06f, 0.05f, 1.0f));
    return mesh;
}

std::shared_ptr<Mesh> Nose() {
    auto mesh = std::make_shared<Mesh>();
    mesh->Append(*Mesh::RoundedBox({0.03f, 0.055f, 0.03f}, 0.012f),
                 At(Vec3(0.0f), Vec3(1.0f), {-12.0f, 0, 0}));
    return mesh;
}

// Arm parts hang from the shoulder pivot along -Y.
std::shared_ptr<Mesh> Sleeve() {
    const float elbow = human::kArmSize.y * 0.6f;
    return Turned({{0.0f, 0.045f},
                   {0.042f, 0.04f},
                   {0.062f, 0.015f},
                   {0.065f, -0.06f},
                   {0.061f, -elbow * 0.6f},
                   {0.064f, -elbow},
                   {0.064f, -elbow},
                   {0.0f, -elbow}},
                  1.0f);
}

std::shared_ptr<Mesh> Forearm() {
    const float length = human::kArmSize.y;
    auto mesh = Turned({{0.0f, -length * 0.55f},
                        {0.046f, -length * 0.56f},
                        {0.047f, -length * 0.68f},
                        {0.038f, -length * 0.88f},
                        {0.032f, -length * 0.95f},
                        {0.0f, -length * 0.96f}},
                       1.05f, 10);
    // The hand relaxed at the side: the palm inwards, the fingers together and curled a little
    // forward, the thumb in front. Alike for both sides.
    mesh->Append(*Mesh::RoundedBox({0.036f, 0.085f, 0.08f}, 0.016f), At({0.0f, -length - 0.015f, 0.005f}));
    mesh->Append(*Mesh::RoundedBox({0.032f, 0.05f, 0.07f}, 0.014f),
                 At({0.0f, -length - 0.07f, 0.012f}, Vec3(1.0f), {-18.0f, 0.0f, 0.0f}));
    mesh->Append(*Mesh::Capsule(0.012f, 0.06f, 8),
                 At({0.0f, -length - 0.01f, 0.047f}, Vec3(1.0f), {25.0f, 0, 0}));
    return mesh;
}

// Leg parts hang from the hip pivot along -Y.
std::shared_ptr<Mesh> Leg() {
    const float ankle = human::kHipHeight - 0.08f;
    return Turned({{0.0f, 0.03f},
                   {0.075f, 0.02f},
                   {0.085f, -0.04f},
                   {0.082f, -0.2f},
                   {0.068f, -0.42f},
                   {0.064f, -0.48f},
                   {0.06f, -0.6f},
                   {0.054f, -ankle + 0.04f},
                   {0.058f, -ankle},
                   {0.058f, -ankle},
                   {0.0f, -ankle}},
                  1.1f);
}

std::shared_ptr<Mesh> Shoe() {
    const float ground = -human::kHipHeight;
    auto mesh = std::make_shared<Mesh>();
    mesh->Append(*Mesh::RoundedBox({0.11f, 0.075f, 0.25f}, 0.035f), At({0.0f, ground + 0.05f, 0.045f}));
    // The ankle in the shoe's collar.
    mesh->Append(*Mesh::Lathe({{0.05f, ground + 0.06f}, {0.055f, ground + 0.1f}, {0.0f, ground + 0.1f}}, 10));
    // The sole, darker, under all of it.
    mesh->Append(*Mesh::RoundedBox({0.118f, 0.025f, 0.262f}, 0.01f), At({0.0f, ground + 0.0125f, 0.045f}),
                 Vec4(0.45f, 0.43f, 0.42f, 1.0f));
    return mesh;
}

// The shapes in grey, shaded by their vertex colours; a look paints them.
struct Shapes {
    std::shared_ptr<Mesh> torso = Torso(); // sub-mesh 0 the shirt, 1 the open collar
    std::shared_ptr<Mesh> hips = Hips();
    std::shared_ptr<Mesh> neck = Neck();
    std::shared_ptr<Mesh> skull = Skull();
    std::shared_ptr<Mesh> hair = Hair();
    std::shared_ptr<Mesh> hairBack = HairBack();
    std::shared_ptr<Mesh> eye = Eye();
    std::shared_ptr<Mesh> nose = Nose();
    std::shared_ptr<Mesh> sleeve = Sleeve();
    std::shared_ptr<Mesh> forearm = Forearm();
    std::shared_ptr<Mesh> leg = Leg();
    std::shared_ptr<Mesh> shoe = Shoe();
};

// Appends `part` placed by `placed`, the vertices of its sub-mesh i multiplied by `colours[i]`
// (the last colour for any further sub-meshes), all into `into`'s last sub-mesh.
void Paint(Mesh& into, const Mesh& part, const Mat4& placed, std::initializer_list<Vec3> colours) {
    Mesh painted = part;
    std::vector<Vec3> colourOf(part.vertices.size(), *colours.begin());
    for (size_t sub = 0; sub < part.SubMeshCount(); ++sub) {
        const Vec3 colour = *(colours.begin() + std::min(sub, colours.size() - 1));
        const engine::SubMesh range = part.GetSubMesh(sub);
        for (uint32_t i = range.firstIndex; i < range.firstIndex + range.indexCount; ++i) {
            colourOf[part.indices[i]] = colour;
        }
    }
    for (size_t v = 0; v < painted.vertices.size(); ++v) {
        painted.vertices[v].color *= Vec4(colourOf[v], 1.0f);
    }
    painted.subMeshes.clear();
    into.Append(painted, placed);
}

std::unique_ptr<HumanMeshes> Dress(const Shapes& shapes, const HumanLook& look) {
    using namespace human;
    auto dressed = std::make_unique<HumanMeshes>();
    auto torso = std::make_shared<Mesh>();
    Paint(*torso, *shapes.torso, Mat4(1.0f), {look.shirt, look.under});
    Paint(*torso, *shapes.hips, Mat4(1.0f), {look.trousers});
    Paint(*torso, *shapes.neck, Mat4(1.0f), {look.skin * 0.92f});
    auto head = std::make_shared<Mesh>();
    Paint(*head, *shapes.skull, Mat4(1.0f), {look.skin});
    Paint(*head, *shapes.nose, At(kNose), {look.skin * 0.95f});
    Paint(*head, *shapes.hair, Mat4(1.0f), {look.hair});
    Paint(*head, *shapes.hairBack, Mat4(1.0f), {look.hair});
    for (const float side : {-1.0f, 1.0f}) {
        Paint(*head, *shapes.eye, At(kEyeRight * Vec3(side, 1.0f, 1.0f)), {Vec3(1.0f)});
    }
    auto body = std::make_shared<Mesh>();
    body->Append(*torso);
    body->Append(*head, At({0.0f, kHeadCentre, 0.0f}));
    auto arm = std::make_shared<Mesh>();
    Paint(*arm, *shapes.sleeve, Mat4(1.0f), {look.shirt});
    Paint(*arm, *shapes.forearm, Mat4(1.0f), {look.skin});
    auto leg = std::make_shared<Mesh>();
    Paint(*leg, *shapes.leg, Mat4(1.0f), {look.trousers});
    Paint(*leg, *shapes.shoe, Mat4(1.0f), {look.shoes});
    *dressed = {body, torso, head, arm, leg};
    return dressed;
}

} // namespace

const HumanMeshes& HumanMeshesOf(const HumanLook& look) {
    static const Shapes shapes;
    static std::map<std::array<float, 18>, std::unique_ptr<HumanMeshes>> dressed;
    std::array<float, 18> key{};
    size_t i = 0;
    for (const Vec3& colour : {look.skin, look.hair, look.shirt, look.trousers, look.shoes, look.under}) {
        for (int c = 0; c < 3; ++c) {
            key[i++] = colour[c];
        }
    }
    auto& entry = dressed[key];
    if (!entry) {
        entry = Dress(shapes, look);
    }
    return *entry;
}

std::shared_ptr<engine::Material> HumanMaterial() {
    return WeaponMaterial(Vec3(1.0f));
}

} // namespace content
