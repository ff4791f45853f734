#include "game/core/PlayerPrefs.h"

#include <unordered_map>

#include "engine/platform/PlatformServices.h"
#include "game/core/TransitionalEngine.h"

namespace Vantor::Tessark {

int PlayerPrefs::GetInt(engine::Engine& engine, const std::string& key, int defaultValue) {
    return engine::PlatformServices::Get(engine).Store().GetInt(key, defaultValue);
}

void PlayerPrefs::SetInt(engine::Engine& engine, const std::string& key, int value) {
    engine::PlatformServices::Get(engine).Store().SetInt(key, value);
}

bool PlayerPrefs::HasKey(engine::Engine& engine, const std::string& key) {
    return engine::PlatformServices::Get(engine).Store().HasKey(key);
}

// ---- TRANSITIONAL forms without an engine ----

namespace {

std::unordered_map<std::string, int>& Memory() {
    static std::unordered_map<std::string, int> memory;
    return memory;
}

} // namespace

void PlayerPrefs::SetBackend(Backend*) {}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    if (engine::Engine* latest = LatestInitialisedEngine()) {
        return GetInt(*latest, key, defaultValue);
    }
    const auto it = Memory().find(key);
    return it == Memory().end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    if (engine::Engine* latest = LatestInitialisedEngine()) {
        SetInt(*latest, key, value);
        return;
    }
    Memory()[key] = value;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    if (engine::Engine* latest = LatestInitialisedEngine()) {
        return HasKey(*latest, key);
    }
    return Memory().count(key) != 0;
}

void PlayerPrefs::ClearMemory() {
    Memory().clear();
}

} // namespace Vantor::Tessark
