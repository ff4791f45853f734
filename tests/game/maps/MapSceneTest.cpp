// A loaded map built into a running scene: the walk points, spawn, loot, props and colliders
// at their markers, the look, the fall guard, and derived points for a file with no markers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "content/maps/AmbientSounds.h"
#include "content/maps/MapLoader.h"
#include "content/maps/MapSceneBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/core/Bootstraper.h"
#include "game/modes/Loot.h"
#include "game/world/FallGuard.h"
#include "tests/game/maps/MapFiles.h"

namespace {

using engine::Vec3;

// Builds small glTF maps in memory, loads each into a live engine and checks what the running
// scene holds. A test edits a map's JSON and passes it to the loading helper, which parses the
// bytes, queues the scene and leaves the built parts in the fixture. The test then steps some
// frames and compares those parts with the physics, navigation, render and audio state. The parts
// belong to the latest load, so anything needed from an earlier map must be copied before loading
// again.
struct MapScene : ::testing::Test {
    engine::Engine engine;
    content::MapSceneParts parts;

    MapScene() {
        // Seeded before the game is set up, so whatever draws random numbers from here on repeats
        // from run to run.
        engine::Random::Seed(7);
        Vantor::Tessark::Bootstraper::Initialize(engine);
        engine::PlatformServices::Get(engine);
        engine::NavigationSystem::Get(engine);
    }

    // Returns void because gtest's fatal assertions need it, and a failed one leaves only this
    // helper, not the calling test. It may be called repeatedly in one test: each call adds
    // another scene and loads that one.
    void Load(const maptest::Glb& glb) {
        content::MapLoadResult loaded = content::MapLoader::LoadBytes(glb.Bytes(), "test.glb");
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        // Must be installed before the scene loads, as it copies the parts out while the scene is
        // being built. The lambda holds the fixture's pointer, and the fixture owns the engine.
        content::SetMapSceneDecorator(engine, [this](engine::Engine&, const content::MapData&,
                                                     content::MapSceneParts& built) { parts = built; });
        const int index = engine.GetScenes().AddToBuildList(
            "map", content::MapSceneBuilder::SceneFor(
                       std::make_shared<const content::MapData>(std::move(*loaded.map))));
        engine.GetScenes().LoadScene(index);
        // Carries out the requested load now, so the parts are ready when this returns; one test
        // reads them without running a frame.
        engine.FlushSceneRequests();
    }
    // Steps at a fixed 1/60 s, so 30 frames are always half a second of game time, however long
    // they take to run.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.RunFrame(1.0f / 60.0f);
        }
    }
    // Looks the player up on each call, so after another load it gives the new one. Call it only
    // once a load has produced a player.
    engine::GameObject& Player() { return *parts.player.Get(); }
};

