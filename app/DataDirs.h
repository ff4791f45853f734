#pragma once

#include <filesystem>

struct AppOptions;

// Fills the config, data and state directories: all under --data-dir when given, else the XDG
// base directories ($XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_STATE_HOME, with their defaults
// under $HOME), each with a "paperchase" folder, and creates them. A folder that can't be made
// or used is reported with what is wrong and the game goes on without it (built-in settings,
// the store in memory, no log file); false only when the --data-dir folder itself can't be made.
// Then reads the player's own nextbot skins from the data folder's "skins" folder.
bool ResolveDataDirs(AppOptions& options, const std::filesystem::path& dataDirOverride);
