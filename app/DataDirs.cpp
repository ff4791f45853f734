/*
 * Settles the three folders the program keeps its files in, either under one override folder or
 * from environment variables with fallbacks under the home folder, then tries to create each.
 * Failure is treated in two ways. An override that cannot be made ends the call before options is
 * changed; a folder that fails in the later loop is only logged, and its path stays in options.
 */
#include "app/DataDirs.h"

#include <cstdlib>
#include <system_error>

#include "app/AppModule.h"
#include "engine/core/EngineLog.h"

namespace {

// A variable that is set but empty counts as unset. With XDG_DATA_HOME unset and HOME=/home/me the
// base is /home/me/.local/share; without HOME either, it is .local/share under the working
// directory.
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
        std::error_code error;
        std::filesystem::create_directories(dataDirOverride, error);
        if (error || !std::filesystem::is_directory(dataDirOverride, error)) {
            engine::EngineLog::Error("Could not create the folder {}: {}", dataDirOverride.string(),
                                     error ? error.message() : "it is not a folder");
            return false;
        }
        options.dataDir = dataDirOverride;
        options.configDir = dataDirOverride / "config";
        options.stateDir = dataDirOverride / "state";
    } else {
        options.dataDir = XdgDir("XDG_DATA_HOME", ".local/share");
        options.configDir = XdgDir("XDG_CONFIG_HOME", ".config");
        options.stateDir = XdgDir("XDG_STATE_HOME", ".local/state");
    }
    struct Role {
        const std::filesystem::path& dir;
        const char* what;
        const char* without;
    };
    for (const Role& role : {Role{options.configDir, "config", "built-in settings are used"},
                             Role{options.dataDir, "data", "progress is kept in memory only"},
                             Role{options.stateDir, "state", "there is no log file"}}) {
        // Only the non-throwing forms: a folder on the way may be unreadable or a link loop.
        std::error_code error;
        std::filesystem::create_directories(role.dir, error);
        // is_directory overwrites error, so it is tested on both sides: a failed query keeps its
        // own reason, and not_a_directory is set only when the query worked and found something
        // else.
        if (!error && !std::filesystem::is_directory(role.dir, error) && !error) {
            error = std::make_error_code(std::errc::not_a_directory);
        }
        if (error) {
            engine::EngineLog::Error("The {} folder {} cannot be used ({}); {}", role.what, role.dir.string(),
                                     error.message(), role.without);
        }
    }
    return true;
}