TEST_F(MapScene, MarkersBecomeThePlacesOfTheLevel) {
    Load(maptest::MarkedMap());
    Frames(2);
    ASSERT_EQ(parts.walkPoints.size(), 8u);
    EXPECT_FALSE(parts.walkPointsDerived);
    EXPECT_NEAR(parts.walkPoints[3].Get()->GetTransform().GetPosition().x, 10.0f - 7.5f, 1e-4f);
    ASSERT_TRUE(parts.spawn && parts.player);
    // Measuring one distance against zero lets a single tolerance cover all three axes, with 0.1 m
    // to spare for settling on the floor.
    EXPECT_NEAR(glm::distance(Player().GetTransform().GetPosition(), Vec3(-3.0f, 0.0f, -6.0f)), 0.0f, 0.1f)
        << "the player stands on the floor at his spawn";

    ASSERT_EQ(parts.loot.size(), 2u);
    const Loot* weapon = parts.loot[0].Get()->GetComponent<Loot>();
    const Loot* wings = parts.loot[1].Get()->GetComponent<Loot>();
    ASSERT_TRUE(weapon && wings);
    EXPECT_EQ(weapon->_type, Loot::Type::Weapon_4);
    EXPECT_EQ(wings->_type, Loot::Type::Wings);
    EXPECT_TRUE(wings->_adPickup);
    ASSERT_EQ(parts.props.size(), 2u);
    EXPECT_NEAR(parts.props[0].Get()->GetTransform().GetPosition().x, -5.0f, 1e-4f);

    // Colliders: the floor and walls as meshes (so the nav mesh stands on them), the banner
    // none, the pillar a box tagged with its surface.
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Get(engine);
    engine::RaycastHit hit;
    // Each ray starts 5 m up and points straight down with a 20 m reach, so open floor is hit at y
    // = 0 and anything solid above it is hit first.
    ASSERT_TRUE(physics.Raycast({-8.0f, 5.0f, 3.0f}, {0.0f, -1.0f, 0.0f}, hit, 20.0f));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    ASSERT_TRUE(physics.Raycast({6.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 20.0f))
        << "the banner at +6 in the file";
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f) << "a decoration has no collider";
    ASSERT_TRUE(physics.Raycast({-6.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 20.0f));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f) << "the pillar's box";
    // Reads the last ray's hit, the one on the pillar, so this check has to stay ahead of any
    // further cast into the same variable.
    EXPECT_EQ(hit.collider->GetGameObject().GetTag(), "Metal");
    ASSERT_NE(engine::NavigationSystem::Get(engine).GetNavMesh(), nullptr);

    // The look.
    const engine::RenderSystem& render = engine::RenderSystem::Get(engine);
    EXPECT_TRUE(render.fogEnabled);
    EXPECT_FLOAT_EQ(render.fogEnd, 60.0f);
    EXPECT_FLOAT_EQ(render.fogColor.r, 0.7f);
    bool skyed = false;
    // One matching camera is enough. Those that clear depth only are passed over, because they
    // paint no background colour.
    for (const engine::Camera* camera : Player().GetComponentsInChildren<engine::Camera>(true)) {
        skyed |= !camera->clearDepthOnly && camera->clearColor.g == 0.7f;
    }
    EXPECT_TRUE(skyed);
    ASSERT_NE(engine.FindObject("Light.002"), nullptr);
}

// The map's solid surfaces draw as one mesh per picture and switches, each keeping its own
// tint in its vertices; glass stays with its node.
TEST_F(MapScene, SolidSurfacesMergeByLookAndKeepTheirTints) {
    maptest::Glb glb = maptest::WalledFloor();
    // The boxes below choose a material by its position here: 0 red, 1 blue, 2 glass. Red and blue
    // differ only in their base colour, so they can share one look; blending sets the glass apart.
    glb.doc["materials"] = {
        {{"name", "Red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1.0, 0.0, 0.0, 1.0}}}}},
        {{"name", "Blue"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.0, 0.0, 1.0, 1.0}}}}},
        {{"name", "Glass"},
         {"alphaMode", "BLEND"},
         {"pbrMetallicRoughness", {{"baseColorFactor", {1.0, 1.0, 1.0, 0.3}}}}}};
    glb.Node({{"name", "Red Pillar"},
              {"mesh", glb.BoxMesh(1.0f, 2.0f, 1.0f, 0)},
              {"translation", {3.0, 1.0, 0.0}}});
    glb.Node({{"name", "Blue Pillar"},
              {"mesh", glb.BoxMesh(1.0f, 2.0f, 1.0f, 1)},
              {"translation", {-3.0, 1.0, 0.0}}});
    glb.Node(
        {{"name", "Window"}, {"mesh", glb.BoxMesh(2.0f, 2.0f, 0.1f, 2)}, {"translation", {0.0, 1.0, 5.0}}});
    Load(glb);

    std::vector<const engine::MeshRenderer*> surfaces;
    const engine::MeshRenderer* window = nullptr;
    for (const engine::MeshRenderer* renderer : engine.FindAll<engine::MeshRenderer>()) {
        const std::string& name = renderer->GetGameObject().GetName();
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a prefix test that allows any suffix.
        if (name.rfind("Map Surface", 0) == 0) {
            surfaces.push_back(renderer);
        } else if (name == "Window") {
            window = renderer;
        }
        EXPECT_NE(name, "Red Pillar") << "drawn with the surfaces, not on its own";
    }
    ASSERT_EQ(surfaces.size(), 1u) << "untextured, lit and solid: one look";
    // Has to be plain white now that the tints sit in the vertices: a red material, for instance,
    // would colour the blue pillar as well.
    EXPECT_EQ(surfaces[0]->material->color, engine::Vec4(1.0f));
    int red = 0, blue = 0, white = 0;
    for (const engine::MeshVertex& v : surfaces[0]->mesh->vertices) {
        // Adds 1 for each exact match. A box has 6 faces of 4 corners, so 24 vertices; a vertex
        // whose tint got lost or blended would leave its group short.
        red += v.color == engine::Vec4(1, 0, 0, 1);
        blue += v.color == engine::Vec4(0, 0, 1, 1);
        white += v.color == engine::Vec4(1.0f);
    }
    EXPECT_EQ(red, 24);
    EXPECT_EQ(blue, 24);
    EXPECT_EQ(white, 5 * 24) << "the floor and the four walls";
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->material->alpha, engine::Material::Alpha::Blend);
}

