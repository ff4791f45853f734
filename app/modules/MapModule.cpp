#include <memory>
#include <string>

#include "app/AppModule.h"
#include "app/ModuleOptions.h"
#include "content/maps/MapLoader.h"
#include "content/maps/MapSceneBuilder.h"
#include "content/maps/MapWarmUp.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavigationSystem.h"
#include "game/menu/MenuManager.h"

namespace {

// `--map FILE`: plays a map file without it being in the build list. The file is read while
// the command line is checked, so a bad one headless ends the run there (exit 2) with the
// loader's reason; in a window the reason is logged and the run starts in the first scene.
class MapModule final : public AppModule {
public:
    const char* Name() const override { return "map"; }

    void AddOptions(ModuleOptions& options, const AppOptions& parsed) override {
        options.Add("--map", &file_, "Play a map file (glTF binary, .glb; see docs/maps.md)")
            .TypeName("FILE")
            .CheckedFile([this, &parsed](const std::string& file) -> std::string {
                content::MapLoadResult loaded = content::MapLoader::LoadFile(file);
                if (loaded.Ok()) {
                    map_ = std::make_shared<const content::MapData>(std::move(*loaded.map));
                    return {};
                }
                if (parsed.headless) {
                    return loaded.error;
                }
                refused_ = loaded.error;
                return {};
            });
    }

    bool Start(AppContext& context) override {
        if (!context.options.headless) {
            // A window starts in the menu: what every map's level needs is made now, before the
            // first frame, so that a map loaded from the menu does not stop the frames to make it.
            content::MakeNextbotSkinsNow();
        }
        if (!refused_.empty()) {
            engine::EngineLog::Error("Map refused, starting in the first scene instead: {}", refused_);
        }
        return true;
    }

    void BeforeFrame(AppContext& context) override {
        if (!map_) {
            return;
        }
        std::shared_ptr<const engine::NavMeshBuildResult> prepared;
        if (!context.options.headless && content::MapSceneBuilder::NeedsNavMesh(*map_)) {
            // A map that places its points on its nav mesh needs it as it is made. In a window
            // that build runs on a thread of its own while the first scene's frames go on under
            // its loading screen; the map is made in the frame after it is done.
            engine::NavigationSystem& nav = engine::NavigationSystem::Get(context.engine);
            if (!preparing_) {
                preparing_ = true;
                nav.StartPreparingSceneMesh(content::MapSceneBuilder::WalkableGeometry(*map_),
                                            engine::NavMeshBuildSettings{});
            }
            prepared = nav.TakePreparedSceneMesh();
            if (!prepared) {
                ShowLoadingScreen(context.engine);
                return;
            }
        }
        // The build list is complete by the first frame; the map goes after it, and is built
        // before that frame runs.
        engine::SceneManager& scenes = context.engine.GetScenes();
        const int index = scenes.AddToBuildList(
            "map", content::MapSceneBuilder::SceneFor(std::move(map_), std::move(prepared)));
        scenes.LoadScene(index);
        context.engine.FlushSceneRequests();
    }

private:
    // The menu's loading screen, so that the frames before the map say it is coming.
    static void ShowLoadingScreen(engine::Engine& engine) {
        if (const auto* menu = engine.FindFirstActive<MenuManager>()) {
            if (engine::GameObject* screen = menu->loadingScreen.Get();
                screen && !screen->IsActiveInHierarchy()) {
                screen->SetActive(true);
            }
        }
    }

    std::string file_;
    bool preparing_ = false;
    std::shared_ptr<const content::MapData> map_;
    std::string refused_;
};

} // namespace

std::unique_ptr<AppModule> MakeMapModule() {
    return std::make_unique<MapModule>();
}
