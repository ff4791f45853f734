#include "app/AppModule.h"

namespace {

// The anim area's part of the executable; it has nothing to add yet.
class AnimModule final : public AppModule {
public:
    const char* Name() const override { return "anim"; }
};

} // namespace

std::unique_ptr<AppModule> MakeAnimModule() { return std::make_unique<AnimModule>(); }
