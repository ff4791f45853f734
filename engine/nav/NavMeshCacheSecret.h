#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The key that seals this installation's nav mesh cache entries. Anyone can write a file into
// the cache folder (a shared data folder, a copied one), so an entry is only trusted when it
// carries a MAC made with this key, which lives apart from the cache (the state folder) and is
// never logged. Made from the system's random source on first use.
class NavMeshCacheSecret {
public:
    static constexpr size_t kSize = 32;
    using Bytes = std::array<unsigned char, kSize>;

    // Reads the key in `file`, or makes one there (mode 0600, its folder made if missing) when
    // there is none. None (and `error` set) when the file can't be read or made, or is not a
    // key: the caller then keeps no cache.
    static std::optional<Bytes> LoadOrCreate(const std::filesystem::path& file, std::string& error);
};

} // namespace engine
