/*
 * Lays the player's saved key choices over the binding paths of the action map in use and writes
 * changed choices back as JSON. Load reads and checks the file into a list of overrides, and Apply
 * then puts the built-in paths back and writes the overrides on top. The built-in paths must be
 * copied before the first write to a map, since the map itself holds the paths in effect. Slots,
 * built-in paths and conflicts all use positions in the map's binding list, while the file uses
 * binding ids. SetPath and ResetAll change only memory and mark it dirty; the end of the frame
 * saves it.
 */
#include "game/rebind/InputOverrides.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/PlayerFile.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputPaths.h"
#include "engine/input/InputSystem.h"
#include "game/input/IA_Player.h"
#include "game/settings/GameSettings.h"

namespace {

constexpr int kFileVersion = 1;
constexpr size_t kMaxFileBytes = 256 * 1024; // 55 bindings take a few kilobytes
constexpr size_t kMaxPathLength = 256;

// Falls back to the first map when none is called "Player"; null means the asset has no map to
// offer, and callers have to test for it.
const engine::InputActionMap* PlayerMap(const engine::InputActionAsset& asset) {
    const engine::InputActionMap* map = asset.FindActionMap("Player");
    return map ? map : (asset.maps.empty() ? nullptr : asset.maps.front().get());
}

bool IsKeyboardLike(std::string_view layout) {
    return layout == "Keyboard" || layout == "Mouse" || layout == "Pointer";
}

// Controls that are no button: "press a key" cannot give them, and they keep their place.
bool IsButtonControl(std::string_view path) {
    const auto split = engine::InputPaths::Split(path);
    if (!split) {
        return true; // cleared: it was a button slot if it is one now
    }
    const std::string_view c = split->control;
    // The whole control text is compared, so "dpad" is no button, but a text such as "dpad/up"
    // counts as one.
    return c != "delta" && c != "scroll" && c != "position" && c != "leftStick" && c != "rightStick" &&
           c != "dpad";
}

// Puts a space before a capital and raises the first letter of each word: "leftShift" becomes
// "Left Shift" and "dpad/up" becomes "Dpad Up". Digits start no new word, so "digit1" becomes
// "Digit1".
std::string Words(std::string_view camel) {
    std::string out;
    for (size_t i = 0; i < camel.size(); ++i) {
        const char c = camel[i];
        if (c == '/') {
            out += ' ';
            continue;
        }
        // The cast matters because isupper and toupper are undefined for negative values, which a
        // plain char can hold for bytes outside ASCII.
        if (std::isupper(static_cast<unsigned char>(c)) && !out.empty() && out.back() != ' ') {
            out += ' ';
        }
        out += out.empty() || out.back() == ' '
                   ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                   : c;
    }
    return out;
}

} // namespace

