// Built nav meshes kept between runs: what a sound entry gives back, the damaged, truncated,
// foreign and forged entries that are refused with a reason, the navigation system building over
// them, the installation's key, and meshes built in tiles.

#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <thread>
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
using engine::NavMeshCacheSecret;
using engine::NavMeshGeometry;
using engine::Vec3;

// A 40 m floor with a wall across the middle: paths from one side to the other go round it.
NavMeshGeometry WalledFloor(float wallZ = 0.0f) {
    // The floor box is 1 m thick and centred at y = -0.5, so its top lies at y = 0, the height the
    // path queries use. The wall spans x from -12 to 12 and stands from y = 0 to 2, leaving 8 m of
    // floor beyond each end.
    NavMeshGeometry geometry;
    geometry.AddBox(Mat4(1.0f), Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f));
    geometry.AddBox(Mat4(1.0f), Vec3(0.0f, 1.0f, wallZ), Vec3(24.0f, 2.0f, 0.5f));
    return geometry;
}

// Measures the path between two points 12 m apart on opposite sides of the wall. A partial path
// counts as none, and both give -1, which no real length can equal, so callers can test for a
// value above zero.
float PathAround(const engine::NavMesh& mesh) {
    std::vector<Vec3> corners;
    bool complete = false;
    if (!mesh.FindPath(Vec3(0.0f, 0.0f, -6.0f), Vec3(0.0f, 0.0f, 6.0f), corners, &complete) || !complete) {
        return -1.0f;
    }
    return engine::NavMesh::PathLength(corners);
}

// Fills a whole secret with one byte, so different arguments give different secrets. The fixture
// seals with 7; the tests use 8 and 1 for entries sealed under some other key.
NavMeshCacheSecret::Bytes SecretOf(unsigned char fill) {
    NavMeshCacheSecret::Bytes secret;
    secret.fill(fill);
    return secret;
}

