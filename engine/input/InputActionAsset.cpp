/*
 * Reads an action map document from JSON into an asset, writes it back, and answers lookups of
 * maps, actions, schemes and bindings. FromJson parses the text, then walks it with small typed
 * getters that throw ShapeError on a wrong shape. Each finished map goes through CheckBindings,
 * which only collects warnings. The asset is handed out once the whole document has been read, so
 * a caller gets a complete asset or an error. At run time the asset also holds a binding mask, a
 * device list and a link to one input system; the two setters share a change counter.
 */
#include "engine/input/InputActionAsset.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/PlayerFile.h"
#include "engine/core/TextParse.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputInteraction.h"
#include "engine/input/InputPaths.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// A fault in the document's shape; `where` is the element path ("maps[0].actions[3].name").
struct ShapeError {
    std::string where;
    std::string what;
};

// An absent key and an explicit null count the same: an empty string, or a fault when `required`.
// Required means present, not filled, so `"name": ""` passes. A missing key is reported at the
// object's path, a wrong type at that path plus the key.
std::string GetString(const Json& object, const char* key, const std::string& where, bool required = false) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (required) {
            throw ShapeError{where, fmt::format("missing \"{}\"", key)};
        }
        return {};
    }
    if (!it->is_string()) {
        throw ShapeError{where + "." + key, "expected a string"};
    }
    return it->get<std::string>();
}

// Absent or null reads as false. Nothing is converted, so 1 or "true" is a fault rather than true.
bool GetBool(const Json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return false;
    }
    if (!it->is_boolean()) {
        throw ShapeError{where + "." + key, "expected true or false"};
    }
    return it->get<bool>();
}

// The result points into `object` and is valid only while that document lives unchanged. Null
// means an optional key was absent or null; an empty array still gives a pointer, to zero
// elements.
const Json* GetArray(const Json& object, const char* key, const std::string& where, bool required) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (required) {
            throw ShapeError{where, fmt::format("missing \"{}\"", key)};
        }
        return nullptr;
    }
    if (!it->is_array()) {
        throw ShapeError{where + "." + key, "expected an array"};
    }
    return &*it;
}

// Goes before the getters on the same value: find() on a non-object just reports the key as
// absent, so without this check a binding written as 5 would load as a binding with every field at
// its default.
void ExpectObject(const Json& value, const std::string& where) {
    if (!value.is_object()) {
        throw ShapeError{where, "expected an object"};
    }
}

// Faults that leave the document usable: the binding keeps working without the bad part.
void CheckBindings(const InputActionMap& map, size_t mapIndex, const std::string& source,
                   std::vector<std::string>& warnings) {
    // One sample of each device kind, built on the first call and reused for every later map.
    // Paths are checked against these samples and not against connected devices, so the warnings
    // are the same whatever is plugged in.
    static const std::unique_ptr<InputDevice> kLayouts[] = {
        InputDevice::MakeKeyboard(), InputDevice::MakeMouse(), InputDevice::MakeGamepad("Gamepad"),
        InputDevice::MakeTouchscreen()};
    const auto warn = [&](const std::string& where, const std::string& what) {
        warnings.push_back(fmt::format("{}: {}: {}", source, where, what));
    };
    for (size_t a = 0; a < map.actions.size(); ++a) {
        std::string error;
        // Parsed only for its error text; the resulting interaction is dropped.
        InputInteraction::Parse(map.actions[a]->interactions, &error);
        if (!error.empty()) {
            warn(fmt::format("maps[{}].actions[{}] (\"{}\")", mapIndex, a, map.actions[a]->name), error);
        }
    }
    // State carried from one binding to the next, since parts belong to the composite listed
    // before them. It is -1 when there is no composite or its kind is unknown, 0 for the kind with
    // up/down/left/right parts, and above 0 for negative/positive.
    int compositeKind = -1;
    for (size_t b = 0; b < map.bindings.size(); ++b) {
        const InputBinding& binding = map.bindings[b];
        const std::string where = fmt::format("maps[{}].bindings[{}] (\"{}\")", mapIndex, b, binding.path);
        if (!map.FindAction(binding.action)) {
            warn(where, fmt::format("no action \"{}\" in map \"{}\"; the binding is ignored", binding.action,
                                    map.name));
        }
        std::string error;
        InputInteraction::Parse(binding.interactions, &error);
        if (!error.empty()) {
            warn(where, error);
        }
        std::vector<std::string> processorErrors;
        InputPaths::ParseProcessors(binding.processors, &processorErrors);
        for (const std::string& problem : processorErrors) {
            warn(where, problem);
        }
        if (binding.isComposite) {
            compositeKind = InputPaths::CompositeKind(binding.path);
            if (compositeKind < 0) {
                warn(where, "unknown composite (Dpad, 2DVector, 1DAxis); it and its parts are ignored");
            }
            // A composite's path holds its kind and not a control path, so the path checks below
            // would wrongly reject it.
            continue;
        }
        if (binding.isPartOfComposite) {
            if (compositeKind < 0) {
                // Warns once per run of stray parts. With bindings plain, part, part, index 1
                // warns and index 2 stays quiet because its predecessor is a part. Parts after an
                // unknown composite stay quiet too, as the composite's own warning covers them.
                // Testing `b == 0` first keeps `b - 1` from wrapping around.
                if (b == 0 || (!map.bindings[b - 1].isComposite && !map.bindings[b - 1].isPartOfComposite)) {
                    warn(where, "a composite part without its composite is ignored");
                }
            } else if (InputPaths::CompositePart(compositeKind == 0, binding.name) < 0) {
                warn(where, fmt::format("\"{}\" is not a part of this composite ({})", binding.name,
                                        compositeKind == 0 ? "up, down, left, right" : "negative, positive"));
            }
        } else {
            // A plain binding ends the composite, so a part listed after it counts as stray.
            compositeKind = -1;
        }
        // Parts of a composite reach this point as well, so their paths get the same checks as
        // those of plain bindings.
        const auto path = InputPaths::Split(binding.path);
        if (!path) {
            warn(where, "not a control path (<Device>/control)");
            continue;
        }
        if (!InputPaths::IsKnownLayout(path->layout)) {
            warn(where, fmt::format("unknown device \"{}\"; the binding never fires", path->layout));
            continue;
        }
        bool found = false;
        for (const auto& layout : kLayouts) {
            // One matching sample that has the control is enough. FindControl is asked only on
            // samples that match the layout, so a control of the same name on another kind of
            // device doesn't count.
            found |= layout->MatchesLayout(path->layout) && layout->FindControl(path->control);
        }
        if (!found) {
            warn(where, fmt::format("no control \"{}\" on a {}; the binding never fires", path->control,
                                    path->layout));
        }
    }
}

} // namespace

