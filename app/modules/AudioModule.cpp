#include "app/AppModule.h"

namespace {

// The audio area's part of the executable; it has nothing to add yet.
class AudioModule final : public AppModule {
public:
    const char* Name() const override { return "audio"; }
};

} // namespace

std::unique_ptr<AppModule> MakeAudioModule() { return std::make_unique<AudioModule>(); }
