/*
 * Turns the plain data of a loaded map into engine objects: look, sun, merged surfaces, colliders,
 * lights, walk points, spawn, loot, props, the player and a fall guard. Build runs the steps in a
 * fixed order, since mesh nodes must all be gathered before the shared surfaces become objects,
 * and the spawn must be settled before the player and the guard are placed. Where walk points or a
 * spawn are not marked, WalkableGeometry feeds the navigation mesh they are derived from, so it
 * has to describe the same solids that AddMeshNode gives to physics. The SceneFor functions wrap
 * all this in callbacks that a scene load can run again, and a refused map gets a bare floor
 * instead.
 */
#include "content/maps/MapSceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/bots/LootLooks.h"
#include "content/kit/SceneKit.h"
#include "content/kit/WeaponSounds.h"
#include "content/maps/AmbientSounds.h"
#include "content/maps/MapLoader.h"
#include "content/maps/MapNavPoints.h"
#include "content/maps/MapWarmUp.h"
#include "content/player/PlayerTemplate.h"
#include "content/props/PropTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/BakedOcclusion.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/Texture.h"
#include "game/character/Character.h"
#include "game/modes/Loot.h"
#include "game/world/FallGuard.h"
#include "game/world/MapLook.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Mat4;
using engine::Quat;
using engine::Vec3;
using engine::Vec4;

constexpr Vec3 kCrateColour{0.7f, 0.52f, 0.28f};
constexpr float kCrateSize = 0.8f; // metres
constexpr float kCrateMass = 8.0f; // kg

// The map's pictures, decoded once per scene build and shared by every material that uses them.
struct MapTextures {
    // Runs parallel to map.images. A null entry means either not asked for yet or refused; `tried`
    // tells the two apart.
    std::vector<std::shared_ptr<engine::Texture>> decoded;
    std::vector<bool> tried;

    // Gives null for an index outside the list, which covers a negative index for a material
    // without a picture, and for a picture that could not be decoded. Callers pass the null on as
    // "no texture".
    std::shared_ptr<engine::Texture> Get(const MapData& map, int image) {
        if (image < 0 || static_cast<size_t>(image) >= map.images.size()) {
            return nullptr;
        }
        // Sized at the first request. Just the count is compared, so one MapTextures must serve
        // one map: a second map with as many images would get the first one's pictures.
        if (decoded.size() != map.images.size()) {
            decoded.assign(map.images.size(), nullptr);
            tried.assign(map.images.size(), false);
        }
        const auto i = static_cast<size_t>(image);
        if (!tried[i]) {
            // Marked before decoding, so a refused picture is tried and logged once, not again for
            // each material that names it.
            tried[i] = true;
            const MapImage& source = map.images[i];
            // A picture the engine refuses is logged by it; the surface keeps its base colour.
            decoded[i] = engine::Texture::FromEncoded(
                std::string_view(reinterpret_cast<const char*>(source.bytes.data()), source.bytes.size()),
                map.file + ": " + source.name);
            if (decoded[i]) {
                decoded[i]->anisotropic = true; // floors and walls, seen along the ground
            }
        }
        return decoded[i];
    }
};

std::shared_ptr<engine::Material> MakeMaterial(const MapData& map, int index, Vec4 tint,
                                               MapTextures& textures) {
    if (index < 0) {
        return engine::Material::Make(tint);
    }
    const MapMaterial& source = map.materials[static_cast<size_t>(index)];
    auto material = engine::Material::Make(source.baseColor * tint, !source.unlit);
    if (std::max({source.emissive.r, source.emissive.g, source.emissive.b}) > 0.0f) {
        // A glowing surface (a lamp): drawn at its emitted colour, no light needed.
        material->lit = false;
        // Takes the brighter of base and emitted colour per channel, capped at 1, and keeps the
        // base's alpha. A base of (0.2, 0.2, 0.2) with emissive (3, 0.5, 0) becomes (1, 0.5, 0.2).
        material->color =
            Vec4(glm::min(glm::max(Vec3(material->color), source.emissive), Vec3(1.0f)), material->color.a);
    }
    switch (source.alpha) {
    case MapMaterial::Alpha::Opaque:
        break;
    case MapMaterial::Alpha::Mask:
        material->alpha = engine::Material::Alpha::Test;
        // Copied for masked materials alone. Opaque ones keep the default cutoff, so a stray value
        // in the map data can't stop SameLook from merging them.
        material->alphaCutoff = source.alphaCutoff;
        break;
    case MapMaterial::Alpha::Blend:
        material->alpha = engine::Material::Alpha::Blend;
        break;
    }
    material->twoSided = source.doubleSided;
    material->texture = textures.Get(map, source.image);
    return material;
}