// The body runs before the members are destroyed, so the maps and actions still exist while the
// system detaches the asset.
InputActionAsset::~InputActionAsset() {
    if (system_) {
        system_->Detach(*this);
    }
}

// On failure `asset` stays null and `error` tells why; on success `warnings` may still have
// entries. Faults in the document's shape are caught here and don't reach the caller as
// exceptions.
InputActionAsset::LoadResult InputActionAsset::FromJson(std::string_view text, std::string source) {
    LoadResult result;
    std::optional<Json> parsed = ParsePlayerOrderedJson(text, source, result.error);
    if (!parsed) {
        return result;
    }
    const Json document = std::move(*parsed);
    // Owned locally until the end: a throw below destroys the half-built asset, which has no
    // system to detach from yet.
    auto asset = std::make_unique<InputActionAsset>();
    asset->source_ = source;
    try {
        ExpectObject(document, "the document");
        asset->name = GetString(document, "name", "the document");
        // The key must be there, but an empty array is accepted and gives an asset without maps.
        const Json* maps = GetArray(document, "maps", "the document", true);
        for (size_t m = 0; m < maps->size(); ++m) {
            const std::string mapWhere = fmt::format("maps[{}]", m);
            const Json& mapJson = (*maps)[m];
            ExpectObject(mapJson, mapWhere);
            auto map = std::make_unique<InputActionMap>();
            // A raw back pointer that stays good because the asset lives on the heap and only its
            // unique_ptr is moved later. The same holds for `action->map_` below. Contains relies
            // on both links.
            map->asset_ = asset.get();
            map->name = GetString(mapJson, "name", mapWhere, true);
            map->id = GetString(mapJson, "id", mapWhere);
            if (const Json* actions = GetArray(mapJson, "actions", mapWhere, false)) {
                for (size_t a = 0; a < actions->size(); ++a) {
                    const std::string where = fmt::format("{}.actions[{}]", mapWhere, a);
                    const Json& actionJson = (*actions)[a];
                    ExpectObject(actionJson, where);
                    auto action = std::make_unique<InputAction>();
                    action->map_ = map.get();
                    action->name = GetString(actionJson, "name", where, true);
                    action->type = GetString(actionJson, "type", where);
                    // An absent, null or empty type becomes "Button" here, so writing the asset
                    // back spells the default out.
                    if (action->type.empty()) {
                        action->type = "Button";
                    }
                    // The comparison is exact: "button" in lower case rejects the whole document,
                    // not just this action.
                    if (action->type != "Value" && action->type != "Button" &&
                        action->type != "PassThrough") {
                        throw ShapeError{
                            where + ".type",
                            fmt::format("\"{}\" is not Value, Button or PassThrough", action->type)};
                    }
                    action->id = GetString(actionJson, "id", where);
                    action->expectedControlType = GetString(actionJson, "expectedControlType", where);
                    action->processors = GetString(actionJson, "processors", where);
                    action->interactions = GetString(actionJson, "interactions", where);
                    action->initialStateCheck = GetBool(actionJson, "initialStateCheck", where);
                    map->actions.push_back(std::move(action));
                }
            }
            if (const Json* bindings = GetArray(mapJson, "bindings", mapWhere, false)) {
                for (size_t b = 0; b < bindings->size(); ++b) {
                    const std::string where = fmt::format("{}.bindings[{}]", mapWhere, b);
                    const Json& bindingJson = (*bindings)[b];
                    ExpectObject(bindingJson, where);
                    InputBinding binding;
                    binding.name = GetString(bindingJson, "name", where);
                    binding.id = GetString(bindingJson, "id", where);
                    binding.path = GetString(bindingJson, "path", where);
                    binding.interactions = GetString(bindingJson, "interactions", where);
                    binding.processors = GetString(bindingJson, "processors", where);
                    binding.groups = GetString(bindingJson, "groups", where);
                    binding.action = GetString(bindingJson, "action", where);
                    binding.isComposite = GetBool(bindingJson, "isComposite", where);
                    binding.isPartOfComposite = GetBool(bindingJson, "isPartOfComposite", where);
                    map->bindings.push_back(std::move(binding));
                }
            }
            // Runs after both arrays are read, because it looks up the action that each binding
            // names, and before the move below, which leaves `map` null.
            CheckBindings(*map, m, source, result.warnings);
            asset->maps.push_back(std::move(map));
        }
        if (const Json* schemes = GetArray(document, "controlSchemes", "the document", false)) {
            for (size_t s = 0; s < schemes->size(); ++s) {
                const std::string where = fmt::format("controlSchemes[{}]", s);
                const Json& schemeJson = (*schemes)[s];
                ExpectObject(schemeJson, where);
                InputControlScheme scheme;
                scheme.name = GetString(schemeJson, "name", where, true);
                scheme.bindingGroup = GetString(schemeJson, "bindingGroup", where);
                if (const Json* devices = GetArray(schemeJson, "devices", where, false)) {
                    for (size_t d = 0; d < devices->size(); ++d) {
                        const std::string deviceWhere = fmt::format("{}.devices[{}]", where, d);
                        ExpectObject((*devices)[d], deviceWhere);
                        // The values fill InputDeviceRequirement in member order. Swapping the two
                        // flags there or here would still compile and exchange their meaning.
                        scheme.devices.push_back(
                            InputDeviceRequirement{GetString((*devices)[d], "devicePath", deviceWhere),
                                                   GetBool((*devices)[d], "isOptional", deviceWhere),
                                                   GetBool((*devices)[d], "isOR", deviceWhere)});
                    }
                }
                asset->controlSchemes.push_back(std::move(scheme));
            }
        }
    } catch (const ShapeError& error) {
        result.error = fmt::format("{}: {}: {}", source, error.where, error.what);
        // Maps read before the fault may have added warnings; they are dropped because no asset
        // comes out for them to describe.
        result.warnings.clear();
        return result;
    } catch (const nlohmann::json::exception& error) {
        // Not expected once the shape is checked; a player's file still never stops the start.
        result.error = fmt::format("{}: {}", source, error.what());
        result.warnings.clear();
        return result;
    }
    result.asset = std::move(asset);
    return result;
}

