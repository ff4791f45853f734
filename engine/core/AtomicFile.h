#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Writes `bytes` to `file` through a temporary name beside it (".PID.tmp") renamed into place, so
// a crash mid-write never leaves half a file under the real name. Makes the folder when missing.
// False, with `error` set ("PATH: why"), when the folder or the file can't be written; the
// temporary is removed then.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& error);

} // namespace engine