// The vertex colours' average: the engine's meshes carry no colour per vertex, and files that
// paint whole parts one colour look right this way.
Vec4 AverageColour(const MapPrimitive& primitive) {
    // White leaves the material's colour as it is when multiplied in, and leaving here keeps the
    // division below from dividing by zero.
    if (primitive.colors.empty()) {
        return Vec4(1.0f);
    }
    Vec4 sum(0.0f);
    for (const Vec4& c : primitive.colors) {
        sum += c;
    }
    // Each vertex weighs the same, however large its triangles are: three white vertices and one
    // black one average to 0.75 grey.
    return sum / static_cast<float>(primitive.colors.size());
}

// The map's solid surfaces gathered by look: every primitive of every node with the same
// texture and switches goes into one world-space mesh, drawn in one call, instead of one call
// per node and primitive; each primitive's own colour goes into its vertices. Glass stays with
// its node, where it sorts by distance against other glass.
struct MapSurfaces {
    struct Surface {
        std::shared_ptr<engine::Material> material;
        std::shared_ptr<engine::Mesh> mesh = std::make_shared<engine::Mesh>();
    };
    // In order of first use. Add searches it from the front, so its cost grows with the number of
    // different looks, not with the number of nodes.
    std::vector<Surface> surfaces;

    // Colour is left out on purpose, as Add moves it into the vertices. Textures compare by
    // pointer, which works because MapTextures hands out one object per image. Any further
    // material switch that MakeMaterial starts to set must be compared here too, or parts that
    // differ in it will merge and be drawn with the first one's setting.
    static bool SameLook(const engine::Material& a, const engine::Material& b) {
        return a.texture == b.texture && a.alpha == b.alpha && a.alphaCutoff == b.alphaCutoff &&
               a.lit == b.lit && a.fog == b.fog && a.twoSided == b.twoSided;
    }
    // `part` with the material's colour in its vertices, into the surface of the material's look.
    void Add(const std::shared_ptr<engine::Material>& material, engine::Mesh& part) {
        // Changes the caller's part in place, so a part may be added once only; a second Add would
        // multiply the colour in again.
        for (engine::MeshVertex& v : part.vertices) {
            v.color *= material->color;
        }
        for (Surface& surface : surfaces) {
            if (SameLook(*surface.material, *material)) {
                surface.mesh->Append(part);
                return;
            }
        }
        // The surface's own material is white; the colours are in the vertices.
        auto white = std::make_shared<engine::Material>(*material);
        // Done on a copy, so the caller's material keeps its colour. Were the copy left tinted, a
        // colour of 0.5 would count both here and in the vertices and come out as 0.25.
        white->color = Vec4(1.0f);
        // The braces fill in the material alone; the member's initializer then makes a fresh,
        // empty mesh for this surface.
        surfaces.push_back({white});
        surfaces.back().mesh->Append(part);
    }
    // Call it after the last Add, when the meshes are complete. The vertices are already in world
    // space and the new objects are given no transform of their own, so `parent` must stand
    // unmoved at the origin.
    std::vector<engine::MeshRenderer*> AddTo(engine::Engine& engine, engine::Transform& parent) const {
        std::vector<engine::MeshRenderer*> renderers;
        for (size_t i = 0; i < surfaces.size(); ++i) {
            GameObject& object = engine.CreateObject("Map Surface " + std::to_string(i), &parent);
            auto& renderer = object.AddComponent<engine::MeshRenderer>();
            renderer.mesh = surfaces[i].mesh;
            renderer.material = surfaces[i].material;
            renderers.push_back(&renderer);
        }
        return renderers;
    }
};

// An unnamed node 12 with the fallback "Mesh" is called "Mesh 12".
std::string ObjectName(const std::string& name, const char* fallback, int index) {
    return name.empty() ? std::string(fallback) + " " + std::to_string(index) : name;
}

