/*
 * Turns a nav mesh into one sealed block of bytes and back, and keeps such blocks as files named
 * after a hash of their build input. Storing writes a fixed header, then each live Detour tile
 * behind its length, then a MAC. Loading goes through checks that get finer: size and magic,
 * format, MAC, key, tile layout, then each tile before Detour adopts it. Encode and Decode spell
 * out the layout separately, so a field added or moved in one must change in the other, along with
 * kFormat.
 */
#include "engine/nav/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/AtomicFile.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'P', 'C', 'N', 'A', 'V', 'M', 'S', 'H'};
// Bump when the layout, Detour's tile format or what the builder makes of the same input
// changes: entries of another version are rebuilt.
constexpr uint32_t kFormat = 3;
constexpr size_t kMacSize = 32; // HMAC-SHA256
constexpr size_t kMaxTiles = 1u << 16;
constexpr size_t kMaxTileBytes = 64u << 20;
constexpr uintmax_t kMaxEntryBytes = 256u << 20;

// 64-bit FNV-1a. Passing an earlier result as `hash` continues it, so several buffers hash as if
// they were one. A size of zero returns `hash` unchanged and never reads `data`, which may then be
// null.
uint64_t Fnv(const void* data, size_t size, uint64_t hash = 14695981039346656037ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

// Appends the value's in-memory bytes, so the reader must Get the very same type at the same
// place.
template <class T> void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads fixed-size values front to back; any read past the end marks it short.
struct Reader {
    const std::string& bytes;
    size_t at = 0;
    bool shortRead = false;
    template <class T> T Get() {
        T value{};
        // `at` never passes the end, so the subtraction can't wrap. With 3 bytes left, a 4-byte
        // Get returns zero and moves to the end, so later reads come up short too instead of
        // picking up the leftovers.
        if (bytes.size() - at < sizeof value) {
            shortRead = true;
            at = bytes.size();
            return value;
        }
        std::memcpy(&value, bytes.data() + at, sizeof value);
        at += sizeof value;
        return value;
    }
};

// The bytes a tile of these counts takes, as Detour lays them out when it adopts the tile;
// Detour itself trusts the counts, so a tile that is shorter would be read past its end.
bool TileSizeMatches(const unsigned char* data, size_t size) {
    if (size < sizeof(dtMeshHeader)) {
        return false;
    }
    dtMeshHeader header;
    // Copied out because a tile starts wherever the entry's string puts it, which need not be
    // aligned for the header.
    std::memcpy(&header, data, sizeof header);
    const int counts[] = {header.vertCount,       header.polyCount,       header.maxLinkCount,
                          header.detailMeshCount, header.detailVertCount, header.detailTriCount,
                          header.bvNodeCount,     header.offMeshConCount};
    for (int count : counts) {
        // Every element takes at least a byte, so a larger count can't be genuine; refusing it
        // also keeps the products below from wrapping.
        if (count < 0 || static_cast<size_t>(count) > size) {
            return false;
        }
    }
    const auto align = [](size_t n) { return (n + 3) & ~size_t{3}; };
    const auto n = [](int count) { return static_cast<size_t>(count); };
    const size_t expected =
        align(sizeof(dtMeshHeader)) + align(sizeof(float) * 3 * n(header.vertCount)) +
        align(sizeof(dtPoly) * n(header.polyCount)) + align(sizeof(dtLink) * n(header.maxLinkCount)) +
        align(sizeof(dtPolyDetail) * n(header.detailMeshCount)) +
        align(sizeof(float) * 3 * n(header.detailVertCount)) + align(4 * n(header.detailTriCount)) +
        align(sizeof(dtBVNode) * n(header.bvNodeCount)) +
        align(sizeof(dtOffMeshConnection) * n(header.offMeshConCount));
    return expected == size;
}

using Mac = std::array<unsigned char, kMacSize>;

// Encode, Reseal and Decode must all pass exactly the bytes in front of the trailing MAC, or the
// results won't agree.
Mac MacOf(const char* data, size_t size, const NavMeshCacheSecret::Bytes& secret) {
    Mac mac{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(data), size, mac.data(), &length);
    return mac;
}

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i])) {
            return false;
        }
    }
    return true;
}

