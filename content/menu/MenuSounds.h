#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class GameObject;
class Text;
} // namespace engine

namespace content {

// The menu's sound, all of it generated: a soft looping tune from the menu's first frame through
// the loading screen, a click for every button pressed, a coin for coins paid, a chime when a
// purchase succeeds and a low buzz when it finds too few coins. Clip names (the trace's
// audio.started): "Menu Music", "Menu Click", "Menu Coin", "Menu Purchase", "Menu Denied".
class MenuSounds final : public engine::Component {
public:
    engine::Ref<engine::AudioSource> music, effects;
    engine::Ref<engine::GameObject> boughtPanel, noMoneyPanel;
    engine::Ref<engine::Text> moneyText;

    void Click();

protected:
    void OnFirstFrame() override;
    void OnAfterFrame() override;

private:
    bool boughtShown_ = false;
    bool noMoneyShown_ = false;
    long long shownMoney_ = -1; // the balance last seen; -1 before the first look
};

// Adds the menu's sounds under `root` (the menu canvas), a click on every button below it
// included; call after the canvas is complete.
void AddMenuSounds(engine::GameObject& root, engine::GameObject* boughtPanel,
                   engine::GameObject* noMoneyPanel, engine::Text* moneyText);

} // namespace content
