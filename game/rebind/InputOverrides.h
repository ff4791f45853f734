#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {
class Engine;
class InputActionAsset;
class InputActionMap;
} // namespace engine

// The player's own keys: overrides of single bindings of the action map, by binding id, kept in
// `<config>/input-overrides.json` and applied on top of the document in use. Format:
//   {"version": 1, "bindings": [{"id": "<binding id>", "action": "Jump", "path": "<Keyboard>/k"}]}
// `action` is for the reader (and names the binding in messages); `path` "" is a cleared binding.

struct BindingOverride {
    std::string id;
    std::string action;
    std::string path;
    bool operator==(const BindingOverride&) const = default;
};

struct InputOverridesLoad {
    enum class Outcome { Missing, Read, KeptAside, Unusable };
    Outcome outcome = Outcome::Missing;
    std::vector<BindingOverride> overrides;
    std::string error;                 // "PATH:LINE:COLUMN: what is wrong" when unusable
    std::vector<std::string> warnings; // entries skipped (an id the map does not have, ...)
    std::filesystem::path keptAs;
};

// Checks text against the map "Player" of `asset` (ids must be bindings of it, paths control
// paths or ""). A file that is not ours at all is unusable; a single entry we cannot use is
// skipped with a warning.
InputOverridesLoad ParseInputOverrides(std::string_view text, const std::string& source,
                                       const engine::InputActionAsset& asset);
// Reads the file; an unusable one is moved aside (".bad", ".bad-2", ...).
InputOverridesLoad LoadInputOverridesFile(const std::filesystem::path& file,
                                          const engine::InputActionAsset& asset);
std::string InputOverridesToJson(const std::vector<BindingOverride>& overrides);

// A control path as the player reads it: "<Keyboard>/leftShift" -> "Left Shift",
// "<Mouse>/rightButton" -> "Mouse Right", "<Gamepad>/buttonSouth" -> "Pad Button South"; "" -> "".
std::string BindingDisplayName(std::string_view path);

// One line of the controls list: an action, or one part of a composite ("Movement up").
struct BindingSlot {
    std::string label;          // "Jump", "Movement up"
    std::string action;         // the action's name
    std::vector<int> keyboard;  // binding indices of keyboard and mouse controls, document order
    std::vector<int> gamepad;   // binding indices of gamepad controls
    bool keyboardButton = true; // false: the first keyboard binding is not a button (motion, scroll)
    bool gamepadButton = true;
};

// The overrides of one engine: what the file holds, applied to the input system's default
// action map, and the built-in paths to go back to.
class RebindState final : public engine::EngineSystem {
public:
    explicit RebindState(engine::Engine& engine) : engine_(engine) {}
    static RebindState& Get(engine::Engine& engine);

    // Reads the file (reporting a bad one) and applies it. An empty path keeps changes in memory.
    void Load(const std::filesystem::path& file);
    const std::filesystem::path& File() const { return file_; }

    // The slots of the map "Player" in document order.
    const std::vector<BindingSlot>& Slots();
    // Sets the binding to `path` ("" clears it), applies and saves at the end of the frame.
    void SetPath(int bindingIndex, std::string path);
    void ResetAll();
    // The path in effect now.
    std::string EffectivePath(int bindingIndex) const;
    // Bindings of two different slots that share a control (shared controls of the built-in
    // map do not count): each pair of binding indices once.
    std::vector<std::pair<int, int>> Conflicts();
    uint64_t Version() const { return version_; }
    bool Flush();

    void OnEndOfFrame() override;

private:
    engine::InputActionMap* Map() const;
    void CaptureBuiltIn();
    void Apply();

    engine::Engine& engine_;
    std::filesystem::path file_;
    std::vector<BindingOverride> overrides_;
    std::vector<std::string> builtInPaths_; // per binding of the map, as the document gave it
    const engine::InputActionMap* capturedFrom_ = nullptr;
    std::vector<BindingSlot> slots_;
    uint64_t version_ = 1;
    bool dirty_ = false;
    bool saveBlocked_ = false; // an unusable file we could not move aside is not written over
};

// The player's keys per action, as the tutorial's key list shows them: every binding in effect
// of the action, keyboard and mouse first, a composite's parts joined with "/" ("W/S/A/D").
std::vector<std::string> EffectiveBindingTexts(engine::Engine& engine, std::string_view action);
