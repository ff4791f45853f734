/*
 * Checks that baked occlusion meshes come through their sealed byte form unchanged, that altered
 * or mismatched entries yield no meshes and a stated problem, and that the bake component swaps
 * surface meshes by quality level. The first two tests work on strings in memory through Encode,
 * Reseal and Decode; the third runs an engine with a do-nothing backend and a cache folder on
 * disk. There the forged entry has to lie under its key before the bake starts, and the bake has
 * to be waited for before meshes are compared. The last test sets no backend and expects no bake
 * to start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/render/BakedOcclusion.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OcclusionCache.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// Equal fills give equal secrets and different fills different ones, so a test can play one
// installation (7) against another (9).
OcclusionCache::Secret SecretOf(unsigned char fill) {
    OcclusionCache::Secret secret;
    secret.fill(fill);
    return secret;
}

// A crate on a floor, baked: what an entry holds.
std::vector<std::shared_ptr<Mesh>> Baked() {
    auto floor = Mesh::Plane(Vec2(6.0f));
    auto crate = std::make_shared<Mesh>();
    crate->Append(*Mesh::Box(Vec3(1.0f)), glm::translate(Mat4(1.0f), Vec3(0.0f, 0.5f, 0.0f)));
    // The second sub-mesh gives the round trip a range that does not start at index 0.
    crate->BeginSubMesh();
    crate->Append(*Mesh::Box(Vec3(0.2f)), glm::translate(Mat4(1.0f), Vec3(0.0f, 1.1f, 0.0f)));
    return OcclusionBaker::Bake({floor.get(), crate.get()}, {});
}

constexpr uint64_t kKey = 0x1234abcd5678ef00ull;
// Where the entry's fields lie: its header, then the first mesh's counts and vertices.
constexpr size_t kFirstCounts = 24, kFirstVertex = 36, kVertexBytes = 48;

// Copies bytes rather than casting a pointer, as the offset need not be aligned. The string does
// not grow: at + 4 has to lie within it.
void PutU32(std::string& bytes, size_t at, uint32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

TEST(OcclusionCacheTest, AnEntryComesBackAsItWasStored) {
    const auto meshes = Baked();
    ASSERT_EQ(meshes.size(), 2u);
    const auto secret = SecretOf(7);
    const OcclusionCache::Loaded loaded =
        OcclusionCache::Decode(kKey, 2, OcclusionCache::Encode(kKey, meshes, secret), secret);
    ASSERT_TRUE(loaded.problem.empty()) << loaded.problem;
    ASSERT_EQ(loaded.meshes.size(), 2u);
    for (size_t m = 0; m < meshes.size(); ++m) {
        const Mesh& want = *meshes[m];
        const Mesh& got = *loaded.meshes[m];
        ASSERT_EQ(got.vertices.size(), want.vertices.size());
        EXPECT_EQ(got.indices, want.indices);
        ASSERT_EQ(got.subMeshes.size(), want.subMeshes.size());
        for (size_t s = 0; s < want.subMeshes.size(); ++s) {
            EXPECT_EQ(got.subMeshes[s].firstIndex, want.subMeshes[s].firstIndex);
            EXPECT_EQ(got.subMeshes[s].indexCount, want.subMeshes[s].indexCount);
        }
        for (size_t i = 0; i < want.vertices.size(); ++i) {
            // Compared without a tolerance: storing may not round a float.
            EXPECT_EQ(got.vertices[i].position, want.vertices[i].position);
            EXPECT_EQ(got.vertices[i].normal, want.vertices[i].normal);
            EXPECT_EQ(got.vertices[i].uv, want.vertices[i].uv);
            EXPECT_EQ(got.vertices[i].color, want.vertices[i].color);
        }
    }
}

// Entries that are damaged, stale, another installation's, or forged by someone who holds the
// key (resealed, so that the checks behind the MAC are what refuses them): none is believed.
TEST(OcclusionCacheTest, AForgedDamagedOrStaleEntryIsRefused) {
    const auto meshes = Baked();
    const auto secret = SecretOf(7);
    const std::string good = OcclusionCache::Encode(kKey, meshes, secret);
    const uint32_t vertices = static_cast<uint32_t>(meshes[0]->vertices.size());
    // Indices follow the vertices directly: a mesh of 4 vertices would have its first index at 36
    // + 4 * 48 = 228.
    const size_t firstIndex = kFirstVertex + vertices * kVertexBytes;
    // Each change edits a copy of the good entry. The two cases that leave the bytes alone ask
    // with another key or mesh count instead; the defaults match what was encoded.
    const struct {
        const char* name;
        std::function<void(std::string&)> change;
        bool reseal;
        uint64_t key = kKey;
        size_t meshCount = 2;
    } cases[] = {
        {"another installation's",
         [](std::string& b) { b = OcclusionCache::Encode(kKey, Baked(), SecretOf(9)); }, false},
        {"a colour changed", [](std::string& b) { b[kFirstVertex + 40] ^= 0x40; }, false},
        {"cut short", [](std::string& b) { b.resize(b.size() - 10); }, false},
        {"cut to its magic", [](std::string& b) { b.resize(8); }, false},
        {"not an entry",
         [](std::string& b) { b = "a picture, not a bake at all, long enough to hold a header"; }, false},
        {"of other geometry", [](std::string&) {}, false, kKey + 1},
        {"of another number of meshes", [](std::string&) {}, false, kKey, 3},
        {"an index past the vertices", [&](std::string& b) { PutU32(b, firstIndex, vertices); }, true},
        {"a colour that is not a number",
         [](std::string& b) {
             // Position, normal and uv take 12 + 12 + 8 bytes, so the colour starts 32 bytes into
             // the vertex.
             const float nan = std::numeric_limits<float>::quiet_NaN();
             std::memcpy(b.data() + kFirstVertex + 32, &nan, sizeof nan);
         },
         true},
        {"a vertex far outside any map",
         [](std::string& b) {
             // Finite, so a check for NaN alone would let it through.
             const float far = 3e8f;
             std::memcpy(b.data() + kFirstVertex, &far, sizeof far);
         },
         true},
        {"more vertices than it holds", [](std::string& b) { PutU32(b, kFirstCounts, 1u << 21); }, true},
        {"an index count not in threes", [](std::string& b) { PutU32(b, kFirstCounts + 4, 7); }, true},
        {"bytes after its last mesh", [](std::string& b) { b.insert(b.size() - 32, "xxxx"); }, true},
    };
    // The case with 1 << 21 vertices claims about 100 MB at 48 bytes each, so the count has to be
    // refused against the entry's real length.
    for (const auto& c : cases) {
        std::string bytes = good;
        c.change(bytes);
        if (c.reseal) {
            OcclusionCache::Reseal(bytes, secret);
        }
        const OcclusionCache::Loaded loaded = OcclusionCache::Decode(c.key, c.meshCount, bytes, secret);
        EXPECT_TRUE(loaded.meshes.empty()) << c.name;
        EXPECT_FALSE(loaded.problem.empty()) << c.name;
    }
}

// Draws nothing; its being there is what a window run has and a headless one lacks.
struct NoDrawing final : RenderBackend {
    void Draw(const RenderFrame&, int, int, const QualityLevel&) override {}
};

// The map's bake as a window has it: at quality 2 the surfaces take the baked meshes, at
// quality 0 their own again. A forged entry where the bake is kept is refused (and said so),
// baked anew and replaced by a good one, which the next start reads.
TEST(OcclusionCacheTest, ASurfaceShowsItsBakeByQualityAndAForgedEntryIsReplaced) {
    // Keeps the expected warning off the console; the pending lines checked below still receive
    // it.
    EngineLog::SetConsoleLevel(LogLevel::Exception);
    const auto folder =
        std::filesystem::temp_directory_path() / ("occlusion-cache-" + std::to_string(getpid()));
    // The process id keeps parallel runs apart; a folder left by an earlier run with the same id
    // goes first.
    std::filesystem::remove_all(folder);
    const auto secret = SecretOf(3);
    Engine engine;
    RenderSystem& render = RenderSystem::Get(engine);
    render.SetBackend(std::make_unique<NoDrawing>());
    render.SetOcclusionCache(folder, secret);
    GameObject& map = engine.CreateObject("Map");
    auto& renderer = engine.CreateObject("Floor", &map.GetTransform()).AddComponent<MeshRenderer>();
    renderer.mesh = Mesh::Plane(Vec2(6.0f));
    auto& crate = engine.CreateObject("Crate", &map.GetTransform()).AddComponent<MeshRenderer>();
    crate.mesh = Mesh::Box(Vec3(1.0f));
    // Holds the floor's own mesh, as renderer.mesh is about to be replaced and later has to return
    // to this very pointer.
    const std::shared_ptr<Mesh> floor = renderer.mesh;
    // Same meshes in the same order as SetSurfaces gets below, so the forged file lies where the
    // bake looks.
    const uint64_t key = OcclusionBaker::KeyOf({floor.get(), crate.mesh.get()}, {});
    std::filesystem::create_directories(folder);
    {
        // Sealed with fill 4 while the cache uses 3. The enclosing block closes the stream, so the
        // bytes are written out before the bake reads them.
        std::ofstream forged(OcclusionCache(folder, secret).PathOf(key), std::ios::binary);
        forged << OcclusionCache::Encode(key, {Mesh::Box(), Mesh::Box()}, SecretOf(4));
    }

    // Clears older lines, so that the warning found later comes from this bake.
    EngineLog::DiscardPendingLines();
    auto& bake = map.AddComponent<BakedOcclusion>();
    bake.SetSurfaces({&renderer, &crate});
    render.SetQualityLevel(2);
    // Without the wait the checks below would race the bake.
    bake.WaitForBake();
    ASSERT_TRUE(bake.IsShown());
    EXPECT_NE(renderer.mesh, floor);
    EXPECT_GT(renderer.mesh->TriangleCount(), floor->TriangleCount()); // split round the crate
    const std::vector<LogLine> logged = EngineLog::TakePendingLines();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const LogLine& line) {
        return line.level == LogLevel::Warning && line.text.find("MAC does not match") != std::string::npos;
    }));
    // Reads through a new cache object, so the entry must come from the file. Index 0 is the
    // floor, the first surface.
    const OcclusionCache::Loaded stored = OcclusionCache(folder, secret).Load(key, 2);
    ASSERT_TRUE(stored.problem.empty()) << stored.problem;
    EXPECT_EQ(stored.meshes[0]->vertices.size(), renderer.mesh->vertices.size());

    render.SetQualityLevel(0);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(bake.IsShown());
    EXPECT_EQ(renderer.mesh, floor);
    render.SetQualityLevel(3);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(bake.IsShown());
    std::filesystem::remove_all(folder);
}

// Without a GPU side (a headless run) nothing is baked at any quality: the surfaces keep their
// meshes and no thread is started.
TEST(OcclusionCacheTest, AHeadlessRunBakesNothing) {
    Engine engine;
    RenderSystem& render = RenderSystem::Get(engine);
    // The highest level, so a low quality cannot be why nothing is baked.
    render.SetQualityLevel(5);
    auto& renderer = engine.CreateObject("Floor").AddComponent<MeshRenderer>();
    renderer.mesh = Mesh::Plane(Vec2(6.0f));
    const std::shared_ptr<Mesh> floor = renderer.mesh;
    auto& bake = engine.CreateObject("Map").AddComponent<BakedOcclusion>();
    bake.SetSurfaces({&renderer});
    // Several frames, so that a bake begun late would show as well.
    for (int i = 0; i < 5; ++i) {
        engine.RunFrame(1.0f / 60.0f);
    }
    EXPECT_FALSE(bake.HasStarted());
    EXPECT_FALSE(bake.IsBaked());
    EXPECT_EQ(renderer.mesh, floor);
}

} // namespace
} // namespace engine
