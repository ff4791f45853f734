#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshCacheSecret.h"
#include "engine/nav/NavMeshGeometry.h"

namespace engine {

// Built nav meshes kept on disk, one file per build input: the key hashes the triangles (so a
// map file that changes by a byte gets a new entry), every build setting and the file format.
// An entry is a header (what it is, its format, its key, the Detour tile layout), the tiles'
// bytes and an HMAC-SHA256 over all of it under the installation's secret, so an entry written
// by anyone else (or for another map: the key is inside what is sealed) is refused. Detour
// trusts tile data blindly, so every tile's counts, offsets and indices are checked as well
// before Detour sees it. A refused entry comes back with the reason; the caller builds anew and
// stores over it.
class NavMeshCache {
public:
    NavMeshCache(std::filesystem::path directory, const NavMeshCacheSecret::Bytes& secret)
        : directory_(std::move(directory)), secret_(secret) {}

    static uint64_t KeyOf(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);
    std::filesystem::path PathOf(uint64_t key) const;

    struct Loaded {
        std::shared_ptr<NavMesh> mesh; // none: no entry, or a refused one
        std::string problem;           // why an entry that exists was refused; empty otherwise
    };
    Loaded Load(uint64_t key) const;
    // Written to a temporary name and renamed into place, so a crash mid-write leaves no half
    // entry under the real name. False (and `error` set) when the folder or file can't be written.
    bool Store(uint64_t key, const NavMesh& mesh, std::string& error) const;

    // The entry's bytes, for tests and tools.
    static std::string Encode(uint64_t key, const NavMesh& mesh, const NavMeshCacheSecret::Bytes& secret);
    static Loaded Decode(uint64_t key, const std::string& bytes, const NavMeshCacheSecret::Bytes& secret);
    // Seals changed entry bytes again (the MAC at its end made anew), so that tests can hand
    // the checks behind the MAC entries only the key's holder could make.
    static void Reseal(std::string& bytes, const NavMeshCacheSecret::Bytes& secret);

private:
    std::filesystem::path directory_;
    NavMeshCacheSecret::Bytes secret_;
};

} // namespace engine
