/*
 * Turns a list of baked meshes into one flat byte string and back, and keeps that string in a file
 * named after the bake's key. Store runs Encode and hands the bytes to WriteFileAtomically; Load
 * reads the file whole and passes it to Decode, which walks it with a Reader. The two directions
 * share no layout description, so the order and width of the writes in Encode must match the reads
 * in Decode, and a change to either needs a new kFormat. Any failed check drops the whole entry:
 * the meshes already read are discarded and only a reason is returned.
 */
#include "engine/render/OcclusionCache.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/AtomicFile.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'P', 'C', 'A', 'O', 'B', 'A', 'K', 'E'};
// Bump when the layout changes: entries of another format are baked again.
constexpr uint32_t kFormat = 1;
// Length of a SHA-256 digest. The MAC is the last 32 bytes of an entry, so the sealed part is the
// first size - 32.
constexpr size_t kMacSize = 32;
constexpr uint32_t kMaxMeshes = 4096;
// With these limits one mesh needs at most 201326592 bytes of vertices, 50331648 of indices and
// 33554440 of sub-meshes, so the sum in Decode stays below 2^32 and can't wrap even where size_t
// has 32 bits.
constexpr uint32_t kMaxVertices = 1u << 22; // a mesh
constexpr uint32_t kMaxIndices = 3u << 22;
constexpr uintmax_t kMaxEntryBytes = 512u << 20;
constexpr size_t kFloatsPerVertex = 12; // position, normal, uv, colour
// Metres from the origin no map reaches; farther, a mesh's bounds would overflow.
constexpr float kMaxCoordinate = 1e7f;

using Mac = std::array<unsigned char, kMacSize>;

// Encode, Reseal and Decode must pass the same range, everything before the MAC, or a good entry
// would not match.
Mac MacOf(const char* data, size_t size, const OcclusionCache::Secret& secret) {
    Mac mac{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(data), size, mac.data(), &length);
    return mac;
}

// Copies the value's memory as it is, in the machine's byte order, so T must be trivially copyable
// and as wide as the type Decode asks Get for.
template <class T> void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Keeps at <= end, so end - at can't wrap. A read past the end gives zero, moves to the end and
// leaves shortRead set, which lets a caller read several fields and test once.
struct Reader {
    const std::string& bytes;
    size_t at = 0;
    size_t end = 0;
    bool shortRead = false;
    template <class T> T Get() {
        T value{};
        if (end - at < sizeof value) {
            shortRead = true;
            at = end;
            return value;
        }
        std::memcpy(&value, bytes.data() + at, sizeof value);
        at += sizeof value;
        return value;
    }
};

OcclusionCache::Loaded Refuse(std::string why) {
    return {{}, std::move(why)};
}

} // namespace

// The key is padded to 16 hex digits: 0xab gives 00000000000000ab.ao.
std::filesystem::path OcclusionCache::PathOf(uint64_t key) const {
    return directory_ / fmt::format("{:016x}.ao", key);
}

std::string OcclusionCache::Encode(uint64_t key, const std::vector<std::shared_ptr<Mesh>>& meshes,
                                   const Secret& secret) {
    // The length is needed because kMagic has no terminating zero.
    std::string out(kMagic, sizeof kMagic);
    Put(out, kFormat);
    Put(out, key);
    Put(out, static_cast<uint32_t>(meshes.size()));
    for (const auto& mesh : meshes) {
        Put(out, static_cast<uint32_t>(mesh->vertices.size()));
        Put(out, static_cast<uint32_t>(mesh->indices.size()));
        Put(out, static_cast<uint32_t>(mesh->subMeshes.size()));
        for (const MeshVertex& v : mesh->vertices) {
            const float fields[kFloatsPerVertex] = {v.position.x, v.position.y, v.position.z, v.normal.x,
                                                    v.normal.y,   v.normal.z,   v.uv.x,       v.uv.y,
                                                    v.color.r,    v.color.g,    v.color.b,    v.color.a};
            out.append(reinterpret_cast<const char*>(fields), sizeof fields);
        }
        out.append(reinterpret_cast<const char*>(mesh->indices.data()),
                   mesh->indices.size() * sizeof(uint32_t));
        for (const SubMesh& sub : mesh->subMeshes) {
            Put(out, sub.firstIndex);
            Put(out, sub.indexCount);
        }
    }
    // Must come last, since it covers every byte written so far.
    const Mac mac = MacOf(out.data(), out.size(), secret);
    out.append(reinterpret_cast<const char*>(mac.data()), mac.size());
    return out;
}

// Overwrites the old MAC in place, so the length stays the same; a string too short to hold one is
// left alone.
void OcclusionCache::Reseal(std::string& bytes, const Secret& secret) {
    if (bytes.size() < kMacSize) {
        return;
    }
    const Mac mac = MacOf(bytes.data(), bytes.size() - kMacSize, secret);
    std::memcpy(bytes.data() + bytes.size() - kMacSize, mac.data(), mac.size());
}