// Detour follows a tile's indices without a check: every polygon's vertices and neighbours,
// every detail mesh's ranges and triangle corners and every bounding-volume node must point
// inside this tile, the counts must fit the layout, and the tile must lie in the mesh's grid.
// This game's meshes have no off-mesh links, so a tile with any is not one of them.
std::string CheckTile(const unsigned char* data, const dtNavMeshParams& params) {
    // TileSizeMatches must have accepted the tile first: the section pointers below are worked out
    // from the counts with no further size check. An empty result means the tile passed; other
    // text completes the sentence "has a tile that ...".
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
        return "is not a Detour tile of this version";
    }
    // Polygons name vertices by 16-bit index, hence the 0xffff limit. Detail meshes are looked up
    // by polygon number, so there must be exactly one for each.
    if (h.polyCount <= 0 || h.polyCount > params.maxPolys || h.vertCount < 3 || h.vertCount > 0xffff ||
        h.maxLinkCount < 1 || h.detailMeshCount != h.polyCount || h.offMeshConCount != 0 ||
        h.offMeshBase != h.polyCount || h.layer < 0 || h.x < 0 || h.y < 0 || h.x > (1 << 14) ||
        h.y > (1 << 14)) {
        return "has counts that do not fit its layout";
    }
    if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) ||
        h.bvQuantFactor <= 0.0f || !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
        !std::isfinite(h.walkableClimb)) {
        return "has bounds that are not finite";
    }
    // The tile fills its slot of the layout: Detour finds tiles by where a query lies, and a
    // layout whose slots are far smaller than its tiles would have it visit billions of them.
    const float slack = 0.01f * std::max(params.tileWidth, params.tileHeight) + 0.01f;
    // The grid's y runs along world z. With origin 0 and tiles of 32 by 32, x = 3 puts the slot at
    // 96 and slack is 0.33, so the tile must start between 95.67 and 96.33.
    const float slotX = params.orig[0] + static_cast<float>(h.x) * params.tileWidth;
    const float slotZ = params.orig[2] + static_cast<float>(h.y) * params.tileHeight;
    // Negated as a whole so that NaN is refused: its comparisons are false, and separate tests
    // with `>` would let it by.
    if (!(std::abs(h.bmin[0] - slotX) <= slack && std::abs(h.bmin[2] - slotZ) <= slack &&
          h.bmax[0] - h.bmin[0] <= params.tileWidth + slack &&
          h.bmax[2] - h.bmin[2] <= params.tileHeight + slack && h.bmin[0] <= h.bmax[0] &&
          h.bmin[1] <= h.bmax[1] && h.bmin[2] <= h.bmax[2])) {
        return "does not lie in its slot of the tile layout";
    }
    const auto align = [](size_t n) { return (n + 3) & ~size_t{3}; };
    const auto n = [](int count) { return static_cast<size_t>(count); };
    // Walks the sections in the order TileSizeMatches sums them, and the two must stay in step.
    // Links are stepped over unread, since Detour builds them when the tile is added.
    const unsigned char* at = data + align(sizeof(dtMeshHeader));
    const auto* verts = reinterpret_cast<const float*>(at);
    at += align(sizeof(float) * 3 * n(h.vertCount));
    const auto* polys = reinterpret_cast<const dtPoly*>(at);
    at += align(sizeof(dtPoly) * n(h.polyCount)) + align(sizeof(dtLink) * n(h.maxLinkCount));
    const auto* details = reinterpret_cast<const dtPolyDetail*>(at);
    at += align(sizeof(dtPolyDetail) * n(h.detailMeshCount));
    const auto* detailVerts = reinterpret_cast<const float*>(at);
    at += align(sizeof(float) * 3 * n(h.detailVertCount));
    const unsigned char* detailTris = at;
    at += align(4 * n(h.detailTriCount));
    const auto* nodes = reinterpret_cast<const dtBVNode*>(at);
    if (!Finite(verts, h.vertCount * 3) || !Finite(detailVerts, h.detailVertCount * 3)) {
        return "has a vertex that is not a finite number";
    }
    // Inside the tile's bounds (and so its slot): Detour's nearest-edge search finds no edge at
    // all, and reads through a null pointer, when every distance overflows.
    const float rise = 0.01f * (h.bmax[1] - h.bmin[1]) + std::max(h.walkableHeight, 1.0f);
    // Height is held to `rise`, not `slack`: on a perfectly flat tile with a walkable height of
    // 1.8 the margin is 1.8, and it is never below 1.
    const auto inBounds = [&](const float* v) {
        return v[0] >= h.bmin[0] - slack && v[0] <= h.bmax[0] + slack && v[2] >= h.bmin[2] - slack &&
               v[2] <= h.bmax[2] + slack && v[1] >= h.bmin[1] - rise && v[1] <= h.bmax[1] + rise;
    };
    for (int i = 0; i < h.vertCount; ++i) {
        if (!inBounds(verts + 3 * i)) {
            return fmt::format("has vertex {} outside its bounds", i);
        }
    }
    for (int i = 0; i < h.detailVertCount; ++i) {
        if (!inBounds(detailVerts + 3 * i)) {
            return fmt::format("has detail vertex {} outside its bounds", i);
        }
    }
    for (int p = 0; p < h.polyCount; ++p) {
        dtPoly poly;
        std::memcpy(&poly, &polys[p], sizeof poly);
        if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount < 3 ||
            poly.vertCount > DT_VERTS_PER_POLYGON) {
            return fmt::format("has polygon {} that is not a floor polygon of 3 to {} corners", p,
                               DT_VERTS_PER_POLYGON);
        }
        for (int k = 0; k < poly.vertCount; ++k) {
            const unsigned short neighbour = poly.neis[k];
            // Three forms pass: 0 for an open edge, 1 to polyCount for a neighbour in this tile
            // counted from one, or DT_EXT_LINK with a side from 0 to 7 for a border to another
            // tile. With 10 polygons, 10 means index 9, 11 is refused, and 0x8008 fails as side 8.
            const bool known =
                neighbour == 0 || (!(neighbour & DT_EXT_LINK) && neighbour <= h.polyCount) ||
                ((neighbour & DT_EXT_LINK) && (neighbour & 0xff) < 8 && (neighbour & 0x7f00) == 0);
            if (poly.verts[k] >= h.vertCount || !known) {
                return fmt::format("has polygon {} pointing outside the tile", p);
            }
        }
        dtPolyDetail detail;
        std::memcpy(&detail, &details[p], sizeof detail);
        if (detail.triCount == 0) {
            return fmt::format("has polygon {} without a height detail", p);
        }
        // Widened to size_t because a base near the 32-bit limit plus a count could wrap to a
        // small number and pass.
        if (static_cast<size_t>(detail.vertBase) + detail.vertCount > n(h.detailVertCount) ||
            static_cast<size_t>(detail.triBase) + detail.triCount > n(h.detailTriCount)) {
            return fmt::format("has polygon {} whose detail runs past the tile", p);
        }
        for (unsigned t = 0; t < detail.triCount; ++t) {
            const unsigned char* tri = detailTris + (static_cast<size_t>(detail.triBase) + t) * 4;
            for (int k = 0; k < 3; ++k) {
                // Corners below poly.vertCount are the polygon's own, the rest its detail
                // vertices: with 4 and 2 of them, 0 to 5 are valid and 6 is not. The fourth byte
                // holds flags and indexes nothing.
                if (tri[k] >= poly.vertCount + detail.vertCount) {
                    return fmt::format("has polygon {} whose detail points outside it", p);
                }
            }
        }
    }
    // With 12 nodes, node 10 may hold -1 or -2, but -3 would jump past the end. A tile without
    // nodes passes.
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode node;
        std::memcpy(&node, &nodes[i], sizeof node);
        // A leaf names a polygon; an inner node skips `-i` nodes, at least itself and not past the end.
        if (node.i >= 0 ? node.i >= h.polyCount : (-static_cast<long>(node.i) > h.bvNodeCount - i)) {
            return fmt::format("has bounding-volume node {} pointing outside the tile", i);
        }
    }
    return {};
}

