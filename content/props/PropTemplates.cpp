/*
 * Builds three shootable props as engine templates: a practice target, an explosive barrel and a
 * gas tank. Each public function keeps one static Template that pairs a name with a builder, and
 * the builder fills the root with coloured parts, box colliders, a rigid body and a game script.
 * Parts and colliders are placed separately, so resizing a part leaves its collider as it was. The
 * jet's mesh and material, the hiss and the gas spray are made on first use and shared by every
 * tank. In the barrel and the tank the script is added last, once the things it is handed exist.
 */
#include "content/props/PropTemplates.h"

#include <cmath>
#include <memory>
#include <vector>

#include "content/bots/DeathEffects.h"
#include "content/kit/WeaponModels.h"
#include "content/kit/WeaponSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/legacy/ExplosiveBarrelScript.h"
#include "game/weapons/legacy/GasTankScript.h"
#include "game/weapons/legacy/TargetScript.h"
#include "game/world/ParticleBurst.h"

namespace content {

namespace {

using engine::Vec3;
using namespace Vantor::Tessark::Legacy;

// Adds a new box on each call and never reuses one already there, so two calls on the same object
// give it a compound shape, as on the target's board. Centre and size are given in the object's
// own space.
engine::BoxCollider& AddBox(engine::GameObject& object, Vec3 center, Vec3 size) {
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.SetCenter(center);
    box.SetSize(size);
    return box;
}

// A flat round face of `diameter` metres looking along +Z, `depth` in front of its parent's
// origin: the target's rings, the barrel's label.
void AddRing(engine::GameObject& parent, const char* name, Vec3 at, float diameter, Vec3 rgb) {
    // The cylinder's height, here 4 mm, runs along its local Y; the 90 degree turn about X points
    // that axis along Z, so the round face is seen from the front.
    AddModelPart(parent, name, UnitCylinder(), at, {diameter, 0.004f, diameter}, rgb, {90.0f, 0.0f, 0.0f});
}

// Makes two objects: the root, which gets a collider but no rigid body, and a child board with its
// own body, so that the board can turn while the stand stays put.
void BuildPracticeTarget(engine::GameObject& root) {
    const Vec3 steel{0.22f, 0.23f, 0.25f};
    // The stand: a low sled of two runners and a cross bar with the hinge block, part of the map.
    for (const float x : {-0.36f, 0.36f}) {
        AddModelPart(root, "Runner", UnitBox(), {x, 0.04f, 0.0f}, {0.08f, 0.08f, 0.7f}, steel);
    }
    AddModelPart(root, "Cross Bar", UnitBox(), {0.0f, 0.06f, 0.0f}, {0.8f, 0.08f, 0.1f}, steel);
    AddModelPart(root, "Hinge", UnitCylinder(), {0.0f, kPracticeTargetHingeHeight, 0.0f},
                 {0.08f, 0.2f, 0.08f}, {0.5f, 0.5f, 0.52f}, {0.0f, 0.0f, 90.0f});
    // One box covers the whole sled: 0.8 m is the runners' outer width (0.36 + 0.04 on each side),
    // and it reaches from the ground to 0.12 m.
    AddBox(root, {0.0f, 0.06f, 0.0f}, {0.8f, 0.12f, 0.7f});

    // The board swings about its origin, the hinge; everything on it turns with it.
    engine::GameObject& board = root.GetEngine().CreateObject("Board", &root.GetTransform());
    board.GetTransform().SetLocalPosition({0.0f, kPracticeTargetHingeHeight, 0.0f});
    board.SetTag("Target");
    // Kinematic, so gravity and impacts don't push the board over; its pose changes only when code
    // sets it.
    board.AddComponent<engine::Rigidbody>().SetKinematic(true);
    board.AddComponent<TargetScript>();
    // Heights on the board count from the hinge, not the ground, so the hinge height comes off:
    // 1.85 - 0.15 - 0.4 = 1.3 m. The plate then spans 0.9 to 1.7 m above the hinge, which puts its
    // top at 1.85 m above the ground.
    const float plateCentre =
        kPracticeTargetHeight - kPracticeTargetHingeHeight - kPracticeTargetBoardSize * 0.5f;
    // 1.5 - 0.15 = 1.35 m, so the rings sit 5 cm above the plate's centre.
    const float ringCentre = kPracticeTargetBullseyeHeight - kPracticeTargetHingeHeight;
    // Runs from the hinge up to the plate's centre, set back 3 cm so that it stays behind the
    // plate's front face.
    AddModelPart(board, "Post", UnitBox(), {0.0f, plateCentre * 0.5f, -0.03f}, {0.07f, plateCentre, 0.04f},
                 steel);
    AddModelPart(board, "Plate", UnitBox(), {0.0f, plateCentre, 0.0f},
                 {kPracticeTargetBoardSize, kPracticeTargetBoardSize, 0.04f}, {0.72f, 0.58f, 0.38f});
    // Rings from the outside in, each a hair in front of the last.
    struct Ring {
        float diameter;
        Vec3 rgb;
    };
    // The diameters must keep falling: each disc is drawn in front of the one before, and a larger
    // one later in the list would cover the smaller ones.
    const Ring rings[] = {{0.74f, {0.95f, 0.95f, 0.92f}},
                          {0.6f, {0.8f, 0.1f, 0.08f}},
                          {0.44f, {0.95f, 0.95f, 0.92f}},
                          {0.28f, {0.8f, 0.1f, 0.08f}},
                          {0.12f, {0.98f, 0.82f, 0.1f}}};
    // The first disc spans 0.020 to 0.024 m, its back touching the plate's front at 0.02. The 3 mm
    // step is less than the 4 mm thickness, so neighbours overlap by 1 mm with no gap, yet their
    // front faces never share a plane.
    float depth = 0.022f;
    for (const Ring& ring : rings) {
        AddRing(board, "Ring", {0.0f, ringCentre, depth}, ring.diameter, ring.rgb);
        depth += 0.003f;
    }
    // These two boxes follow the plate and the post. They belong to the board, so they swing with
    // it; the plate's box is 2 cm thicker than the plate it covers.
    AddBox(board, {0.0f, plateCentre, 0.0f}, {kPracticeTargetBoardSize, kPracticeTargetBoardSize, 0.06f});
    AddBox(board, {0.0f, plateCentre * 0.5f, -0.03f}, {0.07f, plateCentre, 0.04f});
}

void BuildExplosiveBarrel(engine::GameObject& root) {
    root.SetTag("ExplosiveBarrel");
    const Vec3 red{0.75f, 0.07f, 0.05f};
    const Vec3 darkRed{0.45f, 0.04f, 0.03f};
    const float r = kBarrelDiameter * 0.5f;
    AddModelPart(root, "Drum", UnitCylinder(), {0.0f, kBarrelHeight * 0.5f, 0.0f},
                 {kBarrelDiameter, kBarrelHeight, kBarrelDiameter}, red);
    // Rolling hoops and the rims top and bottom.
    for (const float y : {0.02f, kBarrelHeight * 0.33f, kBarrelHeight * 0.67f, kBarrelHeight - 0.02f}) {
        // The extra 0.025 m of diameter makes each hoop stand 12.5 mm proud of the drum.
        AddModelPart(root, "Hoop", UnitCylinder(), {0.0f, y, 0.0f},
                     {kBarrelDiameter + 0.025f, 0.03f, kBarrelDiameter + 0.025f}, darkRed);
    }
    AddModelPart(root, "Lid", UnitCylinder(), {0.0f, kBarrelHeight + 0.002f, 0.0f},
                 {kBarrelDiameter - 0.04f, 0.004f, kBarrelDiameter - 0.04f}, {0.3f, 0.05f, 0.04f});
    AddModelPart(root, "Bung", UnitCylinder(), {0.14f, kBarrelHeight + 0.012f, 0.08f}, {0.07f, 0.02f, 0.07f},
                 {0.6f, 0.6f, 0.58f});
    // The warning label on the front: a yellow diamond with a black flame mark.
    AddModelPart(root, "Label", UnitBox(), {0.0f, kBarrelHeight * 0.5f, r + 0.004f}, {0.2f, 0.2f, 0.006f},
                 {0.98f, 0.8f, 0.08f}, {0.0f, 0.0f, 45.0f});
    // Spans r + 0.006 to r + 0.010, while the label ends at r + 0.007: the mark is sunk 1 mm into
    // the label and shows 3 mm in front of it.
    AddModelPart(root, "Flame", UnitBox(), {0.0f, kBarrelHeight * 0.5f - 0.01f, r + 0.008f},
                 {0.05f, 0.09f, 0.004f}, {0.05f, 0.05f, 0.05f});
    AddModelPart(root, "Flame Tip", UnitBox(), {0.0f, kBarrelHeight * 0.5f + 0.045f, r + 0.008f},
                 {0.03f, 0.03f, 0.004f}, {0.05f, 0.05f, 0.05f}, {0.0f, 0.0f, 45.0f});

    // Raised by half its height so that the box's bottom is at the root's origin, where the barrel
    // meets the ground.
    AddBox(root, {0.0f, kBarrelHeight * 0.5f, 0.0f}, {kBarrelDiameter, kBarrelHeight, kBarrelDiameter});
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(kBarrelMass);
    body.SetAngularDrag(0.3f);
    auto& script = root.AddComponent<ExplosiveBarrelScript>();
    // Mid-height of the drum, 0.44 m up, the same point as the collider's centre; the root's
    // origin is at ground level.
    script.blastCentre = {0.0f, kBarrelHeight * 0.5f, 0.0f};
    script.blast.effect = &BlastTemplate();
}

// A cone of unit length along -Y from its tip at the origin, 1 m across at the far end.
std::shared_ptr<engine::Mesh> JetCone() {
    // Built on the first call only; later calls return the same mesh, so a change made through one
    // tank's pointer would show on all of them.
    static const std::shared_ptr<engine::Mesh> cone = [] {
        constexpr int kSides = 12;
        std::vector<Vec3> triangles;
        for (int i = 0; i < kSides; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kSides;
            // Taken from i + 1 so that each side ends where the next begins. The last side ends at
            // a full turn and closes the cone: with 12 sides, each covers 30 degrees.
            const float b = 6.2831853f * static_cast<float>(i + 1) / kSides;
            const Vec3 p{0.5f * std::cos(a), -1.0f, 0.5f * std::sin(a)};
            const Vec3 q{0.5f * std::cos(b), -1.0f, 0.5f * std::sin(b)};
            // Three corners per side, 36 in all, with no shared vertices. No triangles close the
            // far end, so the cone is open there.
            triangles.insert(triangles.end(), {Vec3(0.0f), p, q});
        }
        return engine::Mesh::FromTriangles(triangles);
    }();
    return cone;
}

std::shared_ptr<engine::Material> JetMaterial() {
    static const std::shared_ptr<engine::Material> material = [] {
        auto made = engine::Material::Make({0.88f, 0.94f, 1.0f, 0.55f}, false);
        made->alpha = engine::Material::Alpha::Blend;
        // The cone is an open, see-through shell, so its inner faces can be seen and must be drawn
        // too.
        made->twoSided = true;
        return made;
    }();
    return material;
}

AudioClipRef HissSound() {
    // Bright noise with a slow flutter, 1 s, played in a loop while the gas escapes.
    static const AudioClipRef clip = [] {
        std::vector<float> hiss = engine::AudioSynth::Noise(1.0f, 0x6A5u);
        engine::AudioSynth::HighPass(hiss, 2200.0f);
        engine::AudioSynth::LowPass(hiss, 9000.0f);
        const float rate = static_cast<float>(engine::AudioSynth::kDefaultRate);
        for (size_t i = 0; i < hiss.size(); ++i) {
            // The gain swings between 0.7 and 1.0. Seven whole cycles fit the one-second clip, so
            // the flutter is at the same phase at the end as at the start; a fractional rate would
            // make it jump at each loop.
            hiss[i] *= 0.85f + 0.15f * std::sin(6.2831853f * 7.0f * static_cast<float>(i) / rate);
        }
        // Comes after the filters and the flutter, since both change the level.
        engine::AudioSynth::Normalize(hiss, 0.6f);
        return KeepClip("Gas Hiss", std::move(hiss));
    }();
    return clip;
}

// Gas bursting out round a holed tank's foot for the moment before it takes off: pale puffs
// thrown up and out in four waves a tenth of a second apart, swelling as they slow.
const engine::Template& GasSprayTemplate() {
    static const engine::Template prefab{"Gas Spray", [](engine::GameObject& root) {
                                             auto& burst = root.AddComponent<ParticleBurst>();
                                             for (int wave = 0; wave < 4; ++wave) {
                                                 // Puffs live 0.5 to 0.9 s but waves start 0.1 s
                                                 // apart, so the waves overlap. The last one starts
                                                 // at 0.3 s, and its puffs are gone by about 1.2 s.
                                                 burst.Add({.count = 8,
                                                            .speedMin = 1.5f,
                                                            .speedMax = 4.0f,
                                                            .cone = 75.0f,
                                                            .gravity = -0.5f,
                                                            .drag = 2.5f,
                                                            .lifeMin = 0.5f,
                                                            .lifeMax = 0.9f,
                                                            .sizeStart = 0.12f,
                                                            .sizeEnd = 0.7f,
                                                            .colourA = {0.95f, 0.97f, 1.0f, 0.7f},
                                                            .colourB = {0.85f, 0.9f, 0.95f, 0.5f},
                                                            .delay = 0.1f * static_cast<float>(wave)});
                                             }
                                         }};
    return prefab;
}

void BuildGasTank(engine::GameObject& root) {
    root.SetTag("GasTank");
    const Vec3 green{0.12f, 0.42f, 0.3f};
    const float d = kGasTankDiameter;
    AddModelPart(root, "Foot Ring", UnitCylinder(), {0.0f, 0.03f, 0.0f}, {d - 0.02f, 0.06f, d - 0.02f},
                 {0.2f, 0.2f, 0.2f});
    // Stands on the foot ring, from 0.06 to 0.88 m. Heights in this builder are literal numbers,
    // so changing kGasTankDiameter alters only the widths.
    AddModelPart(root, "Shell", UnitCylinder(), {0.0f, 0.47f, 0.0f}, {d, 0.82f, d}, green);
    // A sphere flattened to 0.2 m and centred on the shell's top edge: the lower half is hidden
    // inside the shell, the upper half forms the dome.
    AddModelPart(root, "Shoulder", UnitSphere(), {0.0f, 0.88f, 0.0f}, {d, 0.2f, d}, {0.92f, 0.92f, 0.9f});
    AddModelPart(root, "Band", UnitCylinder(), {0.0f, 0.55f, 0.0f}, {d + 0.006f, 0.1f, d + 0.006f},
                 {0.92f, 0.92f, 0.9f});
    const Vec3 brass{0.78f, 0.62f, 0.25f};
    AddModelPart(root, "Valve", UnitCylinder(), {0.0f, 1.0f, 0.0f}, {0.05f, 0.1f, 0.05f}, brass);
    AddModelPart(root, "Valve Wheel", UnitCylinder(), {0.0f, 1.06f, 0.0f}, {0.11f, 0.018f, 0.11f},
                 {0.1f, 0.1f, 0.1f});
    AddModelPart(root, "Outlet", UnitCylinder(), {0.045f, 1.0f, 0.0f}, {0.03f, 0.06f, 0.03f}, brass,
                 {0.0f, 0.0f, 90.0f});

    // The jet leaves through the holed foot; the escaping gas drives the tank valve first.
    engine::GameObject& jet = root.GetEngine().CreateObject("Jet", &root.GetTransform());
    jet.GetTransform().SetLocalPosition({0.0f, 0.02f, 0.0f});
    // Scales the unit cone to 0.75 m long and 0.22 m across at its open end, pointing down from 2
    // cm above the tank's bottom.
    jet.GetTransform().SetLocalScale({0.22f, 0.75f, 0.22f});
    auto& renderer = jet.AddComponent<engine::MeshRenderer>();
    renderer.mesh = JetCone();
    renderer.material = JetMaterial();
    // Starts switched off, so an intact tank shows no jet; the script receives this object below.
    jet.SetActive(false);

    // The reference is used again after more components have been added to the root, so this code
    // relies on a component keeping its address.
    auto& hiss = root.AddComponent<engine::AudioSource>();
    hiss.clip = HissSound();
    hiss.loop = true;
    hiss.volume = 0.8f;
    hiss.spatialBlend = 1.0f;

    AddBox(root, {0.0f, 0.52f, 0.0f}, {d, 1.04f, d});
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(kGasTankMass);
    body.SetDrag(0.2f);
    // Far stronger than the barrel's 0.3, so the tank's spin dies down sooner.
    body.SetAngularDrag(2.0f);
    auto& script = root.AddComponent<GasTankScript>();
    script.jet = &jet;
    script.hiss = &hiss;
    // The address stays good because the template is a static that outlives every tank.
    script.ventEffect = &GasSprayTemplate();
    script.blast.effect = &BlastTemplate();
}

} // namespace

const engine::Template& PracticeTargetTemplate() {
    // Made on the first call and kept until the program ends, so callers may store its address.
    // The same holds for the two functions below; AddSandbox keeps the barrel's in BoxsObj.
    static const engine::Template prefab{"Practice Target", BuildPracticeTarget};
    return prefab;
}

const engine::Template& ExplosiveBarrelTemplate() {
    static const engine::Template prefab{"Explosive Barrel", BuildExplosiveBarrel};
    return prefab;
}

const engine::Template& GasTankTemplate() {
    static const engine::Template prefab{"Gas Tank", BuildGasTank};
    return prefab;
}

} // namespace content
