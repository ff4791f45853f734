#include "app/AppModule.h"

namespace {

// The platform area's part of the executable; it has nothing to add yet.
class PlatformModule final : public AppModule {
public:
    const char* Name() const override { return "platform"; }
};

} // namespace

std::unique_ptr<AppModule> MakePlatformModule() { return std::make_unique<PlatformModule>(); }
