#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace content {

// The menu's way out: its "Quit" button and Esc (while nothing else of the menu is open, and the
// press closed no pop-up) ask "Quit the game?"; Yes ends the game, No or Esc again closes the
// question (a modal pop-up). Paths: "Menu
// Canvas/Quit", "Menu Canvas/Quit Question/{Yes,No}".
class MenuQuit final : public engine::Component {
public:
    engine::Ref<engine::GameObject> question;
    // Screens and panels over the menu: while one is up, Esc is theirs.
    std::vector<engine::Ref<engine::GameObject>> others;

    void Ask();
    void Close();
    void Quit();

protected:
    void OnFrame() override;

private:
    bool escWasDown_ = true; // an Esc held as the menu opens is no press
};

} // namespace content
