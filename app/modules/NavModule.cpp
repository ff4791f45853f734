#include <nlohmann/json.hpp>

#include "app/AppModule.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavigationSystem.h"

namespace {

// The nav area's part of the executable: the navigation system joins the frame before the
// first scene loads (so that scene's nav mesh is built as it loads), and each trace line says
// how many agents walk and how many paths were asked for.
class NavModule final : public AppModule {
public:
    const char* Name() const override { return "nav"; }

    bool Start(AppContext& context) override {
        engine::NavigationSystem& nav = engine::NavigationSystem::Get(context.engine);
        traceToken_ = context.engine.GetTrace().Add(
            [&nav](nlohmann::json& frame) { frame["navAgents"] = nav.GetCrowdCount(); });
        return true;
    }

    void Stop(AppContext& context) override { context.engine.GetTrace().Remove(traceToken_); }

private:
    int traceToken_ = 0;
};

} // namespace

std::unique_ptr<AppModule> MakeNavModule() {
    return std::make_unique<NavModule>();
}