// Writes every field, including empty strings and false, so keys left out of the loaded text
// appear in the output and read back to the same values. Keys come out in the order assigned here,
// since ordered_json keeps insertion order. The source, binding mask and device list are run-time
// state and are not written.
nlohmann::ordered_json InputActionAsset::ToJsonValue() const {
    Json document = Json::object();
    document["name"] = name;
    // Set to an array even when there are no maps: FromJson insists on this key, and a null would
    // count as missing.
    document["maps"] = Json::array();
    for (const auto& map : maps) {
        Json mapJson = Json::object();
        mapJson["name"] = map->name;
        mapJson["id"] = map->id;
        mapJson["actions"] = Json::array();
        for (const auto& action : map->actions) {
            Json a = Json::object();
            a["name"] = action->name;
            a["type"] = action->type;
            a["id"] = action->id;
            a["expectedControlType"] = action->expectedControlType;
            a["processors"] = action->processors;
            a["interactions"] = action->interactions;
            a["initialStateCheck"] = action->initialStateCheck;
            mapJson["actions"].push_back(std::move(a));
        }
        mapJson["bindings"] = Json::array();
        for (const InputBinding& binding : map->bindings) {
            Json b = Json::object();
            b["name"] = binding.name;
            b["id"] = binding.id;
            b["path"] = binding.path;
            b["interactions"] = binding.interactions;
            b["processors"] = binding.processors;
            b["groups"] = binding.groups;
            b["action"] = binding.action;
            b["isComposite"] = binding.isComposite;
            b["isPartOfComposite"] = binding.isPartOfComposite;
            mapJson["bindings"].push_back(std::move(b));
        }
        document["maps"].push_back(std::move(mapJson));
    }
    document["controlSchemes"] = Json::array();
    for (const InputControlScheme& scheme : controlSchemes) {
        Json s = Json::object();
        s["name"] = scheme.name;
        s["bindingGroup"] = scheme.bindingGroup;
        s["devices"] = Json::array();
        for (const InputDeviceRequirement& device : scheme.devices) {
            Json d = Json::object();
            d["devicePath"] = device.devicePath;
            d["isOptional"] = device.isOptional;
            d["isOR"] = device.isOR;
            s["devices"].push_back(std::move(d));
        }
        document["controlSchemes"].push_back(std::move(s));
    }
    return document;
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId) const {
    for (const auto& map : maps) {
        // Ids are optional, so an empty one must not match: otherwise an empty search string would
        // return the first map without an id. When several maps match, the first in document order
        // wins.
        if (map->name == nameOrId || (!map->id.empty() && map->id == nameOrId)) {
            return map.get();
        }
    }
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    InputAction* found = nullptr;
    // Splits at the first slash only: "Player/Move/Fast" looks for "Move/Fast" in the map
    // "Player".
    if (const size_t slash = nameOrId.find('/'); slash != std::string_view::npos) {
        if (InputActionMap* map = FindActionMap(nameOrId.substr(0, slash))) {
            found = map->FindAction(nameOrId.substr(slash + 1));
        }
    }
    // Runs when there was no slash or the split found nothing. The whole string is then tried in
    // each map, so an action whose own name contains a slash can still be found.
    for (size_t i = 0; !found && i < maps.size(); ++i) {
        found = maps[i]->FindAction(nameOrId);
    }
    if (!found && throwIfNotFound) {
        throw std::out_of_range(fmt::format("Cannot find action '{}' in '{}'", nameOrId, name));
    }
    return found;
}

