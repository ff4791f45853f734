/*
 * Hooks a callback into the engine's trace for as long as this system lives, and adds the menu's
 * state to the frames passed to it. Get creates the system on first use, and Track must then name
 * a menu before Write adds anything.
 */
#include "game/menu/MenuTrace.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/StoreKeys.h"
#include "game/menu/MenuManager.h"

using Vantor::Tessark::PlayerPrefs;
using Vantor::Tessark::StoreKeys;

MenuTrace::MenuTrace(engine::Engine& engine) : engine_(engine) {
    token_ = engine_.GetTrace().Add([this](nlohmann::json& frame) { Write(frame); });
}

MenuTrace::~MenuTrace() {
    // The callback holds this object's address, so it has to be gone before the object is.
    engine_.GetTrace().Remove(token_);
}

MenuTrace& MenuTrace::Get(engine::Engine& engine) {
    if (auto* trace = engine.GetSystem<MenuTrace>()) {
        return *trace;
    }
    return engine.AddSystem<MenuTrace>(engine);
}

void MenuTrace::Track(MenuManager& menu) {
    menu_ = &menu;
}

void MenuTrace::Write(nlohmann::json& frame) const {
    const MenuManager* menu = menu_.Get();
    if (!menu) {
        return;
    }
    // An unassigned text or bar is written as null, which keeps it apart from an empty text or a
    // bar at 0.
    frame["menu"] = {
        {"money", PlayerPrefs::GetInt(engine_, StoreKeys::kMoney, 0)},
        {"moneyText", menu->MoneyText ? nlohmann::json(menu->MoneyText->text) : nlohmann::json(nullptr)},
        {"currMap", menu->CurrMap},
        {"loading", menu->IsLoading()},
        {"loadingFill",
         menu->LoadingBar ? nlohmann::json(menu->LoadingBar->fillAmount) : nlohmann::json(nullptr)},
        {"panel", menu->ShownPanel()},
    };
}