NavMeshCache::Loaded Refuse(std::string why) {
    return {nullptr, std::move(why)};
}

} // namespace

// Each call feeds its hash into the next, so order counts as well as content. A setting that
// changes the mesh must be hashed here, or two different builds would share one file.
uint64_t NavMeshCache::KeyOf(const NavMeshGeometry& geometry, const NavMeshBuildSettings& s) {
    uint64_t hash = Fnv(&kFormat, sizeof kFormat);
    const std::vector<float>& vertices = geometry.Vertices();
    const std::vector<int>& triangles = geometry.Triangles();
    const uint64_t counts[2] = {vertices.size(), triangles.size()};
    hash = Fnv(counts, sizeof counts, hash);
    hash = Fnv(vertices.data(), vertices.size() * sizeof(float), hash);
    hash = Fnv(triangles.data(), triangles.size() * sizeof(int), hash);
    // Which faces are floor: the same triangles make another mesh when only their fronts count.
    const std::vector<NavMeshGeometry::FloorSides>& sides = geometry.Sides();
    hash = Fnv(sides.data(), sides.size() * sizeof(NavMeshGeometry::FloorSides), hash);
    // Field by field: padding bytes would make equal settings hash apart.
    const float values[] = {s.agentRadius, s.agentHeight, s.maxSlope,     s.maxClimb,
                            s.cellSize,    s.cellHeight,  s.minRegionArea};
    hash = Fnv(values, sizeof values, hash);
    return Fnv(&s.tileSize, sizeof s.tileSize, hash);
}

