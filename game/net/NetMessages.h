#pragma once

// The messages of play together, as bytes after the transport's header. Every decoder takes
// bytes from outside: it bounds every count before using it, refuses values out of range and
// bytes left over, and says why (the kind of drop) instead of guessing.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/NetDrops.h"

namespace net {

enum class MessageKind : uint8_t {
    Hello = 1,    // client → server, reliable: who joins
    Welcome = 2,  // server → client, reliable: your player, the scene
    Input = 3,    // client → server, unreliable: the latest input commands
    Snapshot = 4, // server → client, unreliable: the world
    Event = 5,    // server → client, reliable: a sound, an effect, a text
};

inline constexpr size_t kMaxPlayers = 8;
inline constexpr size_t kMaxNameBytes = 24;        // UTF-8
inline constexpr size_t kMaxSceneNameBytes = 64;   // a built-in scene's name or an own map's title
inline constexpr size_t kCommandsPerInput = 8;     // the latest commands, resent in every packet
inline constexpr size_t kMaxSnapshotEntities = 96; // a chase round has about 20; the sandbox's battle
                                                   // is sent nearest first
inline constexpr size_t kMaxEventTextBytes = 200;

// Positions are sent to 1/64 m inside this cube (metres, centred on the map's origin).
inline constexpr float kWorldHalfExtent = 512.0f;

struct HelloMessage {
    std::string name;
};

struct WelcomeMessage {
    uint8_t playerIndex = 0; // 0..kMaxPlayers-1
    uint32_t tick = 0;       // the server's fixed step now
    std::string scene;
};

// One fixed step of a player's input: the action map's values, already bounded by the input
// layer (sticks to the unit square), and the look turned since the last step.
struct InputCommand {
    uint32_t sequence = 0;
    float moveX = 0.0f, moveY = 0.0f; // -1..1
    float yawDegrees = 0.0f;          // absolute view, degrees 0..360
    float pitchDegrees = 0.0f;        // -90..90
    uint16_t buttons = 0;             // InputButton bits
};

enum InputButton : uint16_t {
    kButtonJump = 1 << 0,
    kButtonRun = 1 << 1,
    kButtonCrouch = 1 << 2,
    kButtonFire = 1 << 3,
    kButtonAim = 1 << 4,
    kButtonReload = 1 << 5,
    kButtonInteract = 1 << 6,
    kButtonFly = 1 << 7,
    kButtonNextWeapon = 1 << 8,
    kButtonPreviousWeapon = 1 << 9,
    kButtonsKnown = (1 << 10) - 1,
};

struct InputMessage {
    uint32_t ackSnapshotTick = 0; // the newest snapshot the client has, the base of the next delta
    uint8_t count = 0;
    // Newest first, of consecutive steps: only the newest's sequence is sent (the others' follow).
    std::array<InputCommand, kCommandsPerInput> commands{};
};

enum class EntityKind : uint8_t { Player = 0, Nextbot, Human, Ally, Projectile, Prop, Car, Count };

struct EntityState {
    uint16_t id = 0; // the server's: stable while the entity lives
    EntityKind kind = EntityKind::Prop;
    float x = 0.0f, y = 0.0f, z = 0.0f; // metres
    float yawDegrees = 0.0f;
    uint8_t flags = 0; // kind-specific: alive, awake, driving...
};

struct SnapshotMessage {
    uint32_t tick = 0;
    uint32_t baseTick = 0; // 0: complete; otherwise only entities changed since that tick, and
                           // `removed` those gone since
    uint16_t roundSecondsLeft = 0;
    uint16_t tally = 0;
    uint8_t players = 0;               // in the game now, 0..kMaxPlayers
    std::vector<EntityState> entities; // at most kMaxSnapshotEntities
    std::vector<uint16_t> removed;     // at most kMaxSnapshotEntities
};

struct EventMessage {
    uint16_t kind = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::string text; // a line of the game's own texts, at most kMaxEventTextBytes
};

// Encoders write into a buffer the caller reuses. Decoders return nothing and set `drop` when
// the bytes are not a well-formed message of that kind.
void Encode(const HelloMessage& message, std::vector<uint8_t>& out);
void Encode(const WelcomeMessage& message, std::vector<uint8_t>& out);
void Encode(const InputMessage& message, std::vector<uint8_t>& out);
void Encode(const SnapshotMessage& message, std::vector<uint8_t>& out);
void Encode(const EventMessage& message, std::vector<uint8_t>& out);

std::optional<HelloMessage> DecodeHello(std::span<const uint8_t> bytes, engine::NetDrop& drop);
std::optional<WelcomeMessage> DecodeWelcome(std::span<const uint8_t> bytes, engine::NetDrop& drop);
std::optional<InputMessage> DecodeInput(std::span<const uint8_t> bytes, engine::NetDrop& drop);
std::optional<SnapshotMessage> DecodeSnapshot(std::span<const uint8_t> bytes, engine::NetDrop& drop);
std::optional<EventMessage> DecodeEvent(std::span<const uint8_t> bytes, engine::NetDrop& drop);

// A player's name as shown over his head: valid UTF-8 without control characters, at most
// kMaxNameBytes (cut at a character's boundary). Empty when nothing of it can be shown.
std::string CleanPlayerName(std::string_view name);
// An angle in degrees as [0, 360), as every message sends it.
float WrapDegrees(float degrees);
// How many of `text`'s first bytes are such text, at most `limit`, ending at a character's end.
size_t ValidTextPrefix(std::string_view text, size_t limit);

} // namespace net
