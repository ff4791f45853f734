#include "engine/nav/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr char kMagic[8] = {'P', 'C', 'N', 'A', 'V', 'M', 'S', 'H'};
// Bump when the layout, Detour's tile format or what the builder makes of the same input
// changes: entries of another version are rebuilt.
constexpr uint32_t kFormat = 2;
constexpr size_t kMaxTiles = 1u << 16;
constexpr size_t kMaxTileBytes = 64u << 20;
constexpr uintmax_t kMaxEntryBytes = 256u << 20;

uint64_t Fnv(const void* data, size_t size, uint64_t hash = 14695981039346656037ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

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
    std::memcpy(&header, data, sizeof header);
    const int counts[] = {header.vertCount,       header.polyCount,       header.maxLinkCount,
                          header.detailMeshCount, header.detailVertCount, header.detailTriCount,
                          header.bvNodeCount,     header.offMeshConCount};
    for (int count : counts) {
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

NavMeshCache::Loaded Refuse(std::string why) {
    return {nullptr, std::move(why)};
}

} // namespace

uint64_t NavMeshCache::KeyOf(const NavMeshGeometry& geometry, const NavMeshBuildSettings& s) {
    uint64_t hash = Fnv(&kFormat, sizeof kFormat);
    const std::vector<float>& vertices = geometry.Vertices();
    const std::vector<int>& triangles = geometry.Triangles();
    const uint64_t counts[2] = {vertices.size(), triangles.size()};
    hash = Fnv(counts, sizeof counts, hash);
    hash = Fnv(vertices.data(), vertices.size() * sizeof(float), hash);
    hash = Fnv(triangles.data(), triangles.size() * sizeof(int), hash);
    // Field by field: padding bytes would make equal settings hash apart.
    const float values[] = {s.agentRadius, s.agentHeight, s.maxSlope,     s.maxClimb,
                            s.cellSize,    s.cellHeight,  s.minRegionArea};
    hash = Fnv(values, sizeof values, hash);
    return Fnv(&s.tileSize, sizeof s.tileSize, hash);
}

std::filesystem::path NavMeshCache::PathOf(uint64_t key) const {
    return directory_ / fmt::format("navmesh-{:016x}.bin", key);
}

std::string NavMeshCache::Encode(uint64_t key, const NavMesh& mesh) {
    const dtNavMesh& detour = mesh.Detour();
    const dtNavMeshParams& params = *detour.getParams();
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
    Put(out, Fnv(out.data(), out.size()));
    return out;
}

NavMeshCache::Loaded NavMeshCache::Decode(uint64_t key, const std::string& bytes) {
    constexpr size_t kHeader =
        sizeof kMagic + sizeof(uint32_t) * 2 + sizeof(uint64_t) + 5 * sizeof(float) + 2 * sizeof(int);
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return Refuse(bytes.size() < sizeof kMagic ? "is truncated (no header)"
                                                   : "is not a nav mesh cache entry");
    }
    if (bytes.size() < kHeader + sizeof(uint64_t)) {
        return Refuse("is truncated (no header)");
    }
    Reader in{bytes, sizeof kMagic};
    if (const auto format = in.Get<uint32_t>(); format != kFormat) {
        return Refuse(fmt::format("has format {}, not {}", format, kFormat));
    }
    if (in.Get<uint64_t>() != key) {
        return Refuse("was built from other geometry or settings");
    }
    uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + bytes.size() - sizeof stored, sizeof stored);
    if (Fnv(bytes.data(), bytes.size() - sizeof stored) != stored) {
        return Refuse("is damaged (its checksum does not match) or truncated");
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
    if (tiles == 0 || tiles > kMaxTiles || params.maxTiles < static_cast<int>(tiles) ||
        params.maxPolys <= 0) {
        return Refuse(fmt::format("has a tile layout Detour can't use ({} tiles of at most {})", tiles,
                                  params.maxTiles));
    }
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> detour(dtAllocNavMesh(), dtFreeNavMesh);
    if (!detour || dtStatusFailed(detour->init(&params))) {
        return Refuse("has a tile layout Detour refused");
    }
    const size_t end = bytes.size() - sizeof(uint64_t);
    int polygons = 0;
    for (uint32_t t = 0; t < tiles; ++t) {
        const auto size = in.Get<uint32_t>();
        if (in.shortRead || size == 0 || size > kMaxTileBytes || end - std::min(end, in.at) < size) {
            return Refuse("is truncated (a tile runs past the end)");
        }
        const auto* source = reinterpret_cast<const unsigned char*>(bytes.data() + in.at);
        if (!TileSizeMatches(source, size)) {
            return Refuse("has a tile whose size does not match its contents");
        }
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) {
            return Refuse("could not be read (out of memory)");
        }
        std::memcpy(data, source, size);
        in.at += size;
        dtTileRef ref = 0;
        if (dtStatusFailed(detour->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, &ref))) {
            dtFree(data);
            return Refuse("has a tile Detour refused");
        }
        polygons += detour->getTileByRef(ref)->header->polyCount;
    }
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
    if (!std::filesystem::is_regular_file(path, error)) {
        return {};
    }
    if (const auto size = std::filesystem::file_size(path, error); error || size > kMaxEntryBytes) {
        return Refuse(error ? "could not be read" : "is larger than any nav mesh");
    }
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file && !file.eof()) {
        return Refuse("could not be read");
    }
    return Decode(key, bytes);
}

bool NavMeshCache::Store(uint64_t key, const NavMesh& mesh, std::string& error) const {
    std::error_code code;
    std::filesystem::create_directories(directory_, code);
    if (code) {
        error = fmt::format("{}: {}", directory_.string(), code.message());
        return false;
    }
    const std::filesystem::path path = PathOf(key);
    const std::filesystem::path temporary = path.string() + fmt::format(".{}.tmp", getpid());
    const std::string bytes = Encode(key, mesh);
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            std::filesystem::remove(temporary, code);
            error = fmt::format("{}: cannot be written", temporary.string());
            return false;
        }
    }
    std::filesystem::rename(temporary, path, code);
    if (code) {
        std::filesystem::remove(temporary, code);
        error = fmt::format("{}: {}", path.string(), code.message());
        return false;
    }
    return true;
}

} // namespace engine