// Padded to 16 hex digits: key 255 gives navmesh-00000000000000ff.bin.
std::filesystem::path NavMeshCache::PathOf(uint64_t key) const {
    return directory_ / fmt::format("navmesh-{:016x}.bin", key);
}

std::string NavMeshCache::Encode(uint64_t key, const NavMesh& mesh, const NavMeshCacheSecret::Bytes& secret) {
    const dtNavMesh& detour = mesh.Detour();
    const dtNavMeshParams& params = *detour.getParams();
    // The count stands ahead of the tiles, so it needs a pass of its own. Its condition must match
    // the writing loop's, or Decode would expect more or fewer tiles than follow.
    uint32_t tiles = 0;
    for (int i = 0; i < detour.getMaxTiles(); ++i) {
        const dtMeshTile* tile = detour.getTile(i);
        tiles += tile && tile->header && tile->dataSize > 0;
    }
    std::string out(kMagic, sizeof kMagic);
    Put(out, kFormat);
    Put(out, key);
    Put(out, tiles);
    for (float v : params.orig) {
        Put(out, v);
    }
    Put(out, params.tileWidth);
    Put(out, params.tileHeight);
    Put(out, params.maxTiles);
    Put(out, params.maxPolys);
    for (int i = 0; i < detour.getMaxTiles(); ++i) {
        const dtMeshTile* tile = detour.getTile(i);
        if (tile && tile->header && tile->dataSize > 0) {
            Put(out, static_cast<uint32_t>(tile->dataSize));
            out.append(reinterpret_cast<const char*>(tile->data), static_cast<size_t>(tile->dataSize));
        }
    }
    // Made last, over the header and all tiles, so the MAC doesn't cover itself.
    const Mac mac = MacOf(out.data(), out.size(), secret);
    out.append(reinterpret_cast<const char*>(mac.data()), mac.size());
    return out;
}