// The place and shape AddMeshNode gives a node's box collider: the mesh's own bounds, turned
// and scaled as the node is (a shear is dropped). False when the node is scaled to nothing.
bool NodeBox(const MapMesh& source, const Mat4& toWorld, Vec3& position, Quat& rotation, Vec3& scale,
             Vec3& center, Vec3& size) {
    // The matrix's first three columns are where the node's x, y and z axes end up in the world,
    // so their lengths are the scale along each.
    Vec3 axes[3] = {Vec3(toWorld[0]), Vec3(toWorld[1]), Vec3(toWorld[2])};
    scale = Vec3(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
    center = (source.boundsMin + source.boundsMax) * 0.5f;
    // A flat mesh still needs a box with some thickness: a 4 by 0 by 4 floor gets 4 by 0.02 by 4.
    // This is in the mesh's own units, before the node's scale.
    size = glm::max(source.boundsMax - source.boundsMin, Vec3(0.02f));
    // Must come before the axes are divided by their lengths. On this way out `position` and
    // `rotation` are left unset, so callers may not use them after a false.
    if (!(std::min({scale.x, scale.y, scale.z}) > 1e-6f)) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        axes[i] /= scale[i];
    }
    // A rotation can't mirror, so the mirroring is taken out of the x axis and put into the
    // centre. With x scaled by -1 and a centre at x = 2, the axis turns back to +x and the centre
    // becomes -2, the same place in the world. The size needs no change, as a box is symmetric
    // about its centre.
    if (glm::determinant(glm::mat3(toWorld)) < 0.0f) {
        axes[0] = -axes[0];
        center.x = -center.x;
    }
    position = Vec3(toWorld[3]);
    rotation = glm::normalize(glm::quat_cast(glm::mat3(axes[0], axes[1], axes[2])));
    return true;
}

// The mesh node's triangles baked into world space (the node's transform may shear, which an
// object's transform can't).
void AddMeshNode(engine::Engine& engine, const MapData& map, const MapMeshNode& node,
                 engine::Transform& parent, MapTextures& textures, MapSurfaces& surfaces) {
    const MapMesh& source = map.meshes[static_cast<size_t>(node.mesh)];
    // A mesh without primitives leaves no object at all; WalkableGeometry skips the same nodes.
    if (source.primitives.empty()) {
        return;
    }
    // The object is given no transform, because the vertices below carry the node's whole matrix.
    // Moving the matrix onto the object as well would apply it twice.
    GameObject& object = engine.CreateObject(ObjectName(node.name, "Mesh", node.node), &parent);
    if (!node.surface.empty()) {
        object.SetTag(node.surface);
    }
    const Mat4& toWorld = node.toWorld;
    // The inverse transpose keeps normals at right angles to their surface when the scale is
    // uneven. With x scaled by 2, a normal along (1, 1, 0) goes to (0.5, 1, 0) before it is
    // normalized, where the plain matrix would tilt it the wrong way to (2, 1, 0).
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toWorld)));
    const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.0f;
    auto mesh = std::make_shared<engine::Mesh>(); // the node's glass, if any
    // Gathered from all the node's primitives, glass included, so that one collider covers the
    // node although its drawing is split between the shared surfaces and its own mesh.
    std::vector<Vec3> colliderPoints;
    std::vector<uint32_t> colliderIndices;
    engine::MeshRenderer* renderer = nullptr;
    for (size_t p = 0; p < source.primitives.size(); ++p) {
        const MapPrimitive& primitive = source.primitives[p];
        engine::Mesh part;
        part.vertices.resize(primitive.positions.size());
        for (size_t i = 0; i < primitive.positions.size(); ++i) {
            engine::MeshVertex& v = part.vertices[i];
            v.position = Vec3(toWorld * Vec4(primitive.positions[i], 1.0f));
            const Vec3 n = normalMatrix * primitive.normals[i];
            // A normal that collapses to nothing, or whose length is not a number, fails the
            // comparison and points straight up, so normalize never divides by zero.
            v.normal = glm::length(n) > 1e-12f ? glm::normalize(n) : Vec3(0.0f, 1.0f, 0.0f);
            v.uv = primitive.uvs.empty() ? engine::Vec2(0.0f) : primitive.uvs[i];
        }
        part.indices = primitive.indices;
        // Mirroring reverses the way the corners go round, which would turn front faces into back
        // faces. Swapping two corners, 0 1 2 into 0 2 1, turns them back.
        if (mirrored) {
            for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
                std::swap(part.indices[i + 1], part.indices[i + 2]);
            }
        }
        // Each primitive counts its vertices from zero, so its indices are moved past the points
        // already gathered: after a first primitive of 24 vertices, index 3 of the second becomes
        // 27.
        const uint32_t base = static_cast<uint32_t>(colliderPoints.size());
        for (const engine::MeshVertex& v : part.vertices) {
            colliderPoints.push_back(v.position);
        }
        for (const uint32_t index : part.indices) {
            colliderIndices.push_back(base + index);
        }
        auto material = MakeMaterial(map, primitive.material, AverageColour(primitive), textures);
        // Opaque and masked parts leave the node here and are drawn by the shared surfaces. A node
        // without glass therefore gets no renderer of its own, just its collider and tag.
        if (material->alpha != engine::Material::Alpha::Blend) {
            surfaces.Add(material, part);
            continue;
        }
        if (!renderer) {
            renderer = &object.AddComponent<engine::MeshRenderer>();
            // Still empty at this point; the renderer shares the mesh, and the Append at the end
            // of the loop fills it.
            renderer->mesh = mesh;
            renderer->material = material;
        } else {
            // Has to come before the Append, so that this glass starts a new sub-mesh. Sub-meshes
            // and materials pair up by order: the first uses `material`, later ones the entries of
            // extraMaterials.
            mesh->BeginSubMesh();
            renderer->extraMaterials.push_back(material);
        }
        mesh->Append(part);
    }

    switch (node.collider) {
    case MapCollider::None:
        break;
    case MapCollider::Mesh: {
        auto& collider = object.AddComponent<engine::MeshCollider>();
        // Both lists are moved away here, so nothing after the switch may use them.
        collider.SetMesh(std::move(colliderPoints), std::move(colliderIndices));
        collider.SetFrontFacesOnly(MapSceneBuilder::FrontFacesOnly(map, source));
        break;
    }
    case MapCollider::Box: {
        // The box gets a child object because it needs the node's position, rotation and scale,
        // while the node's own object has to stay untransformed for its baked vertices. The child
        // carries the surface tag too, as it is the one holding the collider.
        GameObject& box = engine.CreateObject(object.GetName() + " Box", &object.GetTransform());
        if (!node.surface.empty()) {
            box.SetTag(node.surface);
        }
        Vec3 position, scale, center, size;
        Quat rotation;
        // A node scaled to nothing keeps the child object but gets no collider.
        if (NodeBox(source, toWorld, position, rotation, scale, center, size)) {
            box.GetTransform().SetPositionAndRotation(position, rotation);
            box.GetTransform().SetLocalScale(scale);
            auto& collider = box.AddComponent<engine::BoxCollider>();
            collider.SetCenter(center);
            collider.SetSize(size);
        }
        break;
    }
    }
}

