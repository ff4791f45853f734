#include "game/core/PlayerPrefs.h"

#include <unordered_map>

namespace Vantor::Tessark {
namespace {

class MemoryBackend final : public PlayerPrefs::Backend {
public:
    int GetInt(const std::string& key, int defaultValue) override {
        const auto it = values_.find(key);
        return it == values_.end() ? defaultValue : it->second;
    }
    void SetInt(const std::string& key, int value) override { values_[key] = value; }
    bool HasKey(const std::string& key) override { return values_.count(key) != 0; }
    void Clear() { values_.clear(); }

private:
    std::unordered_map<std::string, int> values_;
};

MemoryBackend& Memory() {
    static MemoryBackend memory;
    return memory;
}

PlayerPrefs::Backend* g_backend = nullptr;

PlayerPrefs::Backend& Current() {
    return g_backend ? *g_backend : Memory();
}

} // namespace

void PlayerPrefs::SetBackend(Backend* backend) {
    g_backend = backend;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Current().GetInt(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Current().SetInt(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return Current().HasKey(key);
}

void PlayerPrefs::ClearMemory() {
    Memory().Clear();
}

} // namespace Vantor::Tessark
