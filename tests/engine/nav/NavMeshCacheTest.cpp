// Built nav meshes kept between runs: what a sound entry gives back, the damaged, truncated and
// foreign entries that are refused with a reason, the navigation system building over them, and
// meshes built in tiles.

#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/EngineLog.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"
#include "tests/engine/nav/NavTestMap.h"

namespace {

namespace fs = std::filesystem;
using engine::Mat4;
using engine::NavMeshBuilder;
using engine::NavMeshBuildSettings;
using engine::NavMeshCache;
using engine::NavMeshGeometry;
using engine::Vec3;

// A 40 m floor with a wall across the middle: paths from one side to the other go round it.
NavMeshGeometry WalledFloor(float wallZ = 0.0f) {
    NavMeshGeometry geometry;
    geometry.AddBox(Mat4(1.0f), Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f));
    geometry.AddBox(Mat4(1.0f), Vec3(0.0f, 1.0f, wallZ), Vec3(24.0f, 2.0f, 0.5f));
    return geometry;
}

float PathAround(const engine::NavMesh& mesh) {
    std::vector<Vec3> corners;
    bool complete = false;
    if (!mesh.FindPath(Vec3(0.0f, 0.0f, -6.0f), Vec3(0.0f, 0.0f, 6.0f), corners, &complete) || !complete) {
        return -1.0f;
    }
    return engine::NavMesh::PathLength(corners);
}

