// Fuzzes what the host app can send into the game: messages addressed by object name and
// operation with one text, queued from the host's side and delivered between frames to the
// named handlers of the advert bridge and the host-fed panels. Whatever arrives, a frame ends
// normally, a reward pays each pending action exactly once, and nothing outside the handlers
// is reached.
//
// Input: one message per line, "object<TAB>operation<TAB>text"; a line without tabs is a frame
// boundary. A few bytes of the first line choose how many paid requests wait before the run.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/platform/Host.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/host/ADManager.h"
#include "game/host/EmailManager.h"
#include "game/host/MoreGameManager.h"
#include "game/host/PolicyManager.h"
#include "game/host/RewardCallBackScripts.h"
#include "game/host/ZhuxiaoManager.h"

namespace {

constexpr int kMaxMessages = 256; // per input: enough to reach every handler many times
constexpr int kMaxFrames = 32;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Answers nothing by itself: every answer in a run is one the input sent.
class SilentHost : public engine::Host {
public:
    const char* Name() const override { return "fuzz"; }
    void Call(engine::HostBridge&, const std::string&, const std::vector<std::string>&) override {}
};

// One engine for the whole run, with the bridge and the four host-fed panels in its scene.
struct Rig {
    engine::Engine engine;
    engine::HostBridge& bridge = engine::PlatformServices::Get(engine).Host();

    Rig() {
        engine::EngineLog::SetConsoleEnabled(false);
        bridge.SetHost(std::make_unique<SilentHost>());
        engine.GetScenes().AddToBuildList("host", [](engine::Engine& e, engine::Scene&) {
            engine::GameObject& canvas = e.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            AddPanel<PolicyManager>(e, canvas, "Policy");
            AddPanel<MoreGameManager>(e, canvas, "MoreGame");
            AddPanel<ZhuxiaoManager>(e, canvas, "Zhuxiao");
            engine::GameObject& email = AddPanel<EmailManager>(e, canvas, "Email");
            engine::GameObject& label = e.CreateObject("Email Text", &email.GetTransform());
            label.AddComponent<engine::RectTransform>();
            label.AddComponent<engine::Text>();
        });
        engine.GetScenes().LoadScene(0);
        engine.FlushSceneRequests();
        ADManager::Instance(engine);
        engine.RunFrame(1.0f / 60.0f);
    }

    template <typename Panel>
    static engine::GameObject& AddPanel(engine::Engine& e, engine::GameObject& canvas, const char* name) {
        engine::GameObject& panel = e.CreateObject(name, &canvas.GetTransform());
        panel.AddComponent<engine::RectTransform>();
        panel.AddComponent<Panel>();
        return panel;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig rig;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    int paid = 0;
    const int pending = size > 0 ? data[0] % 4 : 0;
    for (int i = 0; i < pending; ++i) {
        ADManager::Instance(rig.engine).SetAction([&paid] { ++paid; });
    }
    const std::size_t waiting = RewardCallBackScripts::MyRewardCallBack(rig.engine).size();

    int messages = 0;
    int frames = 0;
    int rewards = 0;
    std::size_t start = 0;
    while (start <= text.size() && messages < kMaxMessages && frames < kMaxFrames) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
        if (second == std::string_view::npos) {
            rig.engine.RunFrame(1.0f / 60.0f);
            ++frames;
            continue;
        }
        const std::string object(line.substr(0, first));
        const std::string operation(line.substr(first + 1, second - first - 1));
        rewards += object == "ShowADManager" && operation == "RewardCallBack";
        rig.bridge.SendToGame(object, operation, std::string(line.substr(second + 1)));
        ++messages;
    }
    rig.engine.RunFrame(1.0f / 60.0f);

    // A reward pays everything that waited, once, and empties the list; without one nothing pays.
    Require(waiting == static_cast<std::size_t>(pending));
    Require(paid == (rewards > 0 ? pending : 0));
    Require(RewardCallBackScripts::MyRewardCallBack(rig.engine).empty() == (rewards > 0 || pending == 0));
    // Leave nothing pending for the next input.
    ADManager::Instance(rig.engine).RewardCallBack();
    return 0;
}