// Works at two levels: a wrong overall shape or a malformed entry rejects the whole text through
// `fail`, while a well-formed entry that does not fit the map only adds a warning and is skipped.
InputOverridesLoad ParseInputOverrides(std::string_view text, const std::string& source,
                                       const engine::InputActionAsset& asset) {
    InputOverridesLoad out;
    out.outcome = InputOverridesLoad::Outcome::Read;
    // Clears what was gathered so far, so a caller never gets half of a rejected file. The lambda
    // returns a copy of `out`, which lets each check end with `return fail(...)`.
    const auto fail = [&](std::string error) {
        out.outcome = InputOverridesLoad::Outcome::Unusable;
        out.error = std::move(error);
        out.overrides.clear();
        out.warnings.clear();
        return out;
    };
    std::string error;
    const std::optional<nlohmann::json> parsed = engine::ParsePlayerJson(text, source, error);
    if (!parsed) {
        return fail(error);
    }
    const nlohmann::json& root = *parsed;
    // The order of the tests counts: `root` is const, and indexing a const JSON object with a key
    // it lacks is undefined.
    if (!root.is_object() || !root.contains("bindings") || !root["bindings"].is_array()) {
        return fail(fmt::format("{}:1:1: not an input override file: expected an object with \"bindings\", "
                                "a list",
                                source));
    }
    // A file without a version is accepted. Comparing as double lets both 1 and 1.0 pass, while
    // 1.5 or the text "1" is refused; is_number must come first because get would throw on text.
    if (const auto version = root.find("version");
        version != root.end() && (!version->is_number() || version->get<double>() != kFileVersion)) {
        return fail(fmt::format("{}:1:1: version {} is not one this game reads ({})", source, version->dump(),
                                kFileVersion));
    }
    const engine::InputActionMap* map = PlayerMap(asset);
    const nlohmann::json& list = root["bindings"];
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        const auto where = [&] { return fmt::format("{}: binding {} of the list", source, i + 1); };
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string() ||
            !entry.contains("path") || !entry["path"].is_string()) {
            return fail(fmt::format("{}: an entry needs \"id\" and \"path\", both text", where()));
        }
        BindingOverride item;
        item.id = entry["id"].get<std::string>();
        item.path = entry["path"].get<std::string>();
        // Without a map the iterator is only a placeholder that must not be compared or followed,
        // which is why the next test asks for `!map` first.
        const auto binding =
            map ? std::find_if(map->bindings.begin(), map->bindings.end(),
                               [&](const engine::InputBinding& b) { return b.id == item.id; })
                : std::vector<engine::InputBinding>::const_iterator{};
        if (!map || binding == map->bindings.end()) {
            out.warnings.push_back(
                fmt::format("{}: the map has no binding \"{}\"; skipped", where(), item.id));
            continue;
        }
        if (binding->isComposite) {
            out.warnings.push_back(
                fmt::format("{}: \"{}\" is a composite, not a control; skipped", where(), item.id));
            continue;
        }
        const auto split = engine::InputPaths::Split(item.path);
        // An empty path skips these checks because it stands for a cleared binding. For other
        // paths `!split` has to be tested before the layout is read; a path of 256 characters
        // still passes and one of 257 does not.
        if (!item.path.empty() && (item.path.size() > kMaxPathLength || !split ||
                                   !engine::InputPaths::IsKnownLayout(split->layout))) {
            out.warnings.push_back(fmt::format(
                "{}: \"{}\" is not a control path; the built-in binding is kept", where(), item.path));
            continue;
        }
        // The action comes from the map, not from the entry, so a wrong or absent "action" in the
        // file does no harm and is put right at the next save.
        item.action = binding->action;
        // This runs after the checks, so a later entry that was skipped leaves an earlier good one
        // with the same id in place. Ids A, B, A end up as B, A.
        std::erase_if(out.overrides, [&](const BindingOverride& o) { return o.id == item.id; }); // last wins
        out.overrides.push_back(std::move(item));
    }
    return out;
}

// Missing is the default outcome and carries no error. An unusable file ends as KeptAside if it
// could be moved, otherwise as Unusable, and the error text stays set in both cases.
InputOverridesLoad LoadInputOverridesFile(const std::filesystem::path& file,
                                          const engine::InputActionAsset& asset) {
    RemoveStaleTemporaries(file);
    const engine::PlayerFileRead read = engine::ReadPlayerFile(file, kMaxFileBytes);
    InputOverridesLoad out;
    if (read.status == engine::PlayerFileRead::Status::Missing) {
        return out;
    }
    if (read.status == engine::PlayerFileRead::Status::Read) {
        out = ParseInputOverrides(read.text, file.string(), asset);
        if (out.outcome == InputOverridesLoad::Outcome::Read) {
            return out;
        }
    } else {
        out.outcome = InputOverridesLoad::Outcome::Unusable;
        out.error = read.error;
    }
    std::error_code error;
    // symlink_status looks at the link itself, not its target, so a dangling link can be moved
    // too. A directory or other special file stays where it is, and a failed query gives a type
    // that matches neither case.
    const auto type = std::filesystem::symlink_status(file, error).type();
    if (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::symlink) {
        if (const std::optional<std::filesystem::path> aside = MoveAside(file)) {
            out.outcome = InputOverridesLoad::Outcome::KeptAside;
            out.keptAs = *aside;
        }
    }
    return out;
}

