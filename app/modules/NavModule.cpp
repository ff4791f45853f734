#include "app/AppModule.h"

namespace {

// The nav area's part of the executable; it has nothing to add yet.
class NavModule final : public AppModule {
public:
    const char* Name() const override { return "nav"; }
};

} // namespace

std::unique_ptr<AppModule> MakeNavModule() { return std::make_unique<NavModule>(); }
