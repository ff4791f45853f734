#pragma once

// The player's own nextbot skins in the scenes: the drop target that imports files dropped on
// the window and shows what became of them, and the mix of the player's skins into a chase
// round's list.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
class GameObject;
class Text;
class Transform;
} // namespace engine
class NextSkin;

namespace content {

inline constexpr std::string_view kSkinNoticeName = "Skin Notice";

// Imports every file dropped on the window into the skin library, and shows the library's new
// messages ("Added Cat", "cat.png: the file is empty; skipped") on its text for a few seconds.
class SkinDropTarget final : public engine::Component {
public:
    static constexpr double kShowSeconds = 6.0; // unscaled: a paused round still shows it
    engine::Ref<engine::Text> notice;
    engine::Ref<engine::GameObject> panel; // shown while the notice is
    // Also takes map files (.glb) into the player's own maps, and shows that library's notices
    // too: the menu, where the map picker lists them.
    bool takesMaps = false;

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    int token_ = 0;
    double hideAt_ = -1.0; // unscaled time; below 0 nothing shown
};

// A drop target with its notice lines along the bottom edge of the canvas under `canvas`, left of
// the middle: under the spawn menu and the menu's panels, clear of the weapon and Start.
SkinDropTarget& AddSkinDropTarget(engine::Engine& engine, engine::Transform& canvas);

// Makes the player's own skins wear `SkinLibrary::PerRound()` of a round of `roundSize`
// nextbots (or as many as there are): that many of them, drawn at random, go into `skins`,
// and the built-in skins are cut down to the rest of the round at random, so that the level's
// draw — one skin per nextbot, each taken out of the list — cannot miss them. Without own
// skins (or with the setting at 0) `skins` is left as it is.
void MixPlayerSkins(engine::Engine& engine, std::vector<std::shared_ptr<const NextSkin>>& skins,
                    int roundSize);

} // namespace content