// Uses ordered_json because the plain type sorts keys, and the file should read id, action, path.
// Starting from array() makes an empty list come out as [], not null, which ParseInputOverrides
// would reject.
std::string InputOverridesToJson(const std::vector<BindingOverride>& overrides) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const BindingOverride& o : overrides) {
        list.push_back({{"id", o.id}, {"action", o.action}, {"path", o.path}});
    }
    nlohmann::ordered_json root{{"version", kFileVersion}, {"bindings", std::move(list)}};
    return root.dump(2) + "\n";
}

// A path that cannot be split is returned unchanged, so text the parser does not understand is
// still shown.
std::string BindingDisplayName(std::string_view path) {
    const auto split = engine::InputPaths::Split(path);
    if (!split) {
        return std::string(path);
    }
    const std::string control = Words(split->control);
    if (split->layout == "Keyboard") {
        return control;
    }
    if (split->layout == "Mouse" || split->layout == "Pointer") {
        std::string name = control;
        if (name.ends_with(" Button")) {
            // Drops the 7 characters of " Button": "Right Button" has 12, and the 5 left give
            // "Mouse Right". The space is there only because Words has already run.
            name.resize(name.size() - 7);
        }
        return "Mouse " + name;
    }
    if (split->layout == "Gamepad") {
        return "Pad " + control;
    }
    return std::string(split->layout) + " " + control;
}

RebindState& RebindState::Get(engine::Engine& engine) {
    if (auto* state = engine.GetSystem<RebindState>()) {
        return *state;
    }
    return engine.AddSystem<RebindState>(engine);
}

// Looks the map up anew at each call, so a replaced asset is noticed. The cast is needed because
// PlayerMap is const for the parser, while Apply writes paths into the map.
engine::InputActionMap* RebindState::Map() const {
    const auto& asset = IA_Player::PlayerAsset(engine_);
    return asset ? const_cast<engine::InputActionMap*>(PlayerMap(*asset)) : nullptr;
}

// Copies the paths and builds the slots once per map. Running again on the same map would record
// applied overrides as built-in, so the pointer test must stay ahead of everything else.
void RebindState::CaptureBuiltIn() {
    const engine::InputActionMap* map = Map();
    if (map == capturedFrom_) {
        return;
    }
    // Set before the null test, so a vanished map leaves empty lists behind and the next map to
    // appear is captured afresh.
    capturedFrom_ = map;
    builtInPaths_.clear();
    slots_.clear();
    if (!map) {
        return;
    }
    for (const engine::InputBinding& binding : map->bindings) {
        builtInPaths_.push_back(binding.path);
    }
    // One slot per action, and one per part of its composites, in document order.
    for (const auto& action : map->actions) {
        std::vector<BindingSlot> parts;
        BindingSlot whole;
        whole.label = whole.action = action->name;
        for (size_t i = 0; i < map->bindings.size(); ++i) {
            const engine::InputBinding& b = map->bindings[i];
            if (b.action != action->name || b.isComposite) {
                continue;
            }
            BindingSlot* slot = &whole;
            if (b.isPartOfComposite) {
                // The label decides the slot, so parts of the same name from several composites of
                // one action share it: W and the up arrow both land in "Movement up".
                const std::string label = action->name + " " + b.name;
                auto it = std::find_if(parts.begin(), parts.end(),
                                       [&](const BindingSlot& s) { return s.label == label; });
                if (it == parts.end()) {
                    BindingSlot part;
                    part.label = label;
                    part.action = action->name;
                    parts.push_back(std::move(part));
                    // push_back may move the elements, so the iterator is taken again before
                    // `slot` points at the new part.
                    it = parts.end() - 1;
                }
                slot = &*it;
            }
            const auto split = engine::InputPaths::Split(b.path);
            const bool keyboard = split && IsKeyboardLike(split->layout);
            // A path that does not split, or whose layout is not keyboard-like, is listed under
            // gamepad. The grouping follows the built-in path and does not change when the player
            // rebinds.
            std::vector<int>& list = keyboard ? slot->keyboard : slot->gamepad;
            if (list.empty()) {
                (keyboard ? slot->keyboardButton : slot->gamepadButton) = IsButtonControl(b.path);
            }
            list.push_back(static_cast<int>(i));
        }
        // Added even when both lists are empty, as for an action bound only through composites;
        // its parts follow directly after it.
        slots_.push_back(std::move(whole));
        for (BindingSlot& part : parts) {
            slots_.push_back(std::move(part));
        }
    }
}

