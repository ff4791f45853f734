#pragma once

#include <filesystem>

struct AppOptions;

// Fills the config, data and state directories: all under --data-dir when given, else the XDG
// base directories ($XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_STATE_HOME, with their defaults
// under $HOME), each with a "paperchase" folder. Creates them; false when one can't be made.
bool ResolveDataDirs(AppOptions& options, const std::filesystem::path& dataDirOverride);
