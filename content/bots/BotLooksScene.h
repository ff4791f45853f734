#pragma once

// "botlooks": a showroom of the monsters' and people's looks on an open floor, for looking at
// them in a window: the twelve nextbot faces in a row, a walking and an armed running human, an
// ally, a ragdoll and the player's fallen body, a pickup of each kind, and the impact, death and
// blast effects going off in turn. The camera "Main Camera" stands behind the pickups.

#include "engine/core/MathTypes.h"

namespace engine {
class Engine;
class Scene;
} // namespace engine

namespace content {

void BuildBotLooksScene(engine::Engine& engine, engine::Scene& scene);

// Where things stand (feet on the floor at y = 0), metres; the faces look towards -Z.
engine::Vec3 BotLooksFacePosition(int index); // index 0..11
engine::Vec3 BotLooksLootPosition(int slot);  // slot 0..8 of kBotLooksLootTypes
inline constexpr int kBotLooksLootTypes[] = {0, 1, 4, 8, 9, 13, 19, 22, 23};
inline constexpr engine::Vec3 kBotLooksWalkerPosition{-3.0f, 0.0f, 7.0f};
inline constexpr engine::Vec3 kBotLooksRunnerPosition{-1.2f, 0.0f, 7.0f};
inline constexpr engine::Vec3 kBotLooksAllyPosition{1.2f, 0.0f, 7.0f};
inline constexpr engine::Vec3 kBotLooksCameraPosition{0.0f, 1.7f, -7.0f};

} // namespace content