const std::vector<BindingSlot>& RebindState::Slots() {
    CaptureBuiltIn();
    return slots_;
}

// Replaces the overrides held so far. With an empty path or no asset the list stays empty, and
// Apply brings the built-in keys back.
void RebindState::Load(const std::filesystem::path& file) {
    CaptureBuiltIn();
    file_ = file;
    overrides_.clear();
    saveBlocked_ = false;
    const auto& asset = IA_Player::PlayerAsset(engine_);
    if (!file.empty() && asset) {
        InputOverridesLoad load = LoadInputOverridesFile(file, *asset);
        switch (load.outcome) {
        case InputOverridesLoad::Outcome::Missing:
            break;
        case InputOverridesLoad::Outcome::Read:
            engine::EngineLog::Info("Input overrides from {}: {} binding(s)", file.string(),
                                    load.overrides.size());
            break;
        case InputOverridesLoad::Outcome::KeptAside:
            engine::EngineLog::Error(
                "Input overrides: {}; the file is kept as {} and the built-in keys are used", load.error,
                load.keptAs.string());
            break;
        case InputOverridesLoad::Outcome::Unusable:
            engine::EngineLog::Error(
                "Input overrides: {}; it could not be moved aside, the built-in keys are "
                "used and will not be saved over it",
                load.error);
            // Makes Flush skip writing until the next Load, so the player's unreadable file is not
            // lost under a new one.
            saveBlocked_ = true;
            break;
        }
        for (const std::string& warning : load.warnings) {
            engine::EngineLog::Warning("Input overrides: {}", warning);
        }
        overrides_ = std::move(load.overrides);
    }
    // Nothing needs saving right after a load, so a file with skipped entries stays as it is until
    // the player changes a key.
    dirty_ = false;
    Apply();
}

void RebindState::Apply() {
    engine::InputActionMap* map = Map();
    CaptureBuiltIn();
    if (!map) {
        return;
    }
    // Restoring everything first is what makes a removed override disappear: the list says only
    // what differs, not what was undone.
    for (size_t i = 0; i < map->bindings.size() && i < builtInPaths_.size(); ++i) {
        map->bindings[i].path = builtInPaths_[i];
    }
    for (const BindingOverride& o : overrides_) {
        for (engine::InputBinding& b : map->bindings) {
            // Matched by id, not position, so overrides still fit when the document's bindings
            // change order; an id the map lacks has no effect.
            if (b.id == o.id) {
                b.path = o.path;
            }
        }
    }
    // The map resolves its controls again on its next update (same mask, new paths).
    if (engine::InputActionAsset* asset = map->GetAsset()) {
        asset->SetBindingMask(asset->GetBindingMask());
    }
    // Lets readers of Version() notice that paths may have changed. It also rises when the same
    // paths are applied again, but not when there is no map.
    ++version_;
}

// Reads the live map, so overrides are included. An index out of range gives "", the same answer
// as a cleared binding.
std::string RebindState::EffectivePath(int bindingIndex) const {
    const engine::InputActionMap* map = Map();
    return map && bindingIndex >= 0 && static_cast<size_t>(bindingIndex) < map->bindings.size()
               ? map->bindings[static_cast<size_t>(bindingIndex)].path
               : std::string{};
}

void RebindState::SetPath(int bindingIndex, std::string path) {
    engine::InputActionMap* map = Map();
    CaptureBuiltIn();
    if (!map || bindingIndex < 0 || static_cast<size_t>(bindingIndex) >= map->bindings.size()) {
        return;
    }
    const engine::InputBinding& binding = map->bindings[static_cast<size_t>(bindingIndex)];
    std::erase_if(overrides_, [&](const BindingOverride& o) { return o.id == binding.id; });
    // Choosing the built-in path again stores nothing. If Jump is built in as "<Keyboard>/space",
    // setting "<Keyboard>/k" keeps one override and setting space again leaves none. The erase
    // above keeps it to one override per id.
    if (path != builtInPaths_[static_cast<size_t>(bindingIndex)]) {
        overrides_.push_back({binding.id, binding.action, std::move(path)});
    }
    dirty_ = true;
    Apply();
}