// Overwrites the last 32 bytes in place, so room for the MAC must already be there. Anything
// shorter is left as it is.
void NavMeshCache::Reseal(std::string& bytes, const NavMeshCacheSecret::Bytes& secret) {
    if (bytes.size() < kMacSize) {
        return;
    }
    const Mac mac = MacOf(bytes.data(), bytes.size() - kMacSize, secret);
    std::memcpy(bytes.data() + bytes.size() - kMacSize, mac.data(), mac.size());
}

NavMeshCache::Loaded NavMeshCache::Decode(uint64_t key, const std::string& bytes,
                                          const NavMeshCacheSecret::Bytes& secret) {
    // 8 bytes of magic, 8 for format and tile count, 8 for the key, 20 for origin and tile size, 8
    // for the two maxima: 52. With the MAC an entry needs at least 84, so no header Get below can
    // come up short.
    constexpr size_t kHeader =
        sizeof kMagic + sizeof(uint32_t) * 2 + sizeof(uint64_t) + 5 * sizeof(float) + 2 * sizeof(int);
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return Refuse(bytes.size() < sizeof kMagic ? "is truncated (no header)"
                                                   : "is not a nav mesh cache entry");
    }
    if (bytes.size() < kHeader + kMacSize) {
        return Refuse("is truncated (no header)");
    }
    Reader in{bytes, sizeof kMagic};
    // Read ahead of the MAC check so that an entry of another format is reported as that and not
    // as damage.
    if (const auto format = in.Get<uint32_t>(); format != kFormat) {
        return Refuse(fmt::format("has format {}, not {}", format, kFormat));
    }
    // Before anything else is believed: what fails here was damaged, cut short, or not written
    // by this installation.
    const Mac mac = MacOf(bytes.data(), bytes.size() - kMacSize, secret);
    if (CRYPTO_memcmp(mac.data(), bytes.data() + bytes.size() - kMacSize, kMacSize) != 0) {
        return Refuse("is damaged, truncated or not written by this installation (its MAC does not match)");
    }
    // The file name carries the key too; this catches an entry that was renamed to another key's
    // name.
    if (in.Get<uint64_t>() != key) {
        return Refuse("was built from other geometry or settings");
    }
    const auto tiles = in.Get<uint32_t>();
    dtNavMeshParams params{};
    for (float& v : params.orig) {
        v = in.Get<float>();
    }
    params.tileWidth = in.Get<float>();
    params.tileHeight = in.Get<float>();
    params.maxTiles = in.Get<int>();
    params.maxPolys = in.Get<int>();
    // Detour packs a tile and a polygon into 32-bit references next to at least 10 bits of salt;
    // it computes the salt's width without a sign, so a layout wider than that goes unnoticed.
    const auto bits = [](int count) {
        // The bits needed to number `count` things: 1 needs 0, 1024 needs 10, 1025 needs 11.
        // Stopping at 31 keeps the shift within an int; zero or negative counts give 0 and are
        // refused further down.
        int n = 0;
        while (n < 31 && (1 << n) < count) {
            ++n;
        }
        return n;
    };
    // 32 bits less 10 of salt leave 22: 1024 tiles of 4096 polygons need 10 + 12 and fit, while
    // 4097 polygons need 13 and don't.
    if (bits(params.maxTiles) + bits(params.maxPolys) > 22) {
        return Refuse(fmt::format("has a tile layout Detour can't address ({} tiles of {} polygons)",
                                  params.maxTiles, params.maxPolys));
    }
    // `tiles` is held to kMaxTiles before its cast to int, and maxTiles before init allocates a
    // slot for each.
    if (tiles == 0 || tiles > kMaxTiles || params.maxTiles < static_cast<int>(tiles) ||
        params.maxTiles > static_cast<int>(kMaxTiles) || params.maxPolys <= 0 || !Finite(params.orig, 3) ||
        !std::isfinite(params.tileWidth) || !std::isfinite(params.tileHeight) || params.tileWidth <= 0.0f ||
        params.tileHeight <= 0.0f) {
        return Refuse(fmt::format("has a tile layout Detour can't use ({} tiles of at most {})", tiles,
                                  params.maxTiles));
    }
    // Owns the mesh through the loop, so a refusal also frees the tiles already adopted.
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> detour(dtAllocNavMesh(), dtFreeNavMesh);
    if (!detour || dtStatusFailed(detour->init(&params))) {
        return Refuse("has a tile layout Detour refused");
    }
    const size_t end = bytes.size() - kMacSize;
    int polygons = 0;
    for (uint32_t t = 0; t < tiles; ++t) {
        const auto size = in.Get<uint32_t>();
        // `end` leaves out the MAC but the reader sees the whole string, so `size` may come from
        // MAC bytes and `at` may lie past `end`. std::min then makes the room left 0, less than
        // any size that gets this far.
        if (in.shortRead || size == 0 || size > kMaxTileBytes || end - std::min(end, in.at) < size) {
            return Refuse("is truncated (a tile runs past the end)");
        }
        const auto* source = reinterpret_cast<const unsigned char*>(bytes.data() + in.at);
        if (!TileSizeMatches(source, size)) {
            return Refuse("has a tile whose size does not match its contents");
        }

        // Detour releases adopted tiles with dtFree, so the copy must come from dtAlloc. Until
        // addTile succeeds it belongs to this loop, which is why the refusals in between free it;
        // afterwards only the mesh may.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) {
            return Refuse("could not be read (out of memory)");
        }
        std::memcpy(data, source, size);
        in.at += size;
        // On the copy, which is aligned as Detour's own data is.
        if (std::string bad = CheckTile(data, params); !bad.empty()) {
            dtFree(data);
            return Refuse(fmt::format("has a tile that {}", bad));
        }
        dtTileRef ref = 0;
        // The 0 lets Detour pick a free slot. A second tile at the same x, y and layer fails here.
        if (dtStatusFailed(detour->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, &ref))) {
            dtFree(data);
            return Refuse("has a tile Detour refused");
        }
        const dtMeshTile* added = detour->getTileByRef(ref);
        if (!added) {
            return Refuse("has a tile Detour can't address");
        }
        // Can't overflow: a tile has at most maxPolys polygons, and the 22-bit limit keeps the
        // total within 4,194,304.
        polygons += added->header->polyCount;
    }
    // The tile sizes must use up the entry exactly, right up to the MAC.
    if (in.at != end) {
        return Refuse("has bytes after its last tile");
    }
    if (polygons <= 0) {
        return Refuse("holds no polygons");
    }
    return {std::make_shared<NavMesh>(detour.release(), polygons), {}};
}

NavMeshCache::Loaded NavMeshCache::Load(uint64_t key) const {
    const std::filesystem::path path = PathOf(key);
    std::error_code error;
    // A missing file is an ordinary miss, so neither mesh nor reason is set. A failed lookup
    // counts as missing too.
    if (!std::filesystem::is_regular_file(path, error)) {
        return {};
    }
    // Checked before the read, so an oversized file is never pulled into memory.
    if (const auto size = std::filesystem::file_size(path, error); error || size > kMaxEntryBytes) {
        return Refuse(error ? "could not be read" : "is larger than any nav mesh");
    }
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that didn't open has its fail bit set without the end bit. One that came back short
    // is left to Decode, whose size and MAC checks refuse it.
    if (!file && !file.eof()) {
        return Refuse("could not be read");
    }
    return Decode(key, bytes, secret_);
}

// The whole entry, MAC included, is built in memory before the write begins.
bool NavMeshCache::Store(uint64_t key, const NavMesh& mesh, std::string& error) const {
    return WriteFileAtomically(PathOf(key), Encode(key, mesh, secret_), error);
}

} // namespace engine
