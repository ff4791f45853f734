#include "app/DataDirs.h"

#include <cstdlib>
#include <system_error>

#include "app/AppModule.h"
#include "engine/core/EngineLog.h"

namespace {

std::filesystem::path XdgDir(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && *value) {
        return std::filesystem::path(value) / "paperchase";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / fallbackUnderHome / "paperchase";
}

} // namespace

bool ResolveDataDirs(AppOptions& options, const std::filesystem::path& dataDirOverride) {
    if (!dataDirOverride.empty()) {
        options.dataDir = dataDirOverride;
        options.configDir = dataDirOverride / "config";
        options.stateDir = dataDirOverride / "state";
    } else {
        options.dataDir = XdgDir("XDG_DATA_HOME", ".local/share");
        options.configDir = XdgDir("XDG_CONFIG_HOME", ".config");
        options.stateDir = XdgDir("XDG_STATE_HOME", ".local/state");
    }
    for (const auto& dir : {options.dataDir, options.configDir, options.stateDir}) {
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (error) {
            engine::EngineLog::Error("Could not create the folder {}: {}", dir.string(), error.message());
            return false;
        }
    }
    return true;
}