// Members are initialised in the order they are declared: `cache` needs `dir` and `secret`, and
// `key` needs `geometry` and `settings`, so reordering them would read members not yet built. The
// process id in the folder's name keeps test processes running side by side out of each other's
// entries.
struct NavCache : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("paperchase-navcache-" + std::to_string(::getpid()));
    NavMeshCacheSecret::Bytes secret = SecretOf(7);
    NavMeshCache cache{dir, secret};
    NavMeshGeometry geometry = WalledFloor();
    NavMeshBuildSettings settings;
    uint64_t key = NavMeshCache::KeyOf(geometry, settings);

    NavCache() { fs::create_directories(dir); }
    ~NavCache() override {
        // The overload taking an error code reports failure without throwing, since an exception
        // leaving a destructor would end the whole run.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string Bytes() const {
        // Reads the entry raw, past Load and its checks. A file that can't be opened reads as an
        // empty string.
        std::ifstream file(cache.PathOf(key), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    void Write(const std::string& bytes) const {
        // The stream is a temporary, closed at the end of the statement, so the bytes are in the
        // file before the next Load opens it. Truncating keeps the tail of a longer earlier entry
        // from surviving.
        std::ofstream(cache.PathOf(key), std::ios::binary | std::ios::trunc) << bytes;
    }
};

// Stores a built mesh, loads it back and compares the two, then changes one input at a time to see
// that the key follows.
TEST_F(NavCache, AStoredMeshComesBackAsBuiltUnderItsInputsKey) {
    const auto built = NavMeshBuilder::Build(geometry, settings);
    ASSERT_TRUE(built.mesh) << built.error;
    EXPECT_FALSE(cache.Load(key).mesh) << "nothing stored yet";
    // An empty `problem` is how a caller tells a plain miss from an entry that was refused.
    EXPECT_TRUE(cache.Load(key).problem.empty()) << "a missing entry is no problem";
    std::string error;
    ASSERT_TRUE(cache.Store(key, *built.mesh, error)) << error;

    const NavMeshCache::Loaded loaded = cache.Load(key);
    ASSERT_TRUE(loaded.mesh) << loaded.problem;
    EXPECT_EQ(loaded.mesh->PolygonCount(), built.mesh->PolygonCount());
    EXPECT_FLOAT_EQ(PathAround(*loaded.mesh), PathAround(*built.mesh));
    // Encoding the loaded mesh again must reproduce the file exactly, so nothing stored is lost in
    // loading, and equal meshes under one key and secret give equal bytes.
    EXPECT_EQ(NavMeshCache::Encode(key, *loaded.mesh, secret), Bytes()) << "the same bytes again";

    // Any change of input is another entry.
    NavMeshBuildSettings wider = settings;
    wider.agentRadius = 0.6f;
    // The geometry is the same here and only the agent's radius differs, so the settings must
    // count towards the key.
    EXPECT_NE(NavMeshCache::KeyOf(geometry, wider), key);
    // Moving the wall by a single centimetre is enough for a new key.
    EXPECT_NE(NavMeshCache::KeyOf(WalledFloor(0.01f), settings), key);
    // Geometry and settings made afresh with equal contents must give the same key, or an entry
    // could not be found again by a later run.
    EXPECT_EQ(NavMeshCache::KeyOf(WalledFloor(), NavMeshBuildSettings{}), key);
    // The same triangles with only their fronts as floor make another mesh.
    const auto quad = [](NavMeshGeometry::FloorSides sides) {
        NavMeshGeometry roof;
        // A 10 m square 3 m up, as two triangles sharing the corners 0 and 2. Vertices and indices
        // are the same in both calls, so a difference in key can come only from `sides`.
        roof.AddMesh(Mat4(1.0f), {{-5, 3, -5}, {5, 3, -5}, {5, 3, 5}, {-5, 3, 5}}, {0, 1, 2, 0, 2, 3}, sides);
        return NavMeshCache::KeyOf(roof, NavMeshBuildSettings{});
    };
    EXPECT_NE(quad(NavMeshGeometry::FloorSides::Front), quad(NavMeshGeometry::FloorSides::Both));
}

// Puts each bad entry in the file under the fixture's key and loads it through the cache, checking
// both that no mesh comes back and that the reason given fits the damage.
TEST_F(NavCache, DamagedTruncatedAndForeignEntriesAreRefusedWithAReason) {
    const auto built = NavMeshBuilder::Build(geometry, settings);
    ASSERT_TRUE(built.mesh) << built.error;
    const std::string good = NavMeshCache::Encode(key, *built.mesh, secret);
    // XOR with a value other than zero changes the byte whatever it held, so a flipped entry can't
    // turn out equal to the good one.
    const auto flipped = [&good](size_t at) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
        return bytes;
    };
    // The same floor with its wall moved to z = 3: a proper mesh of the same kind, so that only
    // its key sets it apart from this map's.
    const auto otherMesh = NavMeshBuilder::Build(WalledFloor(3.0f), settings).mesh;
    const std::string other =
        NavMeshCache::Encode(NavMeshCache::KeyOf(WalledFloor(3.0f), settings), *otherMesh, secret);
    // As an attacker without the key would forge: an entry sealed with a key of their own, and
    // another map's entry re-keyed to this map and sealed again (with an unkeyed checksum the
    // seal would be right; here it is made with the wrong key).
    const std::string forged = NavMeshCache::Encode(key, *built.mesh, SecretOf(8));
    std::string rekeyed = other;
    // The key follows 8 bytes of magic and 4 of format, so it sits at offset 12 and ends at 20. It
    // is replaced before resealing, as a seal made earlier would cover the old key.
    std::memcpy(rekeyed.data() + 12, &key, sizeof key);
    NavMeshCache::Reseal(rekeyed, SecretOf(8));
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // The expected reasons show the order of the checks. Flipping byte 8 spoils the MAC too, yet
    // the answer must be about the format, so magic and format are judged before the MAC. The cut
    // at 20 bytes leaves just magic, format and key, too little for a header. The foreign file's
    // signature is 8 bytes long, exactly replacing the magic. The last row has a sound seal from
    // the right secret and is refused for its key alone.
    const Case cases[] = {
        {"empty", "", "truncated"},
        {"cut inside the magic", good.substr(0, 5), "truncated"},
        {"cut inside the header", good.substr(0, 20), "truncated"},
        {"cut inside a tile", good.substr(0, good.size() / 2), "MAC"},
        {"last byte missing", good.substr(0, good.size() - 1), "MAC"},
        {"a byte flipped in a tile", flipped(good.size() / 2), "MAC"},
        {"MAC flipped", flipped(good.size() - 1), "MAC"},
        {"bytes appended", good + "more", "MAC"},
        {"sealed with another key", forged, "not written by this installation"},
        {"another map's entry re-keyed and sealed with another key", rekeyed,
         "not written by this installation"},
        {"another kind of file", "\x89PNG\r\n\x1a\n" + good.substr(8), "not a nav mesh cache entry"},
        {"another format", flipped(8), "format"},
        {"another map's entry under this name", other, "other geometry or settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row overwrites the same file, so nothing has to be removed between rows.
        Write(c.bytes);
        const NavMeshCache::Loaded loaded = cache.Load(key);
        EXPECT_FALSE(loaded.mesh);
        // The reason is looked for as a part of the message, so its wording may grow around it. An
        // empty `problem` fails here too.
        EXPECT_NE(loaded.problem.find(c.reason), std::string::npos) << loaded.problem;
    }
}

// What only the key's holder could write (made here through the reseal hook): an entry whose
// layout or tiles lie is still refused by the checks behind the MAC, before Detour reads a tile.
TEST_F(NavCache, SealedEntriesWithBadLayoutsOrTilesAreRefused) {
    NavMeshBuildSettings tiledSettings = settings;
    tiledSettings.tileSize = 64; // several tiles, so neighbours' links are in play
    // The mesh is tiled but is encoded under the fixture's untiled key. That works because Decode
    // below is asked for this same key.
    const auto built = NavMeshBuilder::Build(geometry, tiledSettings);
    ASSERT_TRUE(built.mesh) << built.error;
    const std::string bytes = NavMeshCache::Encode(key, *built.mesh, secret);
    // Offsets into the entry: the tile count is at 20, after magic, format and key. Five 4-byte
    // layout values follow it, then the tile limit at 44 and the polygon limit at 48, so the first
    // tile's size is at 52 and its data at 56. `maxTiles - 8` in the table is 36, the tile width.
    // A change to the entry's format must be followed here.
    const size_t tiles = 8 + 4 + 8, maxTiles = tiles + 4 + 5 * 4, firstTileSize = maxTiles + 8;
    const size_t tile = firstTileSize + 4; // the first tile's dtMeshHeader
    dtMeshHeader header;
    // Copied out instead of read through a cast pointer, because the string holds plain bytes and
    // not a dtMeshHeader object.
    std::memcpy(&header, bytes.data() + tile, sizeof header);
    // The polygon rows below patch the first polygon, so there has to be one.
    ASSERT_GT(header.polyCount, 0);
    // Detour pads each section of a tile to a multiple of 4 bytes: 5 becomes 8, and 8 stays 8.
    const auto align = [](size_t n) { return (n + 3) & ~size_t{3}; };
    const size_t verts = tile + align(sizeof(dtMeshHeader));
    const size_t polys = verts + align(sizeof(float) * 3 * static_cast<size_t>(header.vertCount));
    // Steps over two sections at once, since the link pool lies between the polygons and their
    // detail meshes.
    const size_t details = polys + align(sizeof(dtPoly) * static_cast<size_t>(header.polyCount)) +
                           align(sizeof(dtLink) * static_cast<size_t>(header.maxLinkCount));
    const size_t detailVerts =
        details + align(sizeof(dtPolyDetail) * static_cast<size_t>(header.detailMeshCount));
    const size_t detailTris =
        detailVerts + align(sizeof(float) * 3 * static_cast<size_t>(header.detailVertCount));
    // A detail triangle takes 4 bytes, three corner indices and one of edge flags.
    const size_t nodes = detailTris + align(4 * static_cast<size_t>(header.detailTriCount));
    // Without bounding-volume nodes the offset `nodes` would point at something else, and the last
    // two rows would patch the wrong bytes.
    ASSERT_GT(header.bvNodeCount, 0);
    // Gives a copy of the entry with one value overwritten. The number of bytes written follows
    // the argument's type, which is why the rows cast: a plain int for the one-byte `triCount`
    // would also overwrite the three bytes after it.
    const auto field = [&](size_t offset, auto value) {
        std::string changed = bytes;
        std::memcpy(changed.data() + offset, &value, sizeof value);
        return changed;
    };
    // NaN compares false with every number, so a test for lying below or above the bounds would
    // not catch it. It needs a check of its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Many rows use the first value past the valid range. Corners index 0 to vertCount - 1, so
    // vertCount is one too many. Neighbours are stored as index + 1 with 0 for none, so polyCount
    // + 1 is the first bad one. The bit 0x8000 marks a link out of the tile, with a side from 0 to
    // 7 in the low bits, so 0x8009 names no side. The value 0x40 in `areaAndtype` sets the
    // off-mesh type in the top two bits. A volume node's `i` is a polygon if not negative,
    // otherwise a distance to skip.
    const Case cases[] = {
        {"no tiles", field(tiles, uint32_t{0}), "tile layout"},
        {"more tiles than the layout holds", field(tiles, uint32_t{1u << 20}), "tile layout"},
        {"a layout of millions of tiles", field(maxTiles, int{1 << 21}), "tile layout"},
        {"a layout wider than a reference", field(maxTiles, int{65296}), "can't address"},
        {"a tile longer than the entry", field(firstTileSize, uint32_t{1u << 24}), "past the end"},
        {"a tile shorter than its header", field(firstTileSize, uint32_t{16}), "does not match"},
        {"a tile of another version", field(tile + offsetof(dtMeshHeader, version), int{99}), "version"},
        {"more polygons a tile than references hold", field(maxTiles + 4, int{1}), "counts"},
        {"tiles a thousandth of their size", field(maxTiles - 8, 0.04f), "slot"},
        {"a tile moved out of its slot", field(tile + offsetof(dtMeshHeader, x), int{3}), "slot"},
        {"no links", field(tile + offsetof(dtMeshHeader, maxLinkCount), int{0}), "does not match"},
        {"a vertex not a number", field(verts + 4, nan), "finite"},
        {"a vertex far outside the tile", field(verts + 8, 1.0e30f), "outside its bounds"},
        {"a polygon without detail triangles",
         field(details + offsetof(dtPolyDetail, triCount), static_cast<unsigned char>(0)),
         "without a height detail"},
        {"a polygon's corner past the vertices",
         field(polys + offsetof(dtPoly, verts), static_cast<unsigned short>(header.vertCount)),
         "outside the tile"},
        {"a polygon's neighbour past the polygons",
         field(polys + offsetof(dtPoly, neis), static_cast<unsigned short>(header.polyCount + 1)),
         "outside the tile"},
        {"a link to a ninth side", field(polys + offsetof(dtPoly, neis), static_cast<unsigned short>(0x8009)),
         "outside the tile"},
        {"a polygon of nine corners",
         field(polys + offsetof(dtPoly, vertCount), static_cast<unsigned char>(9)), "not a floor polygon"},
        {"an off-mesh link", field(polys + offsetof(dtPoly, areaAndtype), static_cast<unsigned char>(0x40)),
         "not a floor polygon"},
        {"detail vertices past the tile", field(details + offsetof(dtPolyDetail, vertBase), 0xffffff00u),
         "detail runs past"},
        {"detail triangles past the tile", field(details + offsetof(dtPolyDetail, triBase), 0xffffff00u),
         "detail runs past"},
        {"a detail corner past the polygon", field(detailTris, static_cast<unsigned char>(250)),
         "points outside it"},
        {"a volume node naming no polygon", field(nodes + offsetof(dtBVNode, i), int{header.polyCount}),
         "bounding-volume node"},
        {"a volume node skipping past the end", field(nodes + offsetof(dtBVNode, i), int{-(1 << 30)}),
         "bounding-volume node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string changed = c.bytes;
        // Resealing with the right secret makes the MAC hold again, so a refusal has to come from
        // the check the row is meant for. It works in place, hence the copy of the const row.
        NavMeshCache::Reseal(changed, secret);
        // Decoding straight from memory needs no file, so the folder stays untouched in this test.
        const NavMeshCache::Loaded loaded = NavMeshCache::Decode(key, changed, secret);
        EXPECT_FALSE(loaded.mesh);
        EXPECT_NE(loaded.problem.find(c.reason), std::string::npos) << loaded.problem;
    }
}

// Runs the navigation system over one entry as it is first written, then cut short, then replaced
// by another map's, then sound, and last with a folder that can't be made.
TEST_F(NavCache, TheNavigationSystemReadsASoundEntryAndBuildsOverARefusedOne) {
    navtest::NavMap map;
    const fs::path keyFile = dir / "state" / "navmesh-cache.key";
    // The system seals with the key in `keyFile`, not with the fixture's secret. From here on the
    // fixture's `cache` serves for the entry's path and raw bytes, not for loading.
    map.nav.SetCacheDirectory(dir, keyFile);
    engine::LogCapture log;
    ASSERT_TRUE(map.nav.BuildFrom(geometry, settings));
    EXPECT_TRUE(fs::exists(cache.PathOf(key))) << "kept for the next start";
    // Kept as the reference: each rebuild from the same inputs must put these very bytes back.
    const std::string stored = Bytes();

    Write(stored.substr(0, stored.size() / 3));
    // Cleared before each build, so that a message from an earlier one can't satisfy the checks.
    log.Clear();
    ASSERT_TRUE(map.nav.BuildFrom(geometry, settings));
    EXPECT_TRUE(log.Contains("Nav mesh cache entry " + cache.PathOf(key).string() + " is damaged"));
    EXPECT_TRUE(log.Contains("building it anew"));
    EXPECT_EQ(Bytes(), stored) << "built over";

    // An entry forged without the installation's key: refused, built over, never installed.
    Write(NavMeshCache::Encode(key, *NavMeshBuilder::Build(WalledFloor(3.0f), settings).mesh, SecretOf(1)));
    log.Clear();
    ASSERT_TRUE(map.nav.BuildFrom(geometry, settings));
    EXPECT_TRUE(log.Contains("not written by this installation"));
    // The bytes are those of this map's mesh again, so the mesh with its wall at z = 3 has left no
    // trace in the entry.
    EXPECT_EQ(Bytes(), stored);

    // The entry is sound now, so this start must pass without a single warning.
    log.Clear();
    ASSERT_TRUE(map.nav.BuildFrom(geometry, settings));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    // PathAround gives -1 when there is no whole path, so a positive length shows the installed
    // mesh can be walked.
    EXPECT_GT(PathAround(*map.nav.GetNavMesh()), 0.0f);

    // A cache folder that can't be made costs the next start a build, not this one its mesh.
    const fs::path blocked = dir / "file";
    // A plain file where a folder is needed makes creating `file/navmesh` fail. The key file stays
    // usable, so the folder is the only thing wrong.
    std::ofstream(blocked) << "in the way";
    map.nav.SetCacheDirectory(blocked / "navmesh", keyFile);
    log.Clear();
    EXPECT_TRUE(map.nav.BuildFrom(geometry, settings));
    EXPECT_TRUE(log.Contains("Nav mesh not kept for the next start"));
}

// A mesh prepared off the frame thread: taken once when done, kept in the cache, and read from
// there at once the next time.
TEST_F(NavCache, AMeshPreparedOffTheFrameThreadIsTakenOnceAndKept) {
    navtest::NavMap map;
    map.nav.SetCacheDirectory(dir, dir / "state" / "navmesh-cache.key");
    EXPECT_FALSE(map.nav.TakePreparedSceneMesh()) << "nothing started";
    map.nav.StartPreparingSceneMesh(geometry, settings);
    std::shared_ptr<const engine::NavMeshBuildResult> taken;
    // Polls with a 1 ms sleep, up to 100000 times, so a build that hangs fails the test after some
    // 100 seconds or more, while a finished one ends the loop at once.
    for (int poll = 0; poll < 100000 && !taken; ++poll) {
        taken = map.nav.TakePreparedSceneMesh();
        if (!taken) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Tells a build that never finished (null) from one that finished without a mesh and says why.
    ASSERT_TRUE(taken && taken->mesh) << (taken ? taken->error : "never done");
    EXPECT_EQ(taken->triangles, geometry.TriangleCount());
    EXPECT_FALSE(map.nav.TakePreparedSceneMesh()) << "once";
    // Found under the fixture's key, so preparing off the thread files its entry under the same
    // name as a direct build.
    EXPECT_TRUE(fs::exists(cache.PathOf(key))) << "kept for the next start";

    map.nav.StartPreparingSceneMesh(geometry, settings);
    // Taken with no polling on purpose: with a sound entry in the cache the result must be ready
    // by the time StartPreparingSceneMesh returns.
    const auto cached = map.nav.TakePreparedSceneMesh();
    ASSERT_TRUE(cached && cached->mesh) << "read from the cache as it starts";
    EXPECT_EQ(cached->mesh->PolygonCount(), taken->mesh->PolygonCount());

    // A failing build comes back as a failure, not as nothing.
    map.nav.StartPreparingSceneMesh(NavMeshGeometry{}, settings);
    std::shared_ptr<const engine::NavMeshBuildResult> failed;
    for (int poll = 0; poll < 100000 && !failed; ++poll) {
        failed = map.nav.TakePreparedSceneMesh();
        if (!failed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // A result without a mesh, carrying an error, is what lets a caller stop waiting. Null would
    // look the same as a build still running.
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->mesh);
    EXPECT_NE(failed->error.find("no static geometry"), std::string::npos) << failed->error;
}

// The key: made once with only its owner able to read it, the same on every start after, and
// without a usable one no entry is read or written (the build goes on).
TEST_F(NavCache, TheInstallationKeyIsMadeOnceAndPrivate) {
    // The folder `state` does not exist yet, so making the key has to make its parent folder too.
    const fs::path keyFile = dir / "state" / "navmesh-cache.key";
    std::string error;
    const auto made = NavMeshCacheSecret::LoadOrCreate(keyFile, error);
    ASSERT_TRUE(made) << error;
    // The word `struct` is needed because the function `stat` hides the type of the same name.
    struct stat info {};
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    // The mask drops the file-type bits and leaves the permissions: 0600 is read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const auto again = NavMeshCacheSecret::LoadOrCreate(keyFile, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, *made);
    // A second path gets its own key. Equal keys here would mean the bytes don't differ from one
    // installation to the next.
    EXPECT_NE(*NavMeshCacheSecret::LoadOrCreate(dir / "other.key", error), *made) << "random, not built in";

    struct Bad {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    // The link points at the good key made above, so its contents would pass. It must be refused
    // for being a link.
    const Bad bads[] = {
        {"too short", [](const fs::path& p) { std::ofstream(p) << "short"; }},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }},
        {"a link", [this](const fs::path& p) { fs::create_symlink(dir / "state" / "navmesh-cache.key", p); }},
    };
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.what);
        const fs::path file = dir / (std::string("bad-") + bad.what);
        bad.make(file);
        EXPECT_FALSE(NavMeshCacheSecret::LoadOrCreate(file, error));
        // The message has to name the file, so that whoever reads the log knows which one to look
        // at.
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;

        navtest::NavMap map;
        map.nav.SetCacheDirectory(dir / "unused", file);
        // Capturing starts after SetCacheDirectory, so the message checked below must come from
        // the build itself.
        engine::LogCapture log;
        EXPECT_TRUE(map.nav.BuildFrom(geometry, settings));
        EXPECT_TRUE(log.Contains("Nav meshes are not kept between starts"));
        // With no usable key not even the cache folder is made.
        EXPECT_FALSE(fs::exists(dir / "unused"));
    }
}

// Tiles of 32 cells (about 5 m) cut the floor and the wall into many pieces; paths cross the
// tile edges as on the mesh built whole, and a tiled mesh is kept and read like any other.
TEST_F(NavCache, MeshesBuiltInTilesWalkLikeOneBuiltWhole) {
    const auto whole = NavMeshBuilder::Build(geometry, settings);
    NavMeshBuildSettings tiledSettings = settings;
    tiledSettings.tileSize = 32;
    const auto tiled = NavMeshBuilder::Build(geometry, tiledSettings);
    ASSERT_TRUE(whole.mesh && tiled.mesh) << whole.error << tiled.error;
    EXPECT_GT(tiled.mesh->TileCount(), 1);
    // Straight across would be 12 m. Round the wall's end at x = 12 each half is at least the root
    // of 12² + 6², about 13.4 m, so some 26.8 m in all, and more with the agent's radius kept
    // clear.
    const float wholeLength = PathAround(*whole.mesh);
    const float tiledLength = PathAround(*tiled.mesh);
    ASSERT_GT(wholeLength, 24.0f) << "round an end of the wall";
    // Tile edges may shift corners a little, so 5 per cent is allowed, about 1.3 m on a path of 27
    // m.
    EXPECT_NEAR(tiledLength, wholeLength, wholeLength * 0.05f);
    Vec3 nearest;
    // A point in the open, far from the wall, must have floor within 1 m and at the height of the
    // box's top.
    ASSERT_TRUE(tiled.mesh->FindNearestPoint(Vec3(15.0f, 0.0f, 15.0f), 1.0f, nearest));
    EXPECT_NEAR(nearest.y, 0.0f, 0.2f);

    const uint64_t tiledKey = NavMeshCache::KeyOf(geometry, tiledSettings);
    // The tile size counts towards the key, so a tiled and a whole mesh of one map are kept as
    // separate entries.
    EXPECT_NE(tiledKey, key);
    std::string error;
    ASSERT_TRUE(cache.Store(tiledKey, *tiled.mesh, error)) << error;
    const NavMeshCache::Loaded loaded = cache.Load(tiledKey);
    ASSERT_TRUE(loaded.mesh) << loaded.problem;
    EXPECT_EQ(loaded.mesh->PolygonCount(), tiled.mesh->PolygonCount());
    EXPECT_FLOAT_EQ(PathAround(*loaded.mesh), tiledLength);
}

} // namespace