TEST_F(MapScene, AFallBelowTheKillHeightPutsThePlayerBackAtHisSpawn) {
    Load(maptest::MarkedMap());
    Frames(2);
    // Half a metre above the limit. Two frames last 1/30 s, too short for the fall to cover that
    // distance.
    Player().GetTransform().SetPosition({0.0f, -12.0f, 0.0f});
    Frames(2);
    EXPECT_LT(Player().GetTransform().GetPosition().y, -11.0f)
        << "above the kill height (-12.5) nothing happens";
    Player().GetTransform().SetPosition({0.0f, -13.0f, 0.0f});
    Frames(2);
    EXPECT_NEAR(glm::distance(Player().GetTransform().GetPosition(), Vec3(-3.0f, 0.0f, -6.0f)), 0.0f, 0.2f);
    // Exactly one catch shows that the first drop was not counted and that the return to the spawn
    // did not set the guard off again.
    EXPECT_EQ(engine.FindFirstActive<content::FallGuard>()->GetCatches(), 1);
}

TEST_F(MapScene, AFileWithoutMarkersGetsWalkPointsAndASpawnFromItsNavMesh) {
    Load(maptest::WalledFloor());
    // Half a second gives an unsupported player time to drop well past the 0.15 m allowed for his
    // height further down.
    Frames(30);
    EXPECT_TRUE(parts.walkPointsDerived);
    ASSERT_GE(parts.walkPoints.size(), 7u) << "enough for the default nextbots";
    const engine::NavMesh* nav = engine::NavigationSystem::Get(engine).GetNavMesh();
    ASSERT_NE(nav, nullptr);
    std::vector<Vec3> points;
    for (const auto& point : parts.walkPoints) {
        const Vec3 at = point.Get()->GetTransform().GetPosition();
        Vec3 nearest;
        // Fatal on failure, since the nearest point is read on the next line and means nothing if
        // none was found.
        ASSERT_TRUE(nav->FindNearestPoint(at, 0.5f, nearest)) << "on the walkable floor";
        EXPECT_NEAR(glm::distance(at, nearest), 0.0f, 0.3f);
        // The larger of the two absolute coordinates tests against a square: (-14, 3) gives 14 and
        // passes, while (3, 15) gives 15 and fails.
        EXPECT_LT(std::max(std::abs(at.x), std::abs(at.z)), 14.5f) << "inside the walls";
        for (const Vec3& other : points) {
            EXPECT_GT(glm::distance(at, other), 3.0f) << "spread out";
        }
        // Added only after the comparison, so a point is never measured against itself, and each
        // pair is checked once.
        points.push_back(at);
    }
    // The mesh the points were spread over is the one the agents walk: built once.
    const auto* surface = engine.FindFirstActive<engine::NavMeshSurface>();
    ASSERT_TRUE(surface && surface->prepared);
    // Compares addresses, so a second mesh with identical contents would fail.
    EXPECT_EQ(surface->prepared->mesh.get(), nav);
    const Vec3 player = Player().GetTransform().GetPosition();
    EXPECT_NEAR(player.y, 0.0f, 0.15f) << "spawned on the floor, not falling";
    EXPECT_LT(std::max(std::abs(player.x), std::abs(player.z)), 14.5f);

    // The same file gives the same points.
    const std::vector<Vec3> first = points;
    // The random seed is not reset between the two loads, so the exact match below also requires
    // that the points do not depend on how many numbers were drawn before.
    Load(maptest::WalledFloor());
    ASSERT_EQ(parts.walkPoints.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(parts.walkPoints[i].Get()->GetTransform().GetPosition(), first[i]);
    }
}

