// Fuzzes the action-map loader with arbitrary text, as a player's own IA_Player.inputactions
// could be. Whatever the text, loading returns (an asset or an error naming the source), and
// a loaded asset writes back into a document that loads again to the same document.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/EngineLog.h"
#include "engine/input/InputActionAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::EngineLog::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto loaded = engine::InputActionAsset::FromJson(text, "fuzz.inputactions");
    if (!loaded.asset) {
        if (loaded.error.rfind("fuzz.inputactions", 0) != 0) {
            std::abort(); // every error names its source
        }
        return 0;
    }
    const std::string written = loaded.asset->ToJson();
    const auto again = engine::InputActionAsset::FromJson(written, "written");
    if (!again.asset || again.asset->ToJson() != written) {
        std::abort();
    }
    return 0;
}
