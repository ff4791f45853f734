#pragma once

// The menu's skins screen: the player's own nextbot skins, each with its face and a remove
// button that asks first; how many of a chase round's nextbots wear them; where to put files.
//
// Object paths under the menu canvas, for scripted clicks: "Skins Screen/Close",
// "Skins Screen/Fewer", "Skins Screen/More", "Skins Screen/Grid/Skin N/Remove" (N from 0 in
// the list's order), "Skins Screen/Confirm/Yes" and "Skins Screen/Confirm/No".

#include <string_view>

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace content {

inline constexpr std::string_view kSkinsScreenName = "Skins Screen";
inline constexpr int kSkinsScreenCards = 10; // faces shown, the first ones in the list

// Builds the screen, closed, under the canvas object `canvas`; open it with SetActive(true).
engine::GameObject& AddSkinsScreen(engine::Engine& engine, engine::GameObject& canvas);

} // namespace content