// The file is not deleted; the next flush writes it with an empty list.
void RebindState::ResetAll() {
    overrides_.clear();
    dirty_ = true;
    Apply();
}

std::vector<std::pair<int, int>> RebindState::Conflicts() {
    CaptureBuiltIn();
    std::vector<std::pair<int, int>> out;
    // Which slot each binding belongs to.
    std::vector<int> slotOf(builtInPaths_.size(), -1);
    for (size_t s = 0; s < slots_.size(); ++s) {
        for (const std::vector<int>* list : {&slots_[s].keyboard, &slots_[s].gamepad}) {
            for (int index : *list) {
                slotOf[static_cast<size_t>(index)] = static_cast<int>(s);
            }
        }
    }
    // Starting b after a gives each pair once. Say 4 and 9 share "h" built in and the player moves
    // 12 there, all in different slots: (4,12) and (9,12) are reported, (4,9) is not.
    for (size_t a = 0; a < slotOf.size(); ++a) {
        const std::string pathA = EffectivePath(static_cast<int>(a));
        if (slotOf[a] < 0 || pathA.empty()) {
            continue;
        }
        for (size_t b = a + 1; b < slotOf.size(); ++b) {
            if (slotOf[b] < 0 || slotOf[b] == slotOf[a] || EffectivePath(static_cast<int>(b)) != pathA) {
                continue;
            }
            // The built-in map shares some controls on purpose ("h" holsters and lowers).
            if (builtInPaths_[a] == pathA && builtInPaths_[b] == pathA) {
                continue;
            }
            out.emplace_back(static_cast<int>(a), static_cast<int>(b));
        }
    }
    return out;
}

// False means only that a write failed; having nothing to write, or not being allowed to, counts
// as success.
bool RebindState::Flush() {
    if (!dirty_) {
        return true;
    }
    // Cleared before the write, so a failing disk is not tried and logged again every frame; the
    // next change makes the next attempt.
    dirty_ = false;
    if (file_.empty() || saveBlocked_) {
        return true;
    }
    if (const std::string error = WriteFileAtomically(file_, InputOverridesToJson(overrides_));
        !error.empty()) {
        engine::EngineLog::Error("Input overrides: {}; the keys hold for this run only", error);
        return false;
    }
    return true;
}

// Saving here turns several changes within one frame into a single write.
void RebindState::OnEndOfFrame() {
    Flush();
}

// Shows paths in effect, leaving out cleared ones. Parts are joined in slot order, so with both
// letter and arrow keys bound the text begins "W/Up Arrow/S".
std::vector<std::string> EffectiveBindingTexts(engine::Engine& engine, std::string_view action) {
    RebindState& state = RebindState::Get(engine);
    std::vector<std::string> keyboard, gamepad;
    std::string composite;
    for (const BindingSlot& slot : state.Slots()) {
        if (slot.action != action) {
            continue;
        }
        // An action's own slot has its name as label; only composite parts have a longer one.
        const bool part = slot.label != slot.action;
        for (int index : slot.keyboard) {
            const std::string shown = BindingDisplayName(state.EffectivePath(index));
            if (shown.empty()) {
                continue;
            }
            if (part) {
                composite += (composite.empty() ? "" : "/") + shown;
            } else {
                keyboard.push_back(shown);
            }
        }
        // Gamepad parts are not joined: each one becomes its own text.
        for (int index : slot.gamepad) {
            if (std::string shown = BindingDisplayName(state.EffectivePath(index)); !shown.empty()) {
                gamepad.push_back(std::move(shown));
            }
        }
    }
    if (!composite.empty()) {
        // The joined composite goes ahead of the action's single keys, and the gamepad texts come
        // last.
        keyboard.insert(keyboard.begin(), composite);
    }
    keyboard.insert(keyboard.end(), gamepad.begin(), gamepad.end());
    return keyboard;
}