struct NavCache : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("paperchase-navcache-" + std::to_string(::getpid()));
    NavMeshCache cache{dir};
    NavMeshGeometry geometry = WalledFloor();
    NavMeshBuildSettings settings;
    uint64_t key = NavMeshCache::KeyOf(geometry, settings);

    NavCache() { fs::create_directories(dir); }
    ~NavCache() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string Bytes() const {
        std::ifstream file(cache.PathOf(key), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    void Write(const std::string& bytes) const {
        std::ofstream(cache.PathOf(key), std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST_F(NavCache, AStoredMeshComesBackAsBuiltUnderItsInputsKey) {
    const auto built = NavMeshBuilder::Build(geometry, settings);
    ASSERT_TRUE(built.mesh) << built.error;
    EXPECT_FALSE(cache.Load(key).mesh) << "nothing stored yet";
    EXPECT_TRUE(cache.Load(key).problem.empty()) << "a missing entry is no problem";
    std::string error;
    ASSERT_TRUE(cache.Store(key, *built.mesh, error)) << error;

    const NavMeshCache::Loaded loaded = cache.Load(key);
    ASSERT_TRUE(loaded.mesh) << loaded.problem;
    EXPECT_EQ(loaded.mesh->PolygonCount(), built.mesh->PolygonCount());
    EXPECT_FLOAT_EQ(PathAround(*loaded.mesh), PathAround(*built.mesh));
    EXPECT_EQ(NavMeshCache::Encode(key, *loaded.mesh), Bytes()) << "the same bytes again";

    // Any change of input is another entry.
    NavMeshBuildSettings wider = settings;
    wider.agentRadius = 0.6f;
    EXPECT_NE(NavMeshCache::KeyOf(geometry, wider), key);
    EXPECT_NE(NavMeshCache::KeyOf(WalledFloor(0.01f), settings), key);
    EXPECT_EQ(NavMeshCache::KeyOf(WalledFloor(), NavMeshBuildSettings{}), key);
}

TEST_F(NavCache, DamagedTruncatedAndForeignEntriesAreRefusedWithAReason) {
    const auto built = NavMeshBuilder::Build(geometry, settings);
    ASSERT_TRUE(built.mesh) << built.error;
    const std::string good = NavMeshCache::Encode(key, *built.mesh);
    const auto flipped = [&good](size_t at) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
        return bytes;
    };
    const std::string other = NavMeshCache::Encode(NavMeshCache::KeyOf(WalledFloor(3.0f), settings),
                                                   *NavMeshBuilder::Build(WalledFloor(3.0f), settings).mesh);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "truncated"},
        {"cut inside the magic", good.substr(0, 5), "truncated"},
        {"cut inside the header", good.substr(0, 20), "truncated"},
        {"cut inside a tile", good.substr(0, good.size() / 2), "checksum"},
        {"last byte missing", good.substr(0, good.size() - 1), "checksum"},
        {"a byte flipped in a tile", flipped(good.size() / 2), "checksum"},
        {"checksum flipped", flipped(good.size() - 1), "checksum"},
        {"bytes appended", good + "more", "checksum"},
        {"another kind of file", "\x89PNG\r\n\x1a\n" + good.substr(8), "not a nav mesh cache entry"},
        {"another format", flipped(8), "format"},
        {"another map's entry under this name", other, "other geometry or settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.bytes);
        const NavMeshCache::Loaded loaded = cache.Load(key);
        EXPECT_FALSE(loaded.mesh);
        EXPECT_NE(loaded.problem.find(c.reason), std::string::npos) << loaded.problem;
    }
}

// The checksum is over the whole entry, so an entry that passes it but whose tile layout lies
// (written by a faulty tool, say) is still refused by the checks behind it.
TEST_F(NavCache, ALayoutThatPassesTheChecksumButDoesNotFitIsRefused) {
    const auto built = NavMeshBuilder::Build(geometry, settings);
    ASSERT_TRUE(built.mesh);
    std::string bytes = NavMeshCache::Encode(key, *built.mesh);
    const auto reseal = [](std::string& b) {
        uint64_t hash = 14695981039346656037ull;
        for (size_t i = 0; i + 8 < b.size(); ++i) {
            hash = (hash ^ static_cast<unsigned char>(b[i])) * 1099511628211ull;
        }
        std::memcpy(b.data() + b.size() - 8, &hash, 8);
    };
    struct Case {
        const char* what;
        size_t offset; // of a 32-bit field
        uint32_t value;
        const char* reason;
    };
    const size_t tiles = 8 + 4 + 8, maxTiles = tiles + 4 + 5 * 4, firstTileSize = maxTiles + 8;
    const Case cases[] = {
        {"no tiles", tiles, 0, "tile layout"},
        {"more tiles than the layout holds", tiles, 5, "tile layout"},
        {"a tile longer than the entry", firstTileSize, 1u << 24, "past the end"},
        {"a tile shorter than its header", firstTileSize, 16, "does not match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string changed = bytes;
        std::memcpy(changed.data() + c.offset, &c.value, sizeof c.value);
        reseal(changed);
        const NavMeshCache::Loaded loaded = NavMeshCache::Decode(key, changed);
        EXPECT_FALSE(loaded.mesh);
        EXPECT_NE(loaded.problem.find(c.reason), std::string::npos) << loaded.problem;
    }
}

TEST_F(NavCache, TheNavigationSystemReadsASoundEntryAndBuildsOverARefusedOne) {
    navtest::NavMap map;
    map.nav.SetCacheDirectory(dir);
    engine::LogCapture log;
    ASSERT_TRUE(map.nav.BuildFrom(geometry, settings));
    EXPECT_TRUE(fs::exists(cache.PathOf(key))) << "kept for the next start";
    const std::string stored = Bytes();

    Write(stored.substr(0, stored.size() / 3));
    log.Clear();
    ASSERT_TRUE(map.nav.BuildFrom(geometry, settings));
    EXPECT_TRUE(log.Contains("Nav mesh cache entry " + cache.PathOf(key).string() + " is damaged"));
    EXPECT_TRUE(log.Contains("building it anew"));
    EXPECT_EQ(Bytes(), stored) << "built over";

    log.Clear();
    ASSERT_TRUE(map.nav.BuildFrom(geometry, settings));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_GT(PathAround(*map.nav.GetNavMesh()), 0.0f);

    // A cache folder that can't be made costs the next start a build, not this one its mesh.
    const fs::path blocked = dir / "file";
    std::ofstream(blocked) << "in the way";
    map.nav.SetCacheDirectory(blocked / "navmesh");
    log.Clear();
    EXPECT_TRUE(map.nav.BuildFrom(geometry, settings));
    EXPECT_TRUE(log.Contains("Nav mesh not kept for the next start"));
}

// Tiles of 32 cells (about 5 m) cut the floor and the wall into many pieces; paths cross the
// tile edges as on the mesh built whole, and a tiled mesh is kept and read like any other.
TEST_F(NavCache, MeshesBuiltInTilesWalkLikeOneBuiltWhole) {
    const auto whole = NavMeshBuilder::Build(geometry, settings);
    NavMeshBuildSettings tiledSettings = settings;
    tiledSettings.tileSize = 32;
    const auto tiled = NavMeshBuilder::Build(geometry, tiledSettings);
    ASSERT_TRUE(whole.mesh && tiled.mesh) << whole.error << tiled.error;
    EXPECT_GT(tiled.mesh->Detour().getMaxTiles(), 1);
    const float wholeLength = PathAround(*whole.mesh);
    const float tiledLength = PathAround(*tiled.mesh);
    ASSERT_GT(wholeLength, 24.0f) << "round an end of the wall";
    EXPECT_NEAR(tiledLength, wholeLength, wholeLength * 0.05f);
    Vec3 nearest;
    ASSERT_TRUE(tiled.mesh->FindNearestPoint(Vec3(15.0f, 0.0f, 15.0f), 1.0f, nearest));
    EXPECT_NEAR(nearest.y, 0.0f, 0.2f);

    const uint64_t tiledKey = NavMeshCache::KeyOf(geometry, tiledSettings);
    EXPECT_NE(tiledKey, key);
    std::string error;
    ASSERT_TRUE(cache.Store(tiledKey, *tiled.mesh, error)) << error;
    const NavMeshCache::Loaded loaded = cache.Load(tiledKey);
    ASSERT_TRUE(loaded.mesh) << loaded.problem;
    EXPECT_EQ(loaded.mesh->PolygonCount(), tiled.mesh->PolygonCount());
    EXPECT_FLOAT_EQ(PathAround(*loaded.mesh), tiledLength);
}

} // namespace