std::shared_ptr<engine::Mesh> LampMesh() {
    // One panel, made at the first lamp and shared by every later one, also across scene loads.
    static const std::shared_ptr<engine::Mesh> mesh = engine::Mesh::Box({0.6f, 0.04f, 0.6f});
    return mesh;
}

void AddLight(engine::Engine& engine, const MapLight& light, engine::Transform& parent) {
    GameObject& lamp = engine.CreateObject(ObjectName(light.at.name, "Light", light.at.node), &parent);
    lamp.GetTransform().SetPositionAndRotation(light.at.position, light.at.rotation);
    auto& renderer = lamp.AddComponent<engine::MeshRenderer>();
    renderer.mesh = LampMesh();
    // Glow materials are shared by lamps of the same colour and live on after the scene. The map
    // is not locked, so lights must be built on one thread at a time.
    static std::map<std::tuple<float, float, float>, std::shared_ptr<engine::Material>> glows;
    auto& glow = glows[{light.color.r, light.color.g, light.color.b}];
    if (!glow) {
        // The panel's colour is capped at 1 per channel, while the point light below gets the full
        // value: a light of (2, 1, 0.5) has a panel of (1, 1, 0.5).
        glow = engine::Material::Make(Vec4(glm::min(light.color, Vec3(1.0f)), 1.0f), false);
        glow->castShadows = false;
    }
    renderer.material = glow;
    // The panel glows and its light reaches the room below; the panel itself casts no shadow
    // on the ceiling it hangs from.
    auto& pool = lamp.AddComponent<engine::PointLight>();
    pool.color = light.color;
    pool.intensity = light.intensity;
    pool.range = light.range;
    if (light.hum) {
        auto& hum = lamp.AddComponent<engine::AudioSource>();
        hum.clip = MainsHumSound();
        hum.loop = true;
        hum.spatialBlend = 1.0f;
        hum.volume = 0.25f;
        hum.playOnCreate = true;
    }
}

