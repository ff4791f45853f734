/*
 * Replaces a file's contents in one step by writing a sibling temporary file and renaming it over
 * the target.
 */
#include "engine/core/AtomicFile.h"

#include <unistd.h>

#include <fstream>

#include <fmt/format.h>

namespace engine {

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    std::error_code code;
    const std::filesystem::path folder = file.parent_path();
    // A bare file name has no parent path, hence no folder to make.
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, code);
        if (code) {
            error = fmt::format("{}: {}", folder.string(), code.message());
            return false;
        }
    }
    // The process id keeps two processes writing the same file from sharing a temporary.
    const std::filesystem::path temporary = file.string() + fmt::format(".{}.tmp", getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // Tested after close, so a failed open, write or final flush all end up here.
        if (!out) {
            std::filesystem::remove(temporary, code);
            error = fmt::format("{}: cannot be written", temporary.string());
            return false;
        }
    }
    std::filesystem::rename(temporary, file, code);
    if (code) {
        std::filesystem::remove(temporary, code);
        error = fmt::format("{}: {}", file.string(), code.message());
        return false;
    }
    return true;
}

} // namespace engine
