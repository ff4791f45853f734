#include "app/AppModule.h"

namespace {

// The input area's part of the executable; it has nothing to add yet.
class InputModule final : public AppModule {
public:
    const char* Name() const override { return "input"; }
};

} // namespace

std::unique_ptr<AppModule> MakeInputModule() { return std::make_unique<InputModule>(); }