GameObject& AddLoot(engine::Engine& engine, const MapLoot& loot, engine::Transform& parent) {
    GameObject& object = engine.CreateObject("Loot " + std::to_string(loot.type), &parent);
    object.GetTransform().SetPosition(loot.at.position);
    auto& volume = object.AddComponent<engine::SphereCollider>();
    volume.SetRadius(0.6f);
    // With a radius of 0.6 the trigger reaches from 0.4 to 1.6 above the marker, at body height
    // rather than on the floor.
    volume.SetCenter({0.0f, 1.0f, 0.0f});
    volume.SetTrigger(true);
    auto& pickup = object.AddComponent<Loot>();
    // The number is cast unchecked, so it must already be a valid Loot::Type.
    pickup._type = static_cast<Loot::Type>(loot.type);
    pickup._adPickup = loot.adPickup;
    BuildLootLook(object, loot.type);
    return object;
}

GameObject& AddProp(engine::Engine& engine, const MapProp& prop) {
    // Props stand upright whatever way the marker leans; only its heading counts.
    const Vec3 forward = prop.at.rotation * engine::math::kForward;
    // A marker whose forward points straight up or down has no heading: x and z are both near
    // zero, LookRotation would have no direction to work with, and the prop gets no turn instead.
    const Quat heading = std::abs(forward.x) + std::abs(forward.z) > 1e-4f
                             ? engine::math::LookRotation(Vec3(forward.x, 0.0f, forward.z))
                             : Quat(1, 0, 0, 0);
    switch (prop.kind) {
    case MapProp::Kind::Barrel:
        return engine.Instantiate(ExplosiveBarrelTemplate(), prop.at.position, heading);
    case MapProp::Kind::GasTank:
        return engine.Instantiate(GasTankTemplate(), prop.at.position, heading);
    case MapProp::Kind::Target:
        return engine.Instantiate(PracticeTargetTemplate(), prop.at.position, heading);
    // The crate has no template. It leaves the switch and is built below from a loose box.
    case MapProp::Kind::Crate:
        break;
    }
    // Raised by half its size, 0.4 m, so that the box, placed by its centre, rests on the marker
    // instead of sinking into the floor.
    GameObject& crate = AddLooseBox(engine, "Crate", prop.at.position + Vec3(0.0f, kCrateSize / 2.0f, 0.0f),
                                    Vec3(kCrateSize), kCrateColour, kCrateMass);
    crate.GetTransform().SetRotation(heading);
    return crate;
}

// Keeps just the turn about the upright axis, by the same rule AddProp uses for props, so the
// player starts upright even from a tilted spawn marker.
Quat Heading(Quat rotation) {
    const Vec3 forward = rotation * engine::math::kForward;
    return std::abs(forward.x) + std::abs(forward.z) > 1e-4f
               ? engine::math::LookRotation(Vec3(forward.x, 0.0f, forward.z))
               : Quat(1, 0, 0, 0);
}

} // namespace

// One double-sided primitive makes the whole mesh count as double-sided, since a node's collider
// is a single mesh. Primitives without a material count as one-sided. The collider and the
// navigation geometry both ask here, which keeps them agreed on which sides are solid.
bool MapSceneBuilder::FrontFacesOnly(const MapData& map, const MapMesh& mesh) {
    return std::none_of(mesh.primitives.begin(), mesh.primitives.end(), [&](const MapPrimitive& primitive) {
        return primitive.material >= 0 && map.materials[static_cast<size_t>(primitive.material)].doubleSided;
    });
}

// Repeats the collider choices of AddMeshNode from the map data alone, without an engine, so it
// can run before the scene exists. A change to how colliders are made there has to be made here as
// well, or walkers will plan over floors that physics doesn't have. Nodes without a collider add
// nothing.
engine::NavMeshGeometry MapSceneBuilder::WalkableGeometry(const MapData& map) {
    engine::NavMeshGeometry walkable;
    for (const MapMeshNode& node : map.meshNodes) {
        const MapMesh& source = map.meshes[static_cast<size_t>(node.mesh)];
        if (source.primitives.empty()) {
            continue;
        }
        const Mat4& toWorld = node.toWorld;
        if (node.collider == MapCollider::Mesh) {
            // As AddMeshNode bakes them: world space, mirrored nodes' triangles turned back.
            const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.0f;
            std::vector<Vec3> points;
            std::vector<int> triangles;
            for (const MapPrimitive& primitive : source.primitives) {
                const int base = static_cast<int>(points.size());
                for (const Vec3& position : primitive.positions) {
                    points.emplace_back(toWorld * Vec4(position, 1.0f));
                }
                for (size_t i = 0; i + 2 < primitive.indices.size(); i += 3) {
                    const int a = base + static_cast<int>(primitive.indices[i]);
                    const int b = base + static_cast<int>(primitive.indices[i + 1]);
                    const int c = base + static_cast<int>(primitive.indices[i + 2]);
                    // The same corner swap as in AddMeshNode. It matters here because a one-sided
                    // mesh counts as floor by its front faces.
                    triangles.insert(triangles.end(), {a, mirrored ? c : b, mirrored ? b : c});
                }
            }
            walkable.AddMesh(Mat4(1.0f), points, triangles,
                             FrontFacesOnly(map, source) ? engine::NavMeshGeometry::FloorSides::Front
                                                         : engine::NavMeshGeometry::FloorSides::Both);
        } else if (node.collider == MapCollider::Box) {
            Vec3 position, scale, center, size;
            Quat rotation;
            // The same helper places the physics box, so the two can't drift apart; a node scaled
            // to nothing has no box in either.
            if (NodeBox(source, toWorld, position, rotation, scale, center, size)) {
                // The box object's transform, as Transform composes it.
                const Mat4 boxToWorld = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation) *
                                        glm::scale(Mat4(1.0f), scale);
                walkable.AddBox(boxToWorld, center, size);
            }
        }
    }
    return walkable;
}

