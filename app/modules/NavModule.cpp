#include <nlohmann/json.hpp>

#include "app/AppModule.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavigationSystem.h"

namespace {

// The nav area's part of the executable: the navigation system joins the frame before the
// first scene loads (so that scene's nav mesh is built as it loads), keeps built meshes in the
// data folder's cache, and each trace line says how many agents walk and how many paths were
// asked for.
class NavModule final : public AppModule {
public:
    const char* Name() const override { return "nav"; }

    bool Start(AppContext& context) override {
        engine::NavigationSystem& nav = engine::NavigationSystem::Get(context.engine);
        // Built meshes are kept under the data folder (the store's), so that the next start of
        // the same map reads its mesh instead of building it; the key that seals them is kept
        // in the state folder, apart from the data a player may share or be sent.
        if (!context.options.dataDir.empty() && !context.options.stateDir.empty()) {
            nav.SetCacheDirectory(context.options.dataDir / "cache" / "navmesh",
                                  context.options.stateDir / "navmesh-cache.key");
        }
        // A window's frames are measured, not reproduced: there a map's first build need not
        // hold up the frame it loads in.
        nav.buildOffThread = !context.options.headless;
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
