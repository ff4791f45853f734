#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

// Baked occlusion kept on disk, one file per bake (OcclusionBaker::KeyOf): the meshes a bake
// made, sealed with an HMAC-SHA256 under the installation's secret (the one that seals the
// navigation meshes), so an entry written by anyone else, or for other geometry (the key is
// inside what is sealed), is refused; and every count, index and number is checked before a
// mesh is made of it. A refused entry comes back with the reason; the caller bakes anew and
// stores over it.
class OcclusionCache {
public:
    static constexpr size_t kSecretSize = 32;
    using Secret = std::array<unsigned char, kSecretSize>;

    OcclusionCache(std::filesystem::path directory, const Secret& secret)
        : directory_(std::move(directory)), secret_(secret) {}

    std::filesystem::path PathOf(uint64_t key) const;

    struct Loaded {
        std::vector<std::shared_ptr<Mesh>> meshes; // none: no entry, or a refused one
        std::string problem;                       // why an entry that exists was refused
    };
    // `meshCount`: how many meshes the bake was of; an entry of another number is refused.
    Loaded Load(uint64_t key, size_t meshCount) const;
    // Written to a temporary name and renamed into place. False (and `error` set) when the
    // folder or the file can't be written.
    bool Store(uint64_t key, const std::vector<std::shared_ptr<Mesh>>& meshes, std::string& error) const;

    // The entry's bytes, for tests.
    static std::string Encode(uint64_t key, const std::vector<std::shared_ptr<Mesh>>& meshes,
                              const Secret& secret);
    static Loaded Decode(uint64_t key, size_t meshCount, const std::string& bytes, const Secret& secret);
    // Seals changed bytes again, so tests can reach the checks behind the MAC.
    static void Reseal(std::string& bytes, const Secret& secret);

private:
    std::filesystem::path directory_;
    Secret secret_;
};

} // namespace engine
