/*
 * Checks what the renderer decides before anything is drawn: which objects reach a frame, in which
 * passes and batches, in what order, and with what matrix, colour and part of a picture. The
 * fixture sets up a scene in a fresh engine, BuildFrame turns it into a frame, and the tests
 * follow its passes into the batches and those into the instances. BuildFrame returns a reference,
 * so a test that compares two frames copies the first one's instances before it builds the second.
 * Beside these stand tests of the UI draw list, the cursor, procedural meshes and texture loading,
 * which need no frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sys/stat.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteSetRenderer.h"
#include "tests/support/AllocationCount.h"

namespace engine {
namespace {

// Every test gets an engine of its own. Members are initialised in this order, so render, a
// reference that comes from engine, has to stay below it. Boxes share one mesh unless a test swaps
// it, since batches form from items with the same mesh and look.
struct RenderFixture : ::testing::Test {
    Engine engine;
    RenderSystem& render = RenderSystem::Get(engine);
    std::shared_ptr<Mesh> box = Mesh::Box();
    std::shared_ptr<Material> grey = Material::Make(Vec4(0.5f));

    // The camera keeps its starting rotation and so looks along +Z; a z of -10 puts the origin 10
    // units ahead. Depth sets the order among cameras, lowest first.
    Camera& AddCamera(const char* name, Vec3 position, float depth = 0.0f) {
        GameObject& object = engine.CreateObject(name);
        object.GetTransform().SetPosition(position);
        auto& camera = object.AddComponent<Camera>();
        camera.depth = depth;
        return camera;
    }
    MeshRenderer& AddBox(Vec3 position, std::shared_ptr<Material> material, int layer = 0) {
        GameObject& object = engine.CreateObject("Box");
        object.GetTransform().SetPosition(position);
        object.SetLayer(layer);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = box;
        renderer.material = std::move(material);
        return renderer;
    }
    SpriteRenderer& AddSprite(Vec3 position, std::shared_ptr<Material> material) {
        GameObject& object = engine.CreateObject("Sprite");
        object.GetTransform().SetPosition(position);
        auto& sprite = object.AddComponent<SpriteRenderer>();
        sprite.material = std::move(material);
        return sprite;
    }
};

// Materials that differ only in colour share a batch: the colour rides in each instance.
TEST_F(RenderFixture, SharedMeshAndLookBecomeOneInstancedBatch) {
    AddCamera("Camera", {0, 1, -10});
    auto red = Material::Make(Vec4(1, 0, 0, 1));
    auto picture = Material::Make(Vec4(1.0f), false);
    auto textured = Material::Make(Vec4(0.5f));
    // A picture makes another look, so this material cannot share the plain boxes' batch.
    textured->texture = Texture::Solid(0, 255, 0);
    for (int i = 0; i < 100; ++i) {
        AddBox({static_cast<float>(i % 10), 0, static_cast<float>(i / 10)}, grey);
    }
    for (int i = 0; i < 10; ++i) {
        // Half alpha on the renderer and red on the material: the instance should carry the
        // product, (1, 0, 0, 0.5).
        AddBox({static_cast<float>(i), 2, 0}, red).color = Vec4(1, 1, 1, 0.5f);
    }
    AddBox({0, 4, 0}, textured);
    for (int i = 0; i < 5; ++i) {
        AddSprite({static_cast<float>(i), 1, 5}, picture);
    }
    const RenderFrame& frame = render.BuildFrame();
    ASSERT_EQ(frame.passes.size(), 1u);
    ASSERT_EQ(frame.batches.size(), 3u);
    std::vector<uint32_t> counts;
    int reds = 0;
    for (const DrawBatch& batch : frame.batches) {
        counts.push_back(batch.instanceCount);
        for (uint32_t i = 0; i < batch.instanceCount; ++i) {
            const Vec4 color = frame.instances[batch.firstInstance + i].color;
            if (batch.mesh == box.get() && batch.material->texture == nullptr) {
                // Renderer colour times material colour.
                EXPECT_TRUE(color == Vec4(0.5f) || color == Vec4(1, 0, 0, 0.5f)) << color.r;
                reds += color == Vec4(1, 0, 0, 0.5f);
            }
        }
    }
    // Sorted because this test does not fix the order of batches. 110 is the 100 grey and 10 red
    // boxes, 5 the sprites, 1 the textured box; together 116 instances.
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 5, 110}));
    EXPECT_EQ(reds, 10);
    EXPECT_EQ(frame.instances.size(), 116u);
    EXPECT_EQ(frame.stats.drawCalls, 3u);
}

TEST_F(RenderFixture, CamerasDrawInDepthOrderAndLaterOnesKeepColour) {
    constexpr int kHeld = 8;
    // Created first but given the greater depth, so creation order alone would put the passes the
    // wrong way round.
    Camera& held = AddCamera("Held", {0, 1, -10}, 1.0f);
    held.clearDepthOnly = true;
    // One bit per layer: this camera draws layer 8 alone, and the world camera everything but
    // layer 8, so no box is drawn twice.
    held.cullingMask = 1u << kHeld;
    Camera& world = AddCamera("World", {0, 1, -10}, 0.0f);
    world.cullingMask = ~(1u << kHeld);
    world.clearDepthOnly = true; // the first camera clears colour anyway: nothing is under it
    Camera& off = AddCamera("Off", {0, 1, -10}, 2.0f);
    off.SetEnabled(false);
    AddBox({0, 0, 0}, grey);
    AddBox({1, 0, 0}, grey);
    AddBox({0, 0, -9}, grey, kHeld);

    const RenderFrame& frame = render.BuildFrame();
    ASSERT_EQ(frame.passes.size(), 2u);
    EXPECT_EQ(frame.passes[0].camera, &world);
    EXPECT_TRUE(frame.passes[0].clearColor);
    // firstBatch is an index into the frame's one list of batches. The two grey boxes on layer 0
    // have merged here.
    EXPECT_EQ(frame.batches[frame.passes[0].firstBatch].instanceCount, 2u);
    EXPECT_EQ(frame.passes[1].camera, &held);
    EXPECT_FALSE(frame.passes[1].clearColor);
    ASSERT_EQ(frame.passes[1].batchCount, 1u);
    EXPECT_EQ(frame.batches[frame.passes[1].firstBatch].instanceCount, 1u);
}

// A mesh of two sub-meshes (a box, then a box beside it) under renderers with several slots.
TEST_F(RenderFixture, EachMaterialSlotDrawsItsSubMesh) {
    AddCamera("Camera", {0, 1, -10});
    // The box's 12 triangles become sub-mesh 0, and BeginSubMesh makes what follows sub-mesh 1.
    auto twoPart = std::make_shared<Mesh>();
    twoPart->Append(*box);
    twoPart->BeginSubMesh();
    twoPart->Append(*box, glm::translate(Mat4(1.0f), Vec3(2, 0, 0)));
    auto red = Material::Make(Vec4(1, 0, 0, 1));
    auto glass = Material::Make(Vec4(1, 1, 1, 0.5f));
    glass->alpha = Material::Alpha::Blend;
    for (int i = 0; i < 2; ++i) {
        MeshRenderer& renderer = AddBox({static_cast<float>(i) * 5.0f, 0, 0}, grey);
        renderer.mesh = twoPart;
        renderer.SetMaterial(1, red);
    }
    // An empty slot draws nothing; a slot past the last sub-mesh coats that one again.
    MeshRenderer& coated = AddBox({0, 0, 5}, grey);
    coated.mesh = twoPart;
    // Setting slot 2 while just slot 0 exists widens the list to three and leaves slot 1 empty.
    // Reading an empty slot, or one past the end such as 7, gives null and is no error.
    coated.SetMaterial(2, glass);
    EXPECT_EQ(coated.MaterialCount(), 3u);
    EXPECT_FALSE(coated.GetMaterial(1));
    EXPECT_FALSE(coated.GetMaterial(7));

    const RenderFrame& frame = render.BuildFrame();
    struct Expected {
        const Material* material;
        uint32_t subMesh;
        uint32_t instances;
    };
    // Both opaque batches are nearest at 10 m; equals keep sub-mesh order. Blended ones come last.
    std::vector<Expected> expected = {{grey.get(), 0, 3}, {red.get(), 1, 2}, {glass.get(), 1, 1}};
    // Grey draws sub-mesh 0 of three renderers, red sub-mesh 1 of two, glass sub-mesh 1 of the
    // coated one: six draws of 12 triangles.
    ASSERT_EQ(frame.batches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frame.batches[i].mesh, twoPart.get());
        EXPECT_EQ(frame.batches[i].material, expected[i].material);
        EXPECT_EQ(frame.batches[i].subMesh, expected[i].subMesh);
        EXPECT_EQ(frame.batches[i].instanceCount, expected[i].instances);
    }
    EXPECT_EQ(frame.stats.triangles, 6u * 12u); // six boxes' worth, not six whole meshes
}

TEST_F(RenderFixture, DestroyedAndInactiveRenderersStopDrawing) {
    AddCamera("Camera", {0, 1, -10});
    MeshRenderer& a = AddBox({0, 0, 0}, grey);
    MeshRenderer& b = AddBox({1, 0, 0}, grey);
    AddBox({2, 0, 0}, grey);
    a.GetGameObject().SetActive(false);
    // b dangles after this line and must not be used. One box is inactive and one gone, so the
    // third alone draws.
    engine.DestroyImmediate(&b.GetGameObject());
    EXPECT_EQ(render.BuildFrame().instances.size(), 1u);
}

TEST_F(RenderFixture, BlendedItemsDrawAfterOpaqueFarthestFirst) {
    AddCamera("Camera", {0, 0, -10});
    auto glass = Material::Make(Vec4(1, 1, 1, 0.5f));
    glass->alpha = Material::Alpha::Blend;
    // Added in the order 5, 20, 10, so neither creation order nor its reverse gives the expected
    // 20, 10, 5.
    AddBox({0, 0, 5}, glass);
    AddBox({0, 0, 0}, grey);
    AddBox({0, 0, 20}, glass);
    AddBox({0, 0, 10}, glass);
    const RenderFrame& frame = render.BuildFrame();
    // Neighbours in the sorted order that share a look still merge into one call.
    ASSERT_EQ(frame.batches.size(), 2u);
    EXPECT_EQ(frame.batches[0].material, grey.get());
    ASSERT_EQ(frame.batches[1].instanceCount, 3u);
    std::vector<float> z;
    for (uint32_t i = 0; i < 3; ++i) {
        // Column 3 of a model matrix is its translation, so this reads where the box stands.
        z.push_back(frame.instances[frame.batches[1].firstInstance + i].model[3].z);
    }
    EXPECT_EQ(z, (std::vector<float>{20.0f, 10.0f, 5.0f}));
}

// Only what may show inside the view volume is submitted; a large object whose centre is
// behind the camera but that reaches into view still draws.
TEST_F(RenderFixture, WhatLiesOutsideTheViewIsCulledAndCounted) {
    Camera& camera = AddCamera("Camera", {0, 1, 0}); // looks along +Z
    camera.farClip = 100.0f;
    struct Case {
        const char* what;
        Vec3 position;
        Vec3 scale;
        bool drawn;
    };
    // The floor's centre is 20 behind the camera, but its half depth of 50 carries it to z 30, so
    // a test of centres alone would lose it.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, Vec3(1), true},
        {"behind", {0, 0, -10}, Vec3(1), false},
        {"far left", {-60, 0, 10}, Vec3(1), false},
        {"above", {0, 40, 10}, Vec3(1), false},
        {"past the far plane", {0, 0, 130}, Vec3(1), false},
        {"wide floor centred behind", {0, -1, -20}, Vec3(100, 0.1f, 100), true},
        {"at the edge of the view", {-10.5f, 0, 10}, Vec3(1), true},
    };
    std::vector<MeshRenderer*> renderers;
    for (const Case& c : cases) {
        MeshRenderer& renderer = AddBox(c.position, Material::Make(Vec4(1.0f)));
        renderer.GetTransform().SetLocalScale(c.scale);
        renderers.push_back(&renderer);
    }
    SpriteRenderer& behindSprite = AddSprite({0, 1, -5}, Material::Make(Vec4(1.0f), false));
    SpriteRenderer& tallSprite = AddSprite({3, -30, 10}, Material::Make(Vec4(1.0f), false));
    tallSprite.size = Vec2(1.0f, 80.0f); // its centre far below the view, its body across it
    (void)behindSprite;

    const RenderFrame& frame = render.BuildFrame();
    int drawnCases = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        bool drawn = false;
        for (const DrawInstance& instance : frame.instances) {
            // Matches an instance to its case by exact position, which works because no two cases
            // share one.
            drawn = drawn || Vec3(instance.model[3]) == renderers[i]->GetTransform().GetPosition();
        }
        EXPECT_EQ(drawn, cases[i].drawn) << cases[i].what;
        // Counts the cases that should draw: 3 of 7. With the tall sprite that is 4 instances; the
        // other 4 cases and the sprite behind make 5 culled.
        drawnCases += cases[i].drawn;
    }
    EXPECT_EQ(frame.instances.size(), static_cast<size_t>(drawnCases + 1)); // and the tall sprite
    EXPECT_EQ(frame.stats.culled, std::size(cases) - drawnCases + 1u);      // and the sprite behind
}

// A set's square draws exactly as a fully camera-facing sprite of the same place, size and
// colour would, scaled by its object; squares of size 0, of a missing look and out of view draw
// nothing, and only the last is counted as culled.
TEST_F(RenderFixture, ASpriteSetSquareDrawsAsAFacingSpriteWould) {
    Camera& camera = AddCamera("Camera", {0, 1, -10});
    // A camera tilted and turned makes the facing matrix differ from an upright one, so the two
    // cannot be confused.
    camera.GetTransform().SetEulerAngles({10, 20, 0});
    auto dot = Material::Make(Vec4(1, 1, 1, 0.5f), false);
    dot->alpha = Material::Alpha::Blend;
    auto chip = Material::Make(Vec4(0.5f), false);
    chip->alpha = Material::Alpha::Blend;
    const struct {
        Vec3 position;
        float size;
        Vec4 color;
        uint32_t look;
    } squares[] = {{{1, 2, 5}, 0.3f, {1, 0, 0, 1}, 0}, {{-2, 1, 8}, 0.7f, {0, 1, 0, 0.5f}, 1}};
    GameObject& object = engine.CreateObject("Burst");
    object.GetTransform().SetPosition({40, 0, 0}); // its own place does not move the squares
    // Scales the squares though the position above does not move them: a size of 0.3 is drawn 0.6
    // wide.
    object.GetTransform().SetLocalScale(Vec3(2.0f));
    auto& set = object.AddComponent<SpriteSetRenderer>();
    set.looks = {dot, chip};
    for (const auto& q : squares) {
        set.squares.push_back({q.position, q.size, q.color, q.look});
    }
    set.squares.push_back({{0, 1, 5}, 0.0f, Vec4(1.0f), 0});   // size 0
    set.squares.push_back({{0, 1, 5}, 0.5f, Vec4(1.0f), 7});   // no such look
    set.squares.push_back({{0, 1, -30}, 0.5f, Vec4(1.0f), 0}); // behind the camera
    const RenderFrame& fromSet = render.BuildFrame();
    EXPECT_EQ(fromSet.stats.culled, 1u);
    // A copy, because fromSet is a reference and these instances are still needed after the next
    // BuildFrame.
    const std::vector<DrawInstance> setInstances = fromSet.instances;

    object.SetActive(false);
    for (const auto& q : squares) {
        SpriteRenderer& sprite = AddSprite(q.position, q.look == 0 ? dot : chip);
        sprite.GetTransform().SetLocalScale(Vec3(2.0f));
        sprite.size = Vec2(q.size);
        sprite.color = q.color;
        // Upright is the default; a set's squares face the camera fully, so the sprites have to as
        // well.
        sprite.billboardUpright = false;
    }
    const RenderFrame& fromSprites = render.BuildFrame();
    ASSERT_EQ(setInstances.size(), std::size(squares));
    ASSERT_EQ(fromSprites.instances.size(), std::size(squares));
    for (size_t i = 0; i < std::size(squares); ++i) {
        // Compares by index and without a tolerance: both frames have to sort the squares alike
        // and build the same matrices.
        EXPECT_EQ(setInstances[i].model, fromSprites.instances[i].model) << i;
        EXPECT_EQ(setInstances[i].color, fromSprites.instances[i].color) << i;
    }
}

// Bursts of particles whose two looks show parts of one atlas, their squares interleaved in
// depth and spread over two sets, draw in one call per look as the renderer counts them (the
// glowing look, unfogged, is the other call), each call's squares farthest first with each its
// own part of the picture; a glass box between the bursts stays an item of its own.
TEST_F(RenderFixture, BlendedSquaresOfOneLookDrawInOneCallFarthestFirst) {
    AddCamera("Camera", {0, 0, -10});
    // One texture object for all three particle looks: parts of the same picture can share a call,
    // which separate pictures could not.
    const auto atlas = Texture::Solid(255, 255, 255);
    const auto particle = [&](Vec4 rect, bool fog) {
        auto material = Material::Make(Vec4(1.0f), false);
        material->texture = atlas;
        material->atlasRect = rect;
        material->alpha = Material::Alpha::Blend;
        material->fog = fog;
        return material;
    };
    // Offset first, then size: the left half and the right half of the picture.
    const Vec4 softRect(0.0f, 0.0f, 0.5f, 1.0f), chipRect(0.5f, 0.0f, 0.5f, 1.0f);
    // Soft and chip differ in their part of the atlas alone and should merge; spark differs from
    // chip by fog and should not.
    const auto soft = particle(softRect, true), chip = particle(chipRect, true),
               spark = particle(chipRect, false);
    auto glass = Material::Make(Vec4(1, 1, 1, 0.5f));
    glass->alpha = Material::Alpha::Blend;
    // Behind every square: the farthest of those lies at 1 + 15 + 1.5 = 17.5, so glass has to come
    // first.
    AddBox({0, 0, 40}, glass);
    for (const float near : {0.0f, 1.0f}) {
        auto& set = engine.CreateObject("Burst").AddComponent<SpriteSetRenderer>();
        set.looks = {soft, chip, spark};
        for (int i = 0; i < 12; ++i) {
            // Interleaves depths between the halves and between the sets. For i = 7 in the second
            // set: 1 + 1 * 3 + 1.5 = 5.5.
            const float z = near + static_cast<float>(i % 6) * 3.0f + (i < 6 ? 0.0f : 1.5f);
            // x keeps the square's number, so its look can be found again after sorting: 0.7 * 10
            // rounds to 7, and 7 % 3 is look 1. The rounding matters, as 0.1f * i is not exact.
            set.squares.push_back({{0.1f * i, 0, z}, 0.2f, Vec4(1.0f), static_cast<uint32_t>(i % 3)});
        }
    }
    const RenderFrame& frame = render.BuildFrame();
    // Glass, then the two particle looks (nearer on average), plus the batch count as reported.
    ASSERT_EQ(frame.batches.size(), 3u);
    EXPECT_EQ(frame.stats.drawCalls, 3u);
    EXPECT_EQ(frame.batches[0].material, glass.get());
    uint32_t particles = 0;
    for (size_t b = 1; b < frame.batches.size(); ++b) {
        const DrawBatch& batch = frame.batches[b];
        const bool glowing = !batch.material->fog;
        // Each set has 4 squares per look, so 8 per look in both: soft and chip together 16, spark
        // 8.
        EXPECT_EQ(batch.instanceCount, glowing ? 8u : 16u) << b;
        particles += batch.instanceCount;
        for (uint32_t i = batch.firstInstance; i < batch.firstInstance + batch.instanceCount; ++i) {
            const DrawInstance& instance = frame.instances[i];
            if (i > batch.firstInstance) {
                EXPECT_GE(frame.instances[i - 1].model[3].z, instance.model[3].z) << b << " " << i;
            }
            // Its look's part of the atlas, wherever the sort put it.
            const int look = static_cast<int>(std::lround(instance.model[3].x * 10.0f)) % 3;
            EXPECT_EQ(instance.uvRect, look == 0 ? softRect : chipRect) << i;
        }
    }
    EXPECT_EQ(particles, 24u);
}

// Opaque looks draw nearest first, then alpha-tested ones nearest first, then glass.
TEST_F(RenderFixture, OpaqueDrawsNearestFirstThenCutOutsThenGlass) {
    AddCamera("Camera", {0, 0, -10});
    auto near = Material::Make(Vec4(1.0f));
    auto far = Material::Make(Vec4(1.0f));
    far->texture = Texture::Solid(9, 9, 9);
    auto leaves = Material::Make(Vec4(1.0f));
    leaves->alpha = Material::Alpha::Test;
    auto glass = Material::Make(Vec4(1, 1, 1, 0.5f));
    glass->alpha = Material::Alpha::Blend;
    AddBox({0, 0, 30}, far);
    // Nearest of them all, yet it has to wait until the opaque looks are drawn.
    AddSprite({0, 0, 1}, leaves);
    AddBox({0, 0, 20}, glass);
    AddBox({0, 0, 2}, near);
    AddBox({1, 0, 40}, near); // joins the near look's batch, which counts from its nearest
    const RenderFrame& frame = render.BuildFrame();
    ASSERT_EQ(frame.batches.size(), 4u);
    EXPECT_EQ(frame.batches[0].material, near.get());
    EXPECT_EQ(frame.batches[0].instanceCount, 2u);
    EXPECT_EQ(frame.batches[1].material, far.get());
    EXPECT_EQ(frame.batches[2].material, leaves.get());
    EXPECT_EQ(frame.batches[3].material, glass.get());
    EXPECT_LT(frame.instances[0].model[3].z, frame.instances[1].model[3].z); // inside: nearest first
}

// A canvas command binds up to eight pictures, so consecutive quads share a draw call until a
// ninth picture comes; plain panels ride in any command, and a picture the command holds keeps
// its slot. Each case lists the picture of every quad or fan (-1: none), the commands it should
// make (their pictures by number and index counts) and the slot each draw's vertices carry.
TEST(UiDrawListTest, QuadsJoinTheLastCommandWhileItHasASlotForTheirPicture) {
    // Goes through the commands first, then back to each draw's own vertices, which is where the
    // slot lives. A quad takes 6 indices and so does a fan with three rim points, so 18 means
    // three draws.
    struct Expected {
        std::vector<int> pictures;
        uint32_t indexCount;
    };
    struct Case {
        const char* name;
        bool fans;
        std::vector<int> draws;
        std::vector<Expected> commands;
        std::vector<float> slots;
    };
    // In the full-command case, picture 3 comes ninth and finds itself already in slot 3; the
    // panel joins too, making 10 quads or 60 indices. Picture 8 then opens a second command at
    // slot 0, where the last picture 3 needs a new slot, 1.
    const std::vector<Case> cases = {
        {"one picture", false, {0, 0, 0}, {{{0}, 18}}, {0, 0, 0}},
        {"eight pictures fill one command",
         false,
         {0, 1, 2, 3, 4, 5, 6, 7},
         {{{0, 1, 2, 3, 4, 5, 6, 7}, 48}},
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"the ninth starts the next",
         false,
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         {{{0, 1, 2, 3, 4, 5, 6, 7}, 48}, {{8}, 6}},
         {0, 1, 2, 3, 4, 5, 6, 7, 0}},
        {"plain panels join the pictures around them",
         false,
         {-1, 0, -1, 1, -1, 1},
         {{{0, 1}, 36}},
         {-1, 0, -1, 1, -1, 1}},
        {"plain panels alone", false, {-1, -1}, {{{}, 12}}, {-1, -1}},
        {"a picture seen earlier keeps its slot", false, {0, 1, 0, 2, 1}, {{{0, 1, 2}, 30}}, {0, 1, 0, 2, 1}},
        {"a full command still takes what it holds, the next holds its own copy",
         false,
         {0, 1, 2, 3, 4, 5, 6, 7, 3, -1, 8, 3},
         {{{0, 1, 2, 3, 4, 5, 6, 7}, 60}, {{8, 3}, 12}},
         {0, 1, 2, 3, 4, 5, 6, 7, 3, -1, 0, 1}},
        {"fans join like quads", true, {0, -1, 1, 0}, {{{0, 1}, 24}}, {0, -1, 1, 0}},
    };
    std::vector<std::shared_ptr<Texture>> pictures;
    for (int i = 0; i < 9; ++i) {
        pictures.push_back(Texture::Solid(static_cast<uint8_t>(i * 20), 0, 0));
    }
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Vec2> rim = {{1, 0}, {1, 1}, {0, 1}}; // two triangles
    const std::vector<Vec2> rimUvs = rim;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiDrawList list;
        std::vector<size_t> firstVertex;
        for (int draw : c.draws) {
            // Notes where each draw's vertices begin; the extra entry added after the loop closes
            // the last draw's range.
            firstVertex.push_back(list.vertices.size());
            const Texture* texture = draw < 0 ? nullptr : pictures[static_cast<size_t>(draw)].get();
            if (c.fans) {
                list.AddFan(texture, Vec2(0.0f), Vec2(0.0f), rim, rimUvs, Vec4(1.0f));
            } else {
                list.AddQuad(texture, corners, uvs, Vec4(1.0f));
            }
        }
        firstVertex.push_back(list.vertices.size());
        ASSERT_EQ(list.commands.size(), c.commands.size());
        uint32_t nextIndex = 0; // commands follow each other: nothing is drawn out of order
        for (size_t i = 0; i < c.commands.size(); ++i) {
            const UiCommand& command = list.commands[i];
            const Expected& expected = c.commands[i];
            EXPECT_EQ(command.firstIndex, nextIndex) << "command " << i;
            EXPECT_EQ(command.indexCount, expected.indexCount) << "command " << i;
            ASSERT_EQ(command.textureCount, expected.pictures.size()) << "command " << i;
            for (size_t slot = 0; slot < expected.pictures.size(); ++slot) {
                EXPECT_EQ(command.textures[slot],
                          pictures[static_cast<size_t>(expected.pictures[slot])].get())
                    << "command " << i << " slot " << slot;
            }
            nextIndex += command.indexCount;
        }
        // The commands' ranges add up to the whole index list, so no index is left undrawn.
        EXPECT_EQ(nextIndex, list.indices.size());
        for (size_t d = 0; d < c.draws.size(); ++d) {
            for (size_t v = firstVertex[d]; v < firstVertex[d + 1]; ++v) {
                EXPECT_EQ(list.vertices[v].slot, c.slots[d]) << "draw " << d << " vertex " << v;
            }
        }
    }
}

// Once the lists have grown to a scene's size, building its frames allocates nothing, whatever
// is culled, sorted and merged.
TEST_F(RenderFixture, BuildingTheFramesOfASteadySceneAllocatesNothing) {
    Camera& camera = AddCamera("Camera", {0, 1, -10});
    AddCamera("Held", {0, 1, -10}, 1.0f).clearDepthOnly = true;
    auto leaves = Material::Make(Vec4(1.0f), false);
    leaves->alpha = Material::Alpha::Test;
    auto glass = Material::Make(Vec4(1, 1, 1, 0.5f));
    glass->alpha = Material::Alpha::Blend;
    for (int i = 0; i < 200; ++i) {
        // A grid of 20 by 10: x from -20 to 18 and z from -10 to 17, with the camera at z -10, so
        // a turn changes what is culled.
        const Vec3 at(static_cast<float>(i % 20) * 2.0f - 20.0f, 0.0f,
                      static_cast<float>(i / 20) * 3.0f - 10.0f);
        // New materials that differ in brightness alone, so they merge with grey by look although
        // the pointers differ.
        AddBox(at, i % 3 == 0 ? grey : Material::Make(Vec4(0.1f * static_cast<float>(i % 7))));
        AddSprite(at + Vec3(0, 2, 0), leaves);
        if (i % 10 == 0) {
            AddBox(at + Vec3(0, 4, 0), glass);
        }
    }
    // A burst's squares in two looks, which gather into runs of their own.
    auto& burst = engine.CreateObject("Burst").AddComponent<SpriteSetRenderer>();
    burst.looks = {glass, Material::Make(Vec4(1.0f), false)};
    burst.looks[1]->alpha = Material::Alpha::Blend;
    for (int i = 0; i < 60; ++i) {
        burst.squares.push_back({{static_cast<float>(i % 9), 1.0f, static_cast<float>(i % 7)},
                                 0.3f,
                                 Vec4(1.0f),
                                 static_cast<uint32_t>(i % 2)});
    }
    render.BuildFrame();
    allocation_count::allocations = 0;
    // Eight steps of 45 degrees make a full circle. This round lets each list grow to what its
    // heading needs, so the second round, through the same headings, should find room enough.
    for (int turn = 0; turn < 8; ++turn) {
        camera.GetTransform().SetLocalEulerAngles(Vec3(0.0f, 45.0f * static_cast<float>(turn), 0.0f));
        render.BuildFrame(); // the first turn of each heading may grow a list
    }
    // Counting starts after the warm-up and stops before the final check, so that neither is
    // counted.
    allocation_count::counting = true;
    for (int turn = 0; turn < 8; ++turn) {
        camera.GetTransform().SetLocalEulerAngles(Vec3(0.0f, 45.0f * static_cast<float>(turn), 0.0f));
        const RenderFrame& frame = render.BuildFrame();
        EXPECT_GT(frame.stats.culled, 0u);
    }
    allocation_count::counting = false;
    EXPECT_EQ(allocation_count::allocations.load(), 0u);
}

TEST_F(RenderFixture, BillboardFacesTheCameraUpright) {
    AddCamera("Camera", {0, 5, -10});
    SpriteRenderer& sprite = AddSprite({10, 0, 0}, grey);
    sprite.size = Vec2(2.0f, 3.0f);
    // The pivot is the middle of the bottom edge, so the quad rises from the object's position.
    sprite.pivot = Vec2(0.5f, 0.0f);
    const RenderFrame& frame = render.BuildFrame();
    ASSERT_EQ(frame.instances.size(), 1u);
    // Columns 0 to 2 are the quad's scaled axes: column 1 points up with the height, 3, as its
    // length, and column 2 points away from the face.
    const Mat4& model = frame.instances[0].model;
    // The quad's face (-Z) points at the camera across the ground; it stays upright.
    const Vec3 face = glm::normalize(-Vec3(model[2]));
    // From (10, 0, 0) to the camera at (0, 5, -10) with the height dropped, as an upright sprite
    // turns about the vertical alone.
    const Vec3 toCamera = glm::normalize(Vec3(-10, 0, -10));
    EXPECT_NEAR(glm::dot(face, toCamera), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(Vec3(model[1])), 3.0f, 1e-4f);
    EXPECT_NEAR(Vec3(model[1]).y, 3.0f, 1e-4f);
    // Standing on its pivot: the bottom edge of the quad is at the object's height.
    const Vec3 bottom = Vec3(model * Vec4(0.0f, -0.5f, 0.0f, 1.0f));
    EXPECT_NEAR(bottom.y, 0.0f, 1e-4f);
}

TEST_F(RenderFixture, CameraProjectsRightAndUpTheEngineWay) {
    Camera& camera = AddCamera("Camera", {0, 0, 0});
    // With 90 degrees and a square screen, the view at depth 10 reaches 10 to each side. So x 10
    // lands on the right edge, 100, and y 10 on row 0, as rows count downwards; (-5, -5) gives
    // (25, 75).
    camera.fieldOfView = 90.0f;
    struct Case {
        Vec3 world;
        Vec2 pixel;
    } cases[] = {
        {{0, 0, 10}, {50, 50}}, {{10, 0, 10}, {100, 50}}, {{0, 10, 10}, {50, 0}}, {{-5, -5, 10}, {25, 75}}};
    for (const Case& c : cases) {
        const Vec3 screen = camera.WorldToScreen(c.world, 100.0f, 100.0f);
        EXPECT_NEAR(screen.x, c.pixel.x, 1e-3f) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(screen.y, c.pixel.y, 1e-3f) << c.world.x << "," << c.world.y;
        // z comes back as the distance ahead in world units, not as a depth between 0 and 1.
        EXPECT_NEAR(screen.z, 10.0f, 1e-3f);
    }
    // Turned right by 90 degrees it looks along +X.
    camera.GetTransform().SetEulerAngles({0, 90, 0});
    const Vec3 ahead = camera.WorldToScreen({10, 0, 0}, 100.0f, 100.0f);
    EXPECT_NEAR(ahead.x, 50.0f, 1e-3f);
    EXPECT_GT(ahead.z, 0.0f);
}

TEST_F(RenderFixture, QualityLevelsClampAndCapFogAndDistance) {
    // Far beyond both boxes, so the level's draw distance and not the far plane decides what is
    // dropped.
    AddCamera("Camera", {0, 0, 0}).farClip = 1000.0f;
    AddBox({0, 0, 70}, grey);  // inside every level's draw distance
    AddBox({0, 0, 400}, grey); // beyond the low levels'
    LogCapture log;
    // Too high falls to the last level, 5, with a log line; too low rises to 0.
    render.SetQualityLevel(9);
    EXPECT_EQ(render.GetQualityLevel(), 5);
    EXPECT_TRUE(log.Contains("Quality level 9 does not exist"));
    render.SetQualityLevel(-1);
    EXPECT_EQ(render.GetQualityLevel(), 0);
    render.fogEnd = 1000.0f;
    // Checked before the next BuildFrame, as the reference may then show the newer frame.
    const RenderFrame& low = render.BuildFrame();
    EXPECT_FLOAT_EQ(low.fogEnd, kQualityLevels[0].fogDistance);
    EXPECT_EQ(low.instances.size(), 1u);
    render.SetQualityLevel(5);
    const RenderFrame& high = render.BuildFrame();
    EXPECT_FLOAT_EQ(high.fogEnd, kQualityLevels[5].fogDistance);
    EXPECT_EQ(high.instances.size(), 2u);
}

TEST_F(RenderFixture, FirstLightLightsTheFrame) {
    GameObject& sun = engine.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles({90, 0, 0}); // straight down
    auto& light = sun.AddComponent<DirectionalLight>();
    light.color = Vec3(1.0f);
    light.intensity = 2.0f;
    // No camera is needed: the light is filled in even for a frame with nothing to look through.
    const RenderFrame& frame = render.BuildFrame();
    EXPECT_NEAR(frame.lightDirection.y, -1.0f, 1e-4f);
    EXPECT_EQ(frame.lightColor, Vec3(2.0f));
    light.SetEnabled(false);
    EXPECT_EQ(render.BuildFrame().lightColor, Vec3(0.0f));
}

TEST(CursorTest, StateIsKeptAndHandedToTheWindow) {
    Engine engine;
    Cursor& cursor = Cursor::Get(engine);
    EXPECT_FALSE(cursor.IsLocked());
    std::vector<bool> applied;
    // Setting the applier calls it at once with the present state, hence the false that leads the
    // expected list.
    cursor.SetApplier([&](bool locked) { applied.push_back(locked); });
    cursor.SetLocked(true);
    cursor.SetLocked(false);
    EXPECT_EQ(applied, (std::vector<bool>{false, true, false}));
    cursor.SetLocked(true);
    EXPECT_TRUE(Cursor::Get(engine).IsLocked());
}

// Closed convex meshes: every triangle winds about its outward normal, normals are unit.
TEST(MeshTest, ProceduralMeshesAreClosedOutwardAndUnit) {
    const struct {
        const char* name;
        std::shared_ptr<Mesh> mesh;
    } cases[] = {
        {"box", Mesh::Box({1, 2, 3})},
        {"cylinder", Mesh::Cylinder(0.5f, 2.0f, 12)},
        {"sphere", Mesh::Sphere(1.0f, 12, 8)},
        {"capsule", Mesh::Capsule(0.5f, 2.0f, 12)},
        {"rounded box", Mesh::RoundedBox({1, 2, 3}, 0.2f, 3)},
        {"rounded box past round", Mesh::RoundedBox({0.5f, 0.5f, 0.5f}, 5.0f)},
        {"rounded box, no rounding", Mesh::RoundedBox({1, 1, 2}, 0.0f)},
        {"turned egg", Mesh::Lathe({{0, -1}, {0.6f, -0.7f}, {0.8f, 0.1f}, {0.5f, 0.8f}, {0, 1}}, 10)},
        {"turned, sharp rims", Mesh::Lathe({{0, -1}, {1, -1}, {1, -1}, {1, 1}, {1, 1}, {0, 1}}, 10)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.mesh->TriangleCount(), 4u);
        size_t degenerate = 0;
        for (size_t t = 0; t < c.mesh->indices.size(); t += 3) {
            const Vec3 a = c.mesh->vertices[c.mesh->indices[t]].position;
            const Vec3 b = c.mesh->vertices[c.mesh->indices[t + 1]].position;
            const Vec3 d = c.mesh->vertices[c.mesh->indices[t + 2]].position;
            // The cross product points to the side the triangle winds about. The shapes are convex
            // and stand around the origin, so a triangle's own middle serves as the outward
            // direction to compare it with.
            const Vec3 normal = glm::cross(b - a, d - a);
            if (glm::length(normal) < 1e-7f) {
                ++degenerate; // poles of the lathe meshes
                continue;
            }
            EXPECT_GT(glm::dot(normal, (a + b + d) / 3.0f), 0.0f) << "triangle " << t / 3;
        }
        EXPECT_LT(degenerate, c.mesh->TriangleCount() / 4);
        for (const MeshVertex& v : c.mesh->vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
    }
    // Flat shapes have no inside to compare with, so their first triangle has to face up, +Y.
    for (const auto& flat : {Mesh::Plane(Vec2(2.0f)), Mesh::Disc(1.0f, 8)}) {
        const Vec3 a = flat->vertices[flat->indices[0]].position,
                   b = flat->vertices[flat->indices[1]].position,
                   d = flat->vertices[flat->indices[2]].position;
        EXPECT_GT(glm::cross(b - a, d - a).y, 0.0f);
    }
    // An open tube is the cylinder's wall alone.
    EXPECT_EQ(Mesh::Cylinder(0.5f, 2.0f, 12, false)->TriangleCount(), 24u);
}

TEST(MeshTest, AppendedPartsAreMovedAndSplitIntoSubMeshes) {
    const auto unit = Mesh::Box();
    Mesh mesh;
    mesh.Append(*unit, glm::translate(Mat4(1.0f), Vec3(0, 0, 3)));
    EXPECT_EQ(mesh.SubMeshCount(), 1u);
    mesh.BeginSubMesh(); // what came before becomes the first
    // Mirrored and squashed: still wound about outward normals of unit length.
    const Vec3 centre(5, 0, 0);
    // A scale of -1 on one axis mirrors the box, which turns its winding inside out unless Append
    // swaps it back; the uneven scale could also leave normals of the wrong length.
    mesh.Append(*unit, glm::translate(Mat4(1.0f), centre) * glm::scale(Mat4(1.0f), Vec3(-1, 0.5f, 2)));
    ASSERT_EQ(mesh.SubMeshCount(), 2u);
    const SubMesh first = mesh.GetSubMesh(0), second = mesh.GetSubMesh(1);
    EXPECT_EQ(first.firstIndex, 0u);
    EXPECT_EQ(first.indexCount, unit->indices.size());
    EXPECT_EQ(second.firstIndex, unit->indices.size());
    EXPECT_EQ(second.indexCount, unit->indices.size());
    EXPECT_NEAR(mesh.vertices[0].position.z, unit->vertices[0].position.z + 3.0f, 1e-6f);
    for (uint32_t t = second.firstIndex; t < second.firstIndex + second.indexCount; t += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[t]].position;
        const Vec3 b = mesh.vertices[mesh.indices[t + 1]].position;
        const Vec3 d = mesh.vertices[mesh.indices[t + 2]].position;
        // The middle is taken relative to centre, as this box does not stand around the origin.
        EXPECT_GT(glm::dot(glm::cross(b - a, d - a), (a + b + d) / 3.0f - centre), 0.0f) << t / 3;
        EXPECT_NEAR(glm::length(mesh.vertices[mesh.indices[t]].normal), 1.0f, 1e-5f);
    }
    // A range left stale by an edit is kept inside the indices; past the last there is none.
    mesh.subMeshes[1].indexCount = 1u << 30;
    // Two boxes make 72 indices and the second range starts at 36, so the huge count is cut to 36.
    // A mesh that was never split has one sub-mesh, so its number 1 is empty just like number 2
    // here.
    EXPECT_EQ(mesh.GetSubMesh(1).indexCount, unit->indices.size());
    EXPECT_EQ(mesh.GetSubMesh(2).indexCount, 0u);
    EXPECT_EQ(Mesh::Box()->GetSubMesh(1).indexCount, 0u);
}

// Rounded boxes keep the size asked for, flat faces face straight out, and the rounded edges turn
// from one face's normal to the other's; a repeated profile point turns a sharp rim.
TEST(MeshTest, RoundedAndTurnedShapesKeepTheirSizeAndEdges) {
    // The thin box has a radius, 0.05, beyond its half thickness of 0.01, and the last a negative
    // width, which has to count as 2.
    const struct {
        Vec3 size;
        float radius;
    } boxes[] = {{{1, 2, 3}, 0.2f}, {{0.1f, 0.4f, 0.02f}, 0.05f}, {{1, 1, 1}, 0.0f}, {{-2, 1, 1}, 0.3f}};
    for (const auto& c : boxes) {
        SCOPED_TRACE(testing::Message()
                     << c.size.x << "x" << c.size.y << "x" << c.size.z << " r " << c.radius);
        const auto mesh = Mesh::RoundedBox(c.size, c.radius);
        Vec3 low(1e9f), high(-1e9f);
        for (const MeshVertex& v : mesh->vertices) {
            // A NaN or an infinity in one coordinate spoils the sum, so one check covers three.
            ASSERT_TRUE(std::isfinite(v.position.x + v.position.y + v.position.z));
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
            // Wherever a vertex lies on a face's plane, its normal is that face's.
            for (int axis = 0; axis < 3; ++axis) {
                if (std::abs(std::abs(v.position[axis]) - std::abs(c.size[axis]) * 0.5f) < 1e-5f &&
                    std::abs(v.normal[axis]) < 0.999f) {
                    // Zeroes the coordinate along the face's axis, leaving the two that say where
                    // on the face the vertex lies.
                    const Vec3 others = v.position - Vec3(axis == 0, axis == 1, axis == 2) * v.position;
                    // The flat part of a face ends one radius short of the edge: for a width of 1
                    // and radius 0.2, at 0.3 from the middle.
                    const Vec3 innerHalf = glm::abs(c.size) * 0.5f - Vec3(c.radius);
                    // Only on the rounded strip may the normal lean off the face's.
                    EXPECT_TRUE(glm::any(glm::greaterThan(glm::abs(others) + Vec3(1e-5f), innerHalf)));
                }
            }
        }
        // Both corners are checked against the absolute size, so the width of -2 has to reach from
        // -1 to 1.
        EXPECT_NEAR(glm::length(high - glm::abs(c.size) * 0.5f), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(low + glm::abs(c.size) * 0.5f), 0.0f, 1e-5f);
    }
    const auto rim = Mesh::Lathe({{0, 0}, {1, 0}, {1, 0}, {1, 2}}, 8);
    size_t down = 0, out = 0;
    for (const MeshVertex& v : rim->vertices) {
        // Picks the ring where the base meets the wall, at height 0 and radius 1; the centre of
        // the base is left out by the radius test.
        if (std::abs(v.position.y) < 1e-6f && glm::length(Vec2(v.position.x, v.position.z)) > 0.99f) {
            down += v.normal.y < -0.999f;
            out += std::abs(v.normal.y) < 1e-4f;
        }
    }
    EXPECT_EQ(down, out) << "the rim's ring is there twice, once facing down and once out";
    EXPECT_GT(down, 0u);
    LogCapture log;
    // One point makes no surface: the result is an empty mesh and a log line, not null.
    EXPECT_EQ(Mesh::Lathe({{1, 0}})->TriangleCount(), 0u);
    EXPECT_TRUE(log.Contains("two points"));
}

TEST(MeshTest, AppendedPartsKeepTheirTintAndSubMeshAndTheBoundsHoldThemAll) {
    Mesh figure;
    const auto head = Mesh::Sphere(0.1f, 8, 6);
    figure.Append(*Mesh::RoundedBox({0.4f, 0.6f, 0.2f}, 0.05f), Mat4(1.0f), Vec4(0.5f, 0.25f, 1.0f, 1.0f));
    // Append adds at the end, so this count is the index of the head's first vertex.
    const size_t bodyVertices = figure.vertices.size();
    figure.BeginSubMesh();
    figure.Append(*head, glm::translate(Mat4(1.0f), Vec3(0, 0.5f, 0)), Vec4(0.2f));
    ASSERT_EQ(figure.SubMeshCount(), 2u);
    EXPECT_EQ(figure.GetSubMesh(1).indexCount, head->indices.size());
    EXPECT_EQ(figure.vertices[0].color, Vec4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(figure.vertices[bodyVertices].color, Vec4(0.2f));
    // The bounds, which culling trusts, hold the head as well as the body.
    const Mesh::Bounds& bounds = figure.GetBounds();
    // The body spans -0.3 to 0.3 and the head reaches 0.5 + 0.1 = 0.6, so the middle is 0.15.
    EXPECT_NEAR(bounds.centre.y, (0.6f - 0.3f) * 0.5f, 1e-5f);
    for (const MeshVertex& v : figure.vertices) {
        EXPECT_LE(glm::length(v.position - bounds.centre), bounds.radius + 1e-5f);
    }
}

TEST(MeshTest, TrianglesFromPositionsDropAnIncompleteTail) {
    LogCapture log;
    // Seven positions: two triangles and one left over, which is dropped with a log line.
    const auto mesh =
        Mesh::FromTriangles({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {5, 5, 5}});
    EXPECT_EQ(mesh->TriangleCount(), 2u);
    EXPECT_TRUE(log.Contains("7 positions"));
    // From the order of the corners: (0, 1, 0) cross (1, 0, 0) is (0, 0, -1). Vertex 3 opens the
    // second triangle, whose corners are its own even where positions repeat.
    EXPECT_NEAR(mesh->vertices[0].normal.z, -1.0f, 1e-6f);
    EXPECT_NEAR(mesh->vertices[3].normal.y, -1.0f, 1e-6f);
    EXPECT_EQ(Mesh::FromTriangles({})->TriangleCount(), 0u);
}

// Gives each test a folder that is made before it and removed after it, named by process id so
// that parallel runs do not meet.
struct TextureFileTest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("paperchase-texture-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Makes a named pipe. Nothing writes to it, so opening it for a blocking read would hang the
    // test.
    std::filesystem::path Fifo(const char* name) {
        EXPECT_EQ(::mkfifo((dir / name).c_str(), 0600), 0);
        return dir / name;
    }
    std::filesystem::path Write(const char* name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its path is returned.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
};

TEST_F(TextureFileTest, ReadsAPngPixelForPixel) {
    const uint8_t rgba[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    // SDL takes a pointer it may write through, hence the cast, and does not copy the pixels, so
    // rgba has to outlive the surface. 8 is the bytes per row, 2 pixels of 4; ABGR8888 reads as R,
    // G, B, A in memory on a little-endian machine.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), 2, 2, 32, 8, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(IMG_SavePNG(surface, (dir / "ok.png").string().c_str()), 0);
    SDL_FreeSurface(surface);
    auto texture = Texture::Load(dir / "ok.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(texture->pixels, std::vector<uint8_t>(rgba, rgba + 16));
}

TEST_F(TextureFileTest, BadFilesAreReportedByNameAndGiveNone) {
    // A PNG signature and header chunk that declares 100000 x 100000 pixels.
    std::string huge = "\x89PNG\r\n\x1a\n";
    huge += std::string("\0\0\0\x0dIHDR", 8);
    huge += std::string("\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x06\x00\x00\x00", 13);
    huge += std::string(4, '\0');
    const struct {
        std::filesystem::path path;
        const char* message;
    } cases[] = {
        {dir / "missing.png", "cannot read the file"},
        {Write("garbage.png", "this is not a picture at all"), "not a PNG, JPG or WebP"},
        {Write("huge.png", huge), "outside 1..4096"},
        {Write("cut.png", huge.substr(0, 12)), "cut short or damaged before its size"},
        {Write("cut.jpg", std::string("\xff\xd8\xff\xe0\x00\x10JFIF", 10)), "Texture"},
        {Fifo("pipe.png"), "not a regular file"}, // never opened for a blocking read
        {dir, "is a folder"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(Texture::Load(c.path), nullptr) << c.path;
        EXPECT_TRUE(log.Contains(c.path.string())) << c.path;
        EXPECT_TRUE(log.Contains(c.message)) << c.path;
    }
    LogCapture log;
    // Grows a one-byte file to one byte over the limit without writing it out; the length has to
    // be the reason the log gives.
    std::filesystem::resize_file(Write("big.png", "x"), Texture::kMaxFileBytes + 1);
    EXPECT_EQ(Texture::Load(dir / "big.png"), nullptr);
    EXPECT_TRUE(log.Contains("more than the"));
}

// Pictures inside a map file come as bytes: the same checks as a file, before any decoding.
TEST_F(TextureFileTest, EncodedBytesInMemoryAreCheckedLikeAFile) {
    const uint8_t rgba[4] = {10, 20, 30, 255};
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), 1, 1, 32, 4, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(IMG_SavePNG(surface, (dir / "one.png").string().c_str()), 0);
    SDL_FreeSurface(surface);
    // The picture was saved to a file, so its encoded bytes are read back from there. The extra
    // brackets around the first iterator keep the next line from being read as a function
    // declaration.
    std::ifstream in(dir / "one.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto texture = Texture::FromEncoded(png, "map.glb: wallpaper");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixels, std::vector<uint8_t>(rgba, rgba + 4));
    // A 1x1 lossless WebP, and an extended header that declares 16384 x 1 pixels.
    const std::string webp("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0\x2f\0\0\0\x10\x07\x10\x11\x11\x88\x88\xfe\x07\0",
                           34);
    ASSERT_NE(Texture::FromEncoded(webp, "skin.webp"), nullptr);
    // The extended header stores each side less one in 3 bytes, lowest first: ff 3f 00 is 16383,
    // so 16384 wide, and 00 00 00 is 1 high.
    std::string wideWebp("RIFF\x16\0\0\0WEBPVP8X\x0a\0\0\0\0\0\0\0\xff\x3f\0\0\0\0", 30);

    std::string huge = "\x89PNG\r\n\x1a\n";
    huge += std::string("\0\0\0\x0dIHDR", 8);
    huge += std::string("\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x06\x00\x00\x00", 13);
    // The WebP cut to 24 bytes lacks the last byte of its size, which ends at 25 (20 of headers, 1
    // of signature, 4 of size), and so fails on size; cut to 32 it keeps the size and fails in the
    // decoder.
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"", "not a PNG, JPG or WebP"},
        {"GIF89a, a picture of the wrong kind", "not a PNG, JPG or WebP"},
        {huge, "outside 1..4096"},
        {png.substr(0, png.size() / 2), "cannot decode"},
        {std::string(Texture::kMaxFileBytes + 1, 'x'), "more than the"},
        {wideWebp, "16384x1, outside 1..4096"},
        {webp.substr(0, 24), "outside 1..4096"},
        {webp.substr(0, 32), "cannot decode"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(Texture::FromEncoded(c.bytes, "map.glb: picture"), nullptr) << c.message;
        EXPECT_TRUE(log.Contains("map.glb: picture")) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
}

TEST(TextureTest, PixelsFromMemoryMustMatchTheirSize) {
    LogCapture log;
    // Four bytes a pixel: 2 x 1 needs 8, 2 x 2 would need 16. A side of 0 is refused even though
    // an empty list would fit it.
    EXPECT_NE(Texture::FromPixels(2, 1, std::vector<uint8_t>(8)), nullptr);
    EXPECT_EQ(Texture::FromPixels(2, 2, std::vector<uint8_t>(8), "short"), nullptr);
    EXPECT_EQ(Texture::FromPixels(0, 2, {}, "empty"), nullptr);
    EXPECT_TRUE(log.Contains("\"short\""));
}

} // namespace
} // namespace engine
