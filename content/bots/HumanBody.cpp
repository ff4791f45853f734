#include "content/bots/HumanBody.h"

#include <array>

#include "content/bots/HumanMeshes.h"
#include "content/kit/WeaponModels.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/ai/HumanWalkCycle.h"

namespace content {

namespace {

using engine::Vec3;

uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

template <size_t N> Vec3 Pick(const std::array<Vec3, N>& palette, uint32_t bits) {
    return palette[bits % N];
}

engine::GameObject& Pivot(engine::GameObject& parent, const char* name, Vec3 position) {
    engine::GameObject& pivot = parent.GetEngine().CreateObject(name, &parent.GetTransform());
    pivot.GetTransform().SetLocalPosition(position);
    return pivot;
}

} // namespace

HumanLook HumanLookOf(uint32_t seed) {
    static constexpr std::array<Vec3, 6> kSkins{{{0.96f, 0.8f, 0.69f},
                                                 {0.9f, 0.7f, 0.55f},
                                                 {0.78f, 0.57f, 0.42f},
                                                 {0.6f, 0.42f, 0.3f},
                                                 {0.42f, 0.29f, 0.2f},
                                                 {0.98f, 0.87f, 0.78f}}};
    static constexpr std::array<Vec3, 5> kHair{{{0.1f, 0.08f, 0.06f},
                                                {0.35f, 0.22f, 0.1f},
                                                {0.85f, 0.7f, 0.35f},
                                                {0.55f, 0.2f, 0.08f},
                                                {0.6f, 0.6f, 0.6f}}};
    // Bright shirts so a human stands out against grey walls and reads as a person, not a prop.
    static constexpr std::array<Vec3, 10> kShirts{{{0.85f, 0.2f, 0.2f},
                                                   {0.2f, 0.45f, 0.85f},
                                                   {0.95f, 0.75f, 0.15f},
                                                   {0.25f, 0.7f, 0.3f},
                                                   {0.9f, 0.5f, 0.15f},
                                                   {0.6f, 0.3f, 0.75f},
                                                   {0.95f, 0.95f, 0.95f},
                                                   {0.15f, 0.7f, 0.75f},
                                                   {0.9f, 0.45f, 0.6f},
                                                   {0.35f, 0.35f, 0.38f}}};
    static constexpr std::array<Vec3, 5> kTrousers{{{0.15f, 0.2f, 0.4f},
                                                    {0.2f, 0.2f, 0.22f},
                                                    {0.45f, 0.35f, 0.22f},
                                                    {0.3f, 0.35f, 0.25f},
                                                    {0.55f, 0.55f, 0.6f}}};
    static constexpr std::array<Vec3, 3> kShoes{
        {{0.08f, 0.07f, 0.06f}, {0.35f, 0.2f, 0.1f}, {0.85f, 0.85f, 0.85f}}};
    // Light or dark against the shirt: white, grey, black, pale blue, cream.
    static constexpr std::array<Vec3, 5> kUnder{{{0.93f, 0.93f, 0.9f},
                                                 {0.55f, 0.56f, 0.58f},
                                                 {0.1f, 0.1f, 0.11f},
                                                 {0.7f, 0.8f, 0.92f},
                                                 {0.9f, 0.85f, 0.7f}}};
    const uint32_t a = Mix(seed * 2654435761u + 1u);
    const uint32_t b = Mix(a + 0x9e3779b9u);
    // A third draw for what came later, so the first colours stay what each seed always gave.
    const uint32_t c = Mix(b + 0x9e3779b9u);
    return {Pick(kSkins, a),         Pick(kHair, a >> 8),   Pick(kShirts, b),
            Pick(kTrousers, b >> 8), Pick(kShoes, b >> 16), Pick(kUnder, c)};
}

HumanBodyParts BuildHumanBody(engine::GameObject& root, const HumanLook& look, WeaponFamily weaponFamily) {
    using namespace human;
    const HumanMeshes& meshes = HumanMeshesOf(look);
    HumanBodyParts parts;
    engine::GameObject& body = Pivot(root, "Body", Vec3(0.0f));
    parts.body = &body;

    // A mesh per group of parts that move together, at its pivot's origin, unscaled, in the
    // look's colours. The other parts are drawn by their group's mesh and keep no shape of their
    // own; they stay so that a human is made of the objects it always was (and every later
    // object's id, which traces show, stays as it was).
    const auto part = [](engine::GameObject& parent, const char* name,
                         const std::shared_ptr<engine::Mesh>& mesh) -> engine::GameObject& {
        return AddModelPart(parent, name, mesh, Vec3(0.0f), Vec3(1.0f), Vec3(1.0f));
    };
    parts.torso = &part(body, "Torso", meshes.body);
    part(body, "Hips", nullptr);

    // The face (+Z) has eyes, brows, a nose and lips, so the way a human faces shows from afar.
    engine::GameObject& head = Pivot(body, "Head", {0.0f, kHeadCentre, 0.0f});
    parts.head = &head;
    for (const char* drawn : {"Skull", "Hair", "Hair Back"}) {
        part(head, drawn, nullptr);
    }
    // Where the face's features are, for whoever looks for them.
    for (const float side : {-1.0f, 1.0f}) {
        part(head, side < 0.0f ? "Eye L" : "Eye R", nullptr)
            .GetTransform()
            .SetLocalPosition(kEyeRight * Vec3(side, 1.0f, 1.0f));
    }
    part(head, "Nose", nullptr).GetTransform().SetLocalPosition(kNose);
    part(body, "Neck", nullptr);

    // Legs hang from pivots at the hips, arms from pivots at the shoulders.
    auto leg = [&](const char* name, float side) {
        engine::GameObject& pivot = Pivot(body, name, {side * kHipSpread, kHipHeight, 0.0f});
        part(pivot, "Thigh", meshes.leg);
        part(pivot, "Shoe", nullptr);
        return &pivot;
    };
    parts.legLeft = leg("Leg L", -1.0f);
    parts.legRight = leg("Leg R", 1.0f);
    auto arm = [&](const char* name, float side) {
        engine::GameObject& pivot =
            Pivot(body, name, {side * kShoulderSpread, kShoulderHeight - 0.03f, 0.0f});
        part(pivot, "Sleeve", meshes.arm);
        part(pivot, "Forearm", nullptr);
        return &pivot;
    };
    parts.armLeft = arm("Arm L", -1.0f);
    parts.armRight = arm("Arm R", 1.0f);

    // The weapon sits in the right hand, turned so that it points ahead when the arm is raised
    // forward (the walk cycle raises it while the weapon shows). Real size: held models are
    // built in metres.
    engine::GameObject& weapon = Pivot(*parts.armRight, "Weapon", {0.0f, -kArmSize.y + 0.02f, 0.03f});
    weapon.GetTransform().SetLocalEulerAngles({80.0f, 0.0f, 0.0f});
    BuildHeldModel(weapon, weaponFamily, false);
    weapon.SetActive(false);
    parts.weapon = &weapon;

    auto& walk = root.AddComponent<HumanWalkCycle>();
    walk.body = engine::Ref<engine::GameObject>(parts.body);
    walk.legLeft = engine::Ref<engine::GameObject>(parts.legLeft);
    walk.legRight = engine::Ref<engine::GameObject>(parts.legRight);
    walk.armLeft = engine::Ref<engine::GameObject>(parts.armLeft);
    walk.armRight = engine::Ref<engine::GameObject>(parts.armRight);
    walk.weapon = engine::Ref<engine::GameObject>(parts.weapon);
    parts.walk = &walk;
    return parts;
}

} // namespace content
