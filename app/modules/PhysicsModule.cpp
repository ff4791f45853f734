#include "app/AppModule.h"

namespace {

// The physics area's part of the executable; it has nothing to add yet.
class PhysicsModule final : public AppModule {
public:
    const char* Name() const override { return "physics"; }
};

} // namespace

std::unique_ptr<AppModule> MakePhysicsModule() { return std::make_unique<PhysicsModule>(); }
