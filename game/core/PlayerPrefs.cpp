/*
 * Forwards game code's integer reads, writes and key checks to the key-value store of the engine
 * passed in, looking that store up on every call and caching nothing here.
 */
#include "game/core/PlayerPrefs.h"

#include "engine/platform/PlatformServices.h"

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

} // namespace Vantor::Tessark