// True when either is missing: a map with walk points but no spawn still needs the mesh to find
// one. When both are marked, Build neither derives anything nor looks at a prepared mesh.
bool MapSceneBuilder::NeedsNavMesh(const MapData& map) {
    return map.walkPoints.empty() || !map.spawn;
}

// `prepared` may be null, and is then made here when needed. If given, it must come from this same
// map's WalkableGeometry, as nothing checks that they match.
MapSceneParts MapSceneBuilder::Build(engine::Engine& engine, const MapData& map,
                                     std::shared_ptr<const engine::NavMeshBuildResult> prepared) {
    // The nextbots' voices and the weapons' sounds are made on other threads while the map's
    // meshes, pictures and colliders are made here; the level and the player wait only for
    // what is not done by the time they ask.
    StartMakingMapSounds();
    MapSceneParts parts;
    const MapSettings& settings = map.settings;
    engine::EngineLog::Info("Map \"{}\" ({}): {} meshes, {} walk points, {} loot, {} props", settings.title,
                            map.file, map.meshNodes.size(), map.walkPoints.size(), map.loot.size(),
                            map.props.size());

    auto& look = engine.CreateObject("Map Look").AddComponent<MapLook>();
    if (settings.ambientColor) {
        look.ambient = *settings.ambientColor;
    }
    if (settings.fogColor) {
        look.fogColor = Vec4(*settings.fogColor, 1.0f);
    }
    if (settings.fogDensity) {
        look.SetFogDensity(*settings.fogDensity);
    }
    look.exposure = settings.exposure;
    // The sky is switched on by its top colour alone. The horizon takes the map's fog colour, else
    // its sky colour, else the fog colour MapLook starts with, since look.fogColor is unchanged
    // when the map gives none.
    if (settings.skyTopColor) {
        look.sky.enabled = true;
        look.sky.zenith = *settings.skyTopColor;
        // Towards the horizon the sky fades into the fog, so the far ground meets it.
        look.sky.horizon =
            settings.fogColor ? *settings.fogColor : settings.skyColor.value_or(Vec3(look.fogColor));
        look.sky.sunDisc = settings.sunDisc;
    }

    GameObject& sun = engine.CreateObject("Sun");
    if (settings.sunDirection) {
        const Vec3 direction = *settings.sunDirection;
        // LookRotation needs an up vector that isn't parallel to the direction. For a unit
        // direction within about 8 degrees of vertical, such as (0, -1, 0) for a noon sun, forward
        // stands in for up.
        sun.GetTransform().SetRotation(engine::math::LookRotation(
            direction, std::abs(direction.y) > 0.99f ? engine::math::kForward : engine::math::kUp));
    } else {
        sun.GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    }
    auto& light = sun.AddComponent<engine::DirectionalLight>();
    if (settings.sunColor) {
        light.color = *settings.sunColor;
    }
    light.castShadows = settings.sunShadows;

    // Stays at the origin: the nodes and surfaces under it hold world-space vertices.
    GameObject& geometry = engine.CreateObject("Map");
    // A map is walked in whatever plays on it: its nav mesh is built as it loads, default settings.
    auto& surface = geometry.AddComponent<engine::NavMeshSurface>();
    surface.source = map.file;
    MapTextures textures;
    MapSurfaces surfaces;
    // All nodes go in before AddTo below, because a later node may still add to a surface that an
    // earlier one began.
    for (const MapMeshNode& node : map.meshNodes) {
        AddMeshNode(engine, map, node, geometry.GetTransform(), textures, surfaces);
    }
    // The surfaces darken in their corners once their occlusion is baked (off the frame thread),
    // at the quality levels that show it.
    geometry.AddComponent<engine::BakedOcclusion>().SetSurfaces(
        surfaces.AddTo(engine, geometry.GetTransform()));
    GameObject& lights = engine.CreateObject("Lights");
    for (const MapLight& fitting : map.lights) {
        AddLight(engine, fitting, lights.GetTransform());
    }
    // An empty name means no sound and passes quietly; a name that isn't found is logged and the
    // map still loads.
    if (const AmbientSound* ambient = FindAmbientSound(settings.ambientSound)) {
        auto& source =
            engine.CreateObject(std::string(ambient->objectName)).AddComponent<engine::AudioSource>();
        source.clip = ambient->clip();
        source.loop = true;
        source.volume = ambient->volume;
        source.playOnCreate = true;
    } else if (!settings.ambientSound.empty()) {
        engine::EngineLog::Warning("Map {}: no ambient sound \"{}\" (there are {}); the map is silent",
                                   map.file, settings.ambientSound, AmbientSoundNames());
    }

    // Walk points and the spawn: the file's, or spread over the navigation mesh.
    std::vector<Vec3> walkPoints;
    for (const MapMarker& marker : map.walkPoints) {
        walkPoints.push_back(marker.position);
    }
    // The zero is a placeholder. Without a marked spawn NeedsNavMesh is true, so the block below
    // replaces it before anything is placed.
    Vec3 spawnPosition = map.spawn ? map.spawn->position : Vec3(0.0f);
    const Quat spawnRotation = map.spawn ? Heading(map.spawn->rotation) : Quat(1, 0, 0, 0);
    if (NeedsNavMesh(map)) {
        // Built (or read from the cache) once, unless made ahead off the frame thread: the scene
        // gets this mesh when it loads.
        if (!prepared) {
            prepared = std::make_shared<engine::NavMeshBuildResult>(
                engine::NavigationSystem::Get(engine).PrepareSceneMesh(WalkableGeometry(map),
                                                                       surface.settings));
        }
        surface.prepared = prepared;
        const engine::NavMeshBuildResult& nav = *prepared;
        MapNavPoints derived;
        if (nav.mesh) {
            // A marked spawn is passed along so the points land on the connected part of the floor
            // where the player starts, not on one they can't reach.
            derived = MapNavPoints::Spread(*nav.mesh, kDerivedWalkPoints,
                                           map.spawn ? std::optional(map.spawn->position) : std::nullopt);
        }
        if (derived.walkPoints.empty()) {
            // Nothing walkable: stand over the middle of the map and let the fall guard help.
            derived.spawn = Vec3((map.boundsMin.x + map.boundsMax.x) / 2.0f, map.boundsMax.y + 1.0f,
                                 (map.boundsMin.z + map.boundsMax.z) / 2.0f);
            engine::EngineLog::Warning("Map {}: no walkable floor found{}", map.file,
                                       nav.mesh ? "" : " (" + nav.error + ")");
        }
        // A marked spawn is kept exactly. A derived one is lifted by 0.1, and the player by
        // another 0.05 below, so they start 0.15 above the floor point.
        if (!map.spawn) {
            spawnPosition = derived.spawn + Vec3(0.0f, 0.1f, 0.0f);
        }
        // Marked points are never mixed with derived ones. The flag is set even when the derived
        // list is empty, so it tells where the points came from, not that there are some.
        if (walkPoints.empty()) {
            walkPoints = derived.walkPoints;
            parts.walkPointsDerived = true;
            engine::EngineLog::Info("Map {}: no walk points marked; {} spread over the navigation mesh",
                                    map.file, walkPoints.size());
        }
    }
    GameObject& walkRoot = engine.CreateObject("Walk Points");
    for (size_t i = 0; i < walkPoints.size(); ++i) {
        GameObject& point = engine.CreateObject("WalkPoint " + std::to_string(i), &walkRoot.GetTransform());
        point.GetTransform().SetPosition(walkPoints[i]);
        parts.walkPoints.emplace_back(&point);
    }
    GameObject& spawn = engine.CreateObject("PlayerSpawn");
    spawn.GetTransform().SetPositionAndRotation(spawnPosition, spawnRotation);
    parts.spawn = &spawn;

    GameObject& lootRoot = engine.CreateObject("Loot");
    for (const MapLoot& loot : map.loot) {
        parts.loot.emplace_back(&AddLoot(engine, loot, lootRoot.GetTransform()));
    }
    for (const MapProp& prop : map.props) {
        parts.props.emplace_back(&AddProp(engine, prop));
    }

    GameObject& player =
        engine.Instantiate(PlayerTemplate(), spawnPosition + Vec3(0.0f, 0.05f, 0.0f), spawnRotation);
    parts.player = &player;
    // The map's start; bought flight fills it at the character's first frame.
    if (auto* character = player.GetComponent<Vantor::Tessark::Character>()) {
        character->FlyEnergy = settings.flyEnergy;
    }
    if (settings.skyColor) {
        for (engine::Camera* camera : player.GetComponentsInChildren<engine::Camera>(true)) {
            // A camera that clears depth alone draws over another's picture and has no background
            // of its own to colour.
            if (!camera->clearDepthOnly) {
                camera->clearColor = Vec4(*settings.skyColor, 1.0f);
            }
        }
    }

    auto& guard = engine.CreateObject("Fall Guard").AddComponent<FallGuard>();
    // Without a height from the map, the limit sits kKillMargin below the lowest point of the
    // map's bounds, so standing on the lowest floor doesn't set it off.
    guard.killY = settings.killY.value_or(map.boundsMin.y - kKillMargin);
    guard.spawnPosition = spawnPosition + Vec3(0.0f, 0.05f, 0.0f);
    guard.spawnRotation = spawnRotation;

    // Runs last, when the scene and all of `parts` are complete. It must not hold on to `map`
    // after returning: SceneForFile drops its map as soon as Build is done.
    if (const MapSceneDecorator& decorate = GetMapSceneDecorator(engine)) {
        decorate(engine, map, parts);
    }
    return parts;
}

