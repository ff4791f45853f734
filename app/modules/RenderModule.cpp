#include "app/AppModule.h"

namespace {

// The render area's part of the executable; it has nothing to add yet.
class RenderModule final : public AppModule {
public:
    const char* Name() const override { return "render"; }
};

} // namespace

std::unique_ptr<AppModule> MakeRenderModule() { return std::make_unique<RenderModule>(); }