// Follows the action's back pointers instead of searching the maps, so the cost doesn't grow with
// the asset. The pointer must be null, which gives false, or refer to a living action.
bool InputActionAsset::Contains(const InputAction* action) const {
    return action && action->map_ && action->map_->asset_ == this;
}

// The pointers are borrowed from the maps, which keep ownership, and are listed map by map in
// document order.
std::vector<InputAction*> InputActionAsset::AllActions() const {
    std::vector<InputAction*> all;
    for (const auto& map : maps) {
        for (const auto& action : map->actions) {
            all.push_back(action.get());
        }
    }
    return all;
}

// Compares the scheme's name, not its binding group. The first of several equal names wins, and a
// miss gives -1.
int InputActionAsset::FindControlSchemeIndex(std::string_view schemeName) const {
    for (size_t i = 0; i < controlSchemes.size(); ++i) {
        if (controlSchemes[i].name == schemeName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int InputActionAsset::FindBinding(const std::string& bindingMask, const InputAction& action) const {
    // An action of another asset gives -1 like a miss. Passing this test also proves that `map_`
    // is not null for the access below.
    if (!Contains(&action)) {
        return -1;
    }
    for (int index : action.GetBindingIndices()) {
        if (action.map_->bindings[index].MatchesGroup(bindingMask)) {
            return index;
        }
    }
    return -1;
}

// The counter grows on every call, even when the new mask equals the old one, so comparing it with
// a remembered value shows that the mask may have changed.
void InputActionAsset::SetBindingMask(std::optional<std::string> mask) {
    bindingMask_ = std::move(mask);
    ++maskVersion_;
}

void InputActionAsset::SetDevices(std::optional<std::vector<std::string>> devices) {
    devices_ = std::move(devices);
    // Shares the counter with SetBindingMask: a change in it doesn't tell which of the two
    // settings was touched.
    ++maskVersion_;
}

void InputActionAsset::Enable() {
    for (const auto& map : maps) {
        map->Enable();
    }
}

void InputActionAsset::Disable() {
    for (const auto& map : maps) {
        map->Disable();
    }
}

void InputActionAsset::AttachTo(InputSystem& system) {
    // Attaching again to the same system does nothing, so the asset is not handed to that system
    // twice.
    if (system_ == &system) {
        return;
    }
    if (system_) {
        system_->Detach(*this);
    }
    // Set after the old system has detached, so nothing Detach does to this pointer can undo the
    // new link, and before Attach, so the new system already finds itself in GetSystem().
    system_ = &system;
    system.Attach(*this);
}

} // namespace engine
