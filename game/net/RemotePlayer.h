#pragma once

#include "engine/core/Template.h"
#include "game/ai/AI.h"
#include "game/net/NetMessages.h"

// A player who plays from another device, in the server's world: a body tagged "Player" that the
// nextbots spot and chase as they chase the local player, moved by that player's input commands
// through a navigation agent (so it walks where a player can and never faster than walking or
// running allow). A nextbot's strike kills it; it comes back at a walk point after kRespawnSeconds
// with the same grace a respawned player gets.
class RemotePlayer : public AI {
public:
    static constexpr float kWalkSpeed = 4.0f;              // m/s, as the player's movement walks
    static constexpr float kRunSpeed = 6.8f;               // m/s, and runs
    static constexpr float kRespawnSeconds = 5.0f;         // game time from death to coming back
    static constexpr float kRespawnGrace = 2.0f;           // game time a respawn gives
    static constexpr float kRadius = 0.3f, kHeight = 1.8f; // metres

    // The body the server makes for each player who joins.
    static const engine::Template& BodyTemplate();

    // What the player does now (the newest command the server took).
    void SetCommand(const net::InputCommand& command) { command_ = command; }
    const net::InputCommand& Command() const { return command_; }
    int Deaths() const { return deaths_; }

    void GetHit(int i) override;
    void Dead() override;
    std::string_view KindName() const override { return "player"; }

protected:
    void OnFrame() override;

private:
    void Respawn();

    net::InputCommand command_;
    double respawnAt_ = -1.0; // game time; < 0 while alive
    double graceUntil_ = -1.0;
    int deaths_ = 0;
};