OcclusionCache::Loaded OcclusionCache::Decode(uint64_t key, size_t meshCount, const std::string& bytes,
                                              const Secret& secret) {
    // 8 + 2 * 4 + 8 = 24 bytes: magic, format, key and mesh count. With the MAC, the smallest
    // entry, one of no meshes, is 56 bytes.
    constexpr size_t kHeader = sizeof kMagic + 2 * sizeof(uint32_t) + sizeof(uint64_t);
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return Refuse(bytes.size() < sizeof kMagic ? "is truncated (no header)"
                                                   : "is not a baked occlusion entry");
    }
    if (bytes.size() < kHeader + kMacSize) {
        return Refuse("is truncated (no header)");
    }
    Reader in{bytes, sizeof kMagic, bytes.size() - kMacSize};
    // Tested ahead of the MAC so that an entry of another format is reported as such and not as
    // damaged.
    if (const auto format = in.Get<uint32_t>(); format != kFormat) {
        return Refuse(fmt::format("has format {}, not {}", format, kFormat));
    }
    // Before anything else is believed.
    const Mac mac = MacOf(bytes.data(), bytes.size() - kMacSize, secret);
    // CRYPTO_memcmp takes the same time wherever the first difference lies, unlike memcmp.
    if (CRYPTO_memcmp(mac.data(), bytes.data() + bytes.size() - kMacSize, kMacSize) != 0) {
        return Refuse("is damaged, truncated or not written by this installation (its MAC does not match)");
    }
    // A file renamed to another key's name still has a matching MAC; this catches it.
    if (in.Get<uint64_t>() != key) {
        return Refuse("was baked from other geometry or settings");
    }
    const auto meshes = in.Get<uint32_t>();
    if (meshes != meshCount || meshes > kMaxMeshes) {
        return Refuse(fmt::format("holds {} meshes, not {}", meshes, meshCount));
    }
    Loaded loaded;
    for (uint32_t m = 0; m < meshes; ++m) {
        const auto vertices = in.Get<uint32_t>();
        const auto indices = in.Get<uint32_t>();
        const auto subMeshes = in.Get<uint32_t>();
        // Six indices make two triangles and allow up to three sub-meshes; a mesh without indices
        // may still have one.
        if (in.shortRead || vertices > kMaxVertices || indices > kMaxIndices || indices % 3 != 0 ||
            subMeshes > indices / 3 + 1) {
            return Refuse(fmt::format("has mesh {} of counts no bake makes", m));
        }
        const size_t need = static_cast<size_t>(vertices) * kFloatsPerVertex * sizeof(float) +
                            static_cast<size_t>(indices) * sizeof(uint32_t) +
                            static_cast<size_t>(subMeshes) * 8;
        // Comes before the resizes, so counts can't claim more memory than the entry has bytes
        // for, and the memcpy calls below need no bounds test.
        if (in.end - in.at < need) {
            return Refuse(fmt::format("is truncated (mesh {} runs past the end)", m));
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->vertices.resize(vertices);
        for (MeshVertex& v : mesh->vertices) {
            float f[kFloatsPerVertex];
            std::memcpy(f, bytes.data() + in.at, sizeof f);
            in.at += sizeof f;
            // Has to precede the distance test, because comparisons with NaN are false and would
            // let it through.
            for (float x : f) {
                if (!std::isfinite(x)) {
                    return Refuse(fmt::format("has a number in mesh {} that is not finite", m));
                }
            }
            if (std::max({std::abs(f[0]), std::abs(f[1]), std::abs(f[2])}) > kMaxCoordinate) {
                return Refuse(fmt::format("has a vertex in mesh {} farther out than any map reaches", m));
            }
            v = {{f[0], f[1], f[2]}, {f[3], f[4], f[5]}, {f[6], f[7]}, {f[8], f[9], f[10], f[11]}};
        }
        mesh->indices.resize(indices);
        if (indices > 0) { // an empty vector's data may be null, which memcpy may not take
            std::memcpy(mesh->indices.data(), bytes.data() + in.at,
                        static_cast<size_t>(indices) * sizeof(uint32_t));
        }
        in.at += static_cast<size_t>(indices) * sizeof(uint32_t);
        for (const uint32_t index : mesh->indices) {
            if (index >= vertices) {
                return Refuse(fmt::format("has an index in mesh {} past its vertices", m));
            }
        }
        for (uint32_t s = 0; s < subMeshes; ++s) {
            // Braces evaluate their items from left to right, so firstIndex is read before
            // indexCount, as Encode wrote them.
            SubMesh sub{in.Get<uint32_t>(), in.Get<uint32_t>()};
            // Subtracting after the first test can't wrap, while firstIndex + indexCount could.
            // With 6 indices, a sub-mesh from 3 may have 3 indices but not 4.
            if (sub.firstIndex > indices || sub.indexCount > indices - sub.firstIndex) {
                return Refuse(fmt::format("has a sub-mesh in mesh {} outside its indices", m));
            }
            mesh->subMeshes.push_back(sub);
        }
        loaded.meshes.push_back(std::move(mesh));
    }
    if (in.shortRead || in.at != in.end) {
        return Refuse("has bytes after its last mesh");
    }
    return loaded;
}

OcclusionCache::Loaded OcclusionCache::Load(uint64_t key, size_t meshCount) const {
    const std::filesystem::path path = PathOf(key);
    std::error_code error;
    // No entry is not a problem: the result has no meshes and an empty reason, which tells it from
    // a refusal. The error_code overloads report failure without throwing.
    if (!std::filesystem::is_regular_file(path, error)) {
        return {};
    }
    // Asked before reading, so an oversized file is never pulled into memory.
    if (const auto size = std::filesystem::file_size(path, error); error || size > kMaxEntryBytes) {
        return Refuse(error ? "could not be read" : "is larger than any bake");
    }
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file && !file.eof()) {
        return Refuse("could not be read");
    }
    return Decode(key, meshCount, bytes, secret_);
}

bool OcclusionCache::Store(uint64_t key, const std::vector<std::shared_ptr<Mesh>>& meshes,
                           std::string& error) const {
    return WriteFileAtomically(PathOf(key), Encode(key, meshes, secret_), error);
}

} // namespace engine
