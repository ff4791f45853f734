#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/InputActionMap.h"

namespace engine {

class InputSystem;

struct InputDeviceRequirement {
    std::string devicePath;
    bool isOptional = false;
    bool isOR = false;
};

struct InputControlScheme {
    std::string name;
    std::string bindingGroup;
    std::vector<InputDeviceRequirement> devices;
};

// An action map document: maps of actions and bindings, and control schemes. Loaded from JSON
// (keys in document order are kept when written back) and attached to an input system, which
// updates its enabled actions every frame.
class InputActionAsset {
public:
    struct LoadResult {
        std::unique_ptr<InputActionAsset> asset; // none when the document can't be used
        std::string error;                       // "SOURCE:LINE:COLUMN: ..." or "SOURCE: ..."
        std::vector<std::string> warnings;       // usable, but some bindings are ignored in part
    };

    InputActionAsset() = default;
    ~InputActionAsset();
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    // `source` names the text in messages (a file path, or "built-in").
    static LoadResult FromJson(std::string_view text, std::string source);
    nlohmann::ordered_json ToJsonValue() const;
    std::string ToJson() const { return ToJsonValue().dump(4); }

    std::string name;
    std::vector<std::unique_ptr<InputActionMap>> maps;
    std::vector<InputControlScheme> controlSchemes;

    const std::string& GetSource() const { return source_; }
    InputActionMap* FindActionMap(std::string_view nameOrId) const;
    // "Map/Action", an action name (first map that has it) or an action id. With
    // `throwIfNotFound` a miss throws std::out_of_range instead of returning none.
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
    bool Contains(const InputAction* action) const;
    std::vector<InputAction*> AllActions() const;
    int FindControlSchemeIndex(std::string_view schemeName) const;
    // Index of the first binding of `action` (in its map) that `bindingMask` lets through; -1.
    int FindBinding(const std::string& bindingMask, const InputAction& action) const;

    // A group name that every binding must belong to; none: every binding counts.
    const std::optional<std::string>& GetBindingMask() const { return bindingMask_; }
    void SetBindingMask(std::optional<std::string> mask);
    // Device names whose controls may drive bindings; none: every device.
    const std::optional<std::vector<std::string>>& GetDevices() const { return devices_; }
    void SetDevices(std::optional<std::vector<std::string>> devices);

    void Enable();
    void Disable();

    // The system that updates this asset's actions; attaching is needed before Enable reports
    // anything. Detached automatically when either side goes.
    void AttachTo(InputSystem& system);
    InputSystem* GetSystem() const { return system_; }

private:
    friend class InputActionMap;
    friend class InputSystem;

    std::string source_;
    std::optional<std::string> bindingMask_;
    std::optional<std::vector<std::string>> devices_;
    unsigned maskVersion_ = 1;
    InputSystem* system_ = nullptr;
};

} // namespace engine