MapSceneBuilder::SceneBuild
MapSceneBuilder::SceneFor(std::shared_ptr<const MapData> map,
                          std::shared_ptr<const engine::NavMeshBuildResult> prepared) {
    // The callback shares ownership of both, so they live as long as it does and each run builds
    // from the same data. `map` must not be null. With `prepared` null, each run that needs a
    // navigation mesh asks for it anew.
    return [map = std::move(map), prepared = std::move(prepared)](engine::Engine& engine, engine::Scene&) {
        Build(engine, *map, prepared);
    };
}

namespace {
// What a refused map leaves: a plain floor with the player, so nothing falls.
void BuildRefusedMap(engine::Engine& engine, const std::string& error) {
    engine::EngineLog::Error("Map refused: {}", error);
    AddSun(engine, {50.0f, -30.0f, 0.0f});
    // The box is 1 high and centred at -0.5, so its top lies at height 0, just under the player's
    // start at 0.05.
    AddStaticBox(engine, "Ground", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}, {0.4f, 0.4f, 0.4f});
    engine.Instantiate(PlayerTemplate(), {0.0f, 0.05f, 0.0f}, Quat(1, 0, 0, 0));
}
} // namespace

MapSceneBuilder::SceneBuild MapSceneBuilder::SceneForFile(std::filesystem::path file) {
    // The file is read again at each run, so a changed file shows at the next load, and one that
    // was refused gets another try.
    return [file = std::move(file)](engine::Engine& engine, engine::Scene&) {
        MapLoadResult loaded = MapLoader::LoadFile(file);
        if (loaded.Ok()) {
            Build(engine, *loaded.map);
            return;
        }
        BuildRefusedMap(engine, loaded.error);
    };
}

MapSceneBuilder::SceneBuild MapSceneBuilder::SceneForBytes(std::string_view bytes, std::string name) {
    // Read once: every reload of the round reuses what the first load made.
    auto loaded = std::make_shared<std::optional<MapLoadResult>>();
    // `bytes` is a view and is not copied, so the memory behind it must last until the first run
    // has read it. The result sits behind a shared pointer because the callback can't change its
    // own captures, and so that copies of it share one reading.
    return [bytes, name = std::move(name), loaded](engine::Engine& engine, engine::Scene&) {
        // A refusal is remembered like a success: later runs show the same error without reading
        // again.
        if (!*loaded) {
            *loaded = MapLoader::LoadBytes(bytes, name);
        }
        if ((*loaded)->Ok()) {
            Build(engine, *(*loaded)->map);
            return;
        }
        BuildRefusedMap(engine, (*loaded)->error);
    };
}

} // namespace content