// Floors that collapse to nothing when voxelised (a map exported Z-up, a node scaled to zero,
// one thrown 1e30 m away): the round loads without a nav mesh, the log names the file, and the
// frames run on.
TEST_F(MapScene, AMapWithNothingWalkableLoadsWithoutANavMesh) {
    // The node holds only the transform that spoils the floor; its name and mesh are filled in for
    // each pass.
    struct Case {
        const char* what;
        nlohmann::json node;
    };
    // The rotation is a quaternion in x, y, z, w order: 0.7071068 is the sine and cosine of 45
    // degrees, which makes a 90 degree turn about X and stands the flat floor upright.
    const Case cases[] = {
        {"a floor in the file's XY plane", {{"rotation", {0.7071068, 0.0, 0.0, 0.7071068}}}},
        {"a floor scaled to zero", {{"scale", {0.0, 0.0, 0.0}}}},
        {"a floor 1e30 m away", {{"translation", {1.0e30, 0.0, 1.0e30}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        maptest::Glb glb;
        nlohmann::json node = c.node;
        node["name"] = "Floor";
        // Made anew in each pass because the mesh belongs to that pass's own file. Zero height
        // leaves a flat 20 by 20 m sheet.
        node["mesh"] = glb.BoxMesh(20.0f, 0.0f, 20.0f);
        glb.Node(node);
        // Opened before the load so that it catches the message, and renewed for each case so that
        // one case's line cannot satisfy the next.
        engine::LogCapture log;
        Load(glb);
        Frames(5);
        EXPECT_EQ(engine::NavigationSystem::Get(engine).GetNavMesh(), nullptr);
        EXPECT_TRUE(log.Contains("(test.glb) not built")) << "the log names the map";
        ASSERT_TRUE(parts.player);
    }
}

TEST_F(MapScene, EachAmbientSoundPlaysEverywhereAndAnUnknownOneLeavesTheMapSilent) {
    // Only the number of distinct addresses is used at the end; no clip is read through this set
    // after a later load has replaced its scene.
    std::set<const engine::AudioClip*> clips;
    for (const content::AmbientSound& sound : content::AmbientSounds()) {
        SCOPED_TRACE(std::string(sound.name));
        maptest::Glb glb = maptest::MarkedMap();
        // The sound is picked by name in the first scene's extras, and the brackets create that
        // object if the map has none.
        glb.doc["scenes"][0]["extras"]["ambientSound"] = std::string(sound.name);
        Load(glb);
        Frames(1);
        engine::GameObject* object = engine.FindObject(std::string(sound.objectName));
        ASSERT_NE(object, nullptr);
        const auto* source = object->GetComponent<engine::AudioSource>();
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(source->clip);
        EXPECT_TRUE(source->loop);
        EXPECT_EQ(source->spatialBlend, 0.0f) << "heard the same all over the map";
        const std::vector<float>& samples = source->clip->GetSamples();
        float peak = 0.0f;
        for (const float v : samples) {
            // Takes the loudest sample of either sign: -0.4 and 0.3 give 0.4. The bounds below
            // rule out a near-silent clip and one beyond full scale.
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_GT(peak, 0.1f) << "silent";
        EXPECT_LE(peak, 1.0f);
        EXPECT_GE(source->clip->GetLength(), 1.0) << "seconds a loop lasts";
        clips.insert(source->clip.Get());
    }
    // Two names sharing one clip would leave the set one short of the table.
    EXPECT_EQ(clips.size(), content::AmbientSounds().size()) << "each name its own sound";

    maptest::Glb glb = maptest::MarkedMap();
    glb.doc["scenes"][0]["extras"]["ambientSound"] = "surf";
    engine::LogCapture log;
    Load(glb);
    Frames(1);
    // The expected text lists the known names in order, so adding, renaming or reordering a sound
    // means changing it here too.
    EXPECT_TRUE(
        log.Contains("no ambient sound \"surf\" (there are \"hum\", \"aircon\", \"freezers\", \"clock\")"));
    // The last pass above left a map with a sound in this same engine, so this also shows that
    // loading the next map removed it.
    for (const content::AmbientSound& sound : content::AmbientSounds()) {
        EXPECT_EQ(engine.FindObject(std::string(sound.objectName)), nullptr) << sound.name;
    }
}

} // namespace
