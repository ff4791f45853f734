#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Files a player may have written, or broken, in the config folder (an action map,
// host.json): read without ever throwing or blocking, and described clearly when unusable.

struct PlayerFileRead {
    enum class Status {
        Missing, // no such file (nor its folder): nothing to report
        Read,    // `text` holds the whole file
        Failed,  // `error` says what is wrong: "PATH: ..."
    };
    Status status = Status::Missing;
    std::string text;
    std::string error;
};

// Reads `file` only if it is a regular file of at most `maxBytes`: a folder, a FIFO, a device
// or a socket in its place is refused without being read (a FIFO would block the start), and
// an unreadable folder on the way is a failure rather than an exception.
PlayerFileRead ReadPlayerFile(const std::filesystem::path& file, size_t maxBytes = size_t{16} << 20);

// Parses a player's JSON text. Every error of the JSON library is caught (bad syntax, a number
// too large for a double, nesting deeper than the parser takes, ...) and described in `error`
// as "SOURCE:LINE:COLUMN: not valid JSON: ..."; none is returned then.
std::optional<nlohmann::json> ParsePlayerJson(std::string_view text, const std::string& source,
                                              std::string& error);
std::optional<nlohmann::ordered_json> ParsePlayerOrderedJson(std::string_view text, const std::string& source,
                                                             std::string& error);

} // namespace engine
