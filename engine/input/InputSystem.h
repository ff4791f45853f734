#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/MathTypes.h"
#include "engine/input/InputActionContext.h"
#include "engine/input/InputDevice.h"
#include "engine/input/Touch.h"

union SDL_Event;

namespace engine {

class Engine;
class InputAction;
class InputActionAsset;
struct ScriptEvent;
class TouchControl;

// The input platform: devices fed by the window's events and by scripted input, the touch
// list, named virtual axes, on-screen controls, and the action maps it updates.
//
// Each frame, in OnInput: the touch list is rebuilt from the fingers' events; on-screen
// controls turn touches into virtual gamepad controls and axis input; every device makes its
// events since the last frame visible; mouse motion feeds the look axes while the cursor is
// captured; then every enabled action of every attached map is updated and its handlers run.
class InputSystem : public EngineSystem {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The engine's input system, added on first use.
    static InputSystem& Get(Engine& engine);

    void OnInput() override;

    // Devices. A desktop starts with a keyboard and a mouse; gamepads come and go; the
    // touchscreen appears with its first touch. A binding to a device that is not here never
    // fires.
    const std::vector<InputDevice*>& GetDevices() const { return deviceView_; }
    InputDevice* FindDevice(std::string_view name) const;
    InputDevice* FindDeviceByLayout(std::string_view layout) const; // the first of a layout
    InputDevice& AddDevice(std::unique_ptr<InputDevice> device);
    void RemoveDevice(InputDevice& device);
    InputDevice* GetKeyboard() const { return FindDeviceByLayout("Keyboard"); }
    InputDevice* GetMouse() const { return FindDeviceByLayout("Mouse"); }
    // The gamepad that on-screen sticks and buttons drive; created on first use.
    InputDevice& GetOnScreenGamepad();
    // The keyboard that on-screen buttons bound to a key drive (apart from the real one, so a
    // finger and a held key never release each other); created on first use.
    InputDevice& GetOnScreenKeyboard();

    // Raw events (the window module publishes every event; tests may call it directly).
    void HandleEvent(const SDL_Event& event);
    // Scripted input lines of the devices "key", "mouse", "gamepad", "touch" and "axis".
    void ApplyScript(const ScriptEvent& event);
    static std::string CheckScript(const ScriptEvent& event);

    // Touches of this frame, in the order the fingers landed.
    std::span<const Touch> GetTouches() const { return touches_; }
    int GetTouchCount() const { return static_cast<int>(touches_.size()); }
    // Finger events in pixels, origin bottom-left (the script and the window both end here).
    void TouchDown(int64_t fingerKey, Vec2 position, int fingerId = -1);
    void TouchMove(int64_t fingerKey, Vec2 position);
    void TouchUp(int64_t fingerKey, Vec2 position, bool canceled = false);

    // While on, the mouse's left button is a finger (pressed, dragged, lifted) instead of a mouse
    // button: on a desktop the on-screen controls are driven with the mouse. Its motion and
    // other buttons stay the mouse's. Turning it off lifts a finger that is down.
    void SetMouseAsFinger(bool on);
    bool IsMouseAsFinger() const { return mouseAsFinger_; }
    // The finger id the mouse holds while its button is down, else -1.
    int GetMouseFingerId() const;

    // Whether the on-screen controls are shown from the start, not only once the screen is
    // touched (the command line's --touch).
    bool touchControlsForced = false;

    // Window size in pixels (touch and pointer positions live in it).
    Vec2 GetScreenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 size);

    // Named virtual axes ("Mouse X", "Mouse Y"): a float for the current frame, 0 when nothing
    // drives them. Frame input (mouse motion, the touch look area) lasts one frame; a scripted
    // value holds until the script sets another. Each stays within ±input_limits::kMaxAxis.
    float GetAxis(std::string_view name) const;
    void AddAxisInput(std::string_view name, float amount);
    void SetScriptedAxis(std::string_view name, float value);

    // Whether mouse motion turns the view ("Mouse X"/"Mouse Y"); the window module mirrors
    // it with a captured, hidden cursor. On by default. Motion while another window has the
    // keyboard focus never counts.
    bool IsCursorCaptured() const { return cursorCaptured_; }
    void SetCursorCaptured(bool captured) { cursorCaptured_ = captured; }
    // "Mouse X"/"Mouse Y" per pixel of mouse motion.
    float mouseAxisPerPixel = 0.1f;
    // Look axes per second at full right-stick deflection (about 90 degrees a second of yaw).
    float gamepadAxisPerSecond = 45.0f;
    // Dead zone of physical sticks (share of full travel); scripted and on-screen sticks are
    // exact.
    float stickDeadZoneMin = 0.125f;
    float stickDeadZoneMax = 0.925f;
    // Landings within this time (unscaled seconds) and distance (pixels) of the previous one
    // count as one more tap.
    float multiTapSeconds = 0.3f;
    float multiTapPixels = 60.0f;

    // The action map the player-input components use when a scene names none.
    const std::shared_ptr<InputActionAsset>& GetDefaultActions() const { return defaultActions_; }
    void SetDefaultActions(std::shared_ptr<InputActionAsset> asset);

    // Phase changes reported this frame (for the trace), in order.
    struct PhaseRecord {
        const InputAction* action;
        InputActionPhase phase;
    };
    std::span<const PhaseRecord> GetFramePhases() const { return framePhases_; }

    // On-screen controls register while active.
    void RegisterTouchControl(TouchControl& control);
    void UnregisterTouchControl(TouchControl& control);
    // A touch control (or another owner, such as the canvas) takes a finger for itself; false
    // when someone else has it. A claim lasts until released or the finger leaves the list.
    bool ClaimFinger(int fingerId, const TouchControl& control);
    void ReleaseFinger(int fingerId, const TouchControl& control);
    bool ClaimFinger(int fingerId, const void* owner);
    bool IsFingerClaimed(int fingerId) const;
    // Called every frame with the new touch list before the on-screen controls see it, so that
    // a handler (the canvas's buttons) can claim the fingers that land on it first. Tokens
    // remove them.
    using TouchHandler = std::function<void(std::span<const Touch>)>;
    int AddTouchHandler(TouchHandler handler);
    void RemoveTouchHandler(int token);

    double Now() const;

    // Holds an asset until the next frame starts, so that letting go of it inside one of its
    // own notifications does not delete it under the caller.
    void KeepUntilNextFrame(std::shared_ptr<InputActionAsset> asset);

private:
    friend class InputActionAsset;
    friend class InputAction;

    struct Finger {
        int64_t key = 0;
        int id = 0;
        Vec2 position{0.0f};
        Vec2 framePosition{0.0f};
        bool beganPending = true;
        bool endPending = false;
        bool canceled = false;
        bool finished = false; // listed as ended: gone next frame
        int tapCount = 1;
    };
    struct Axis {
        std::string name;
        float scripted = 0.0f;
        float frame = 0.0f;
    };
    struct GamepadLink {
        int instanceId;
        void* controller; // SDL_GameController*
        InputDevice* device;
        Vec2 leftRaw{0.0f};
        Vec2 rightRaw{0.0f};
    };

    void Attach(InputActionAsset& asset);
    void Detach(InputActionAsset& asset);
    void RecordPhase(const InputAction& action, InputActionPhase phase);
    void BuildTouchList();
    void UpdateTouchscreenControls();
    Axis& FindOrAddAxis(std::string_view name);
    InputDevice& ScriptGamepad();
    InputDevice& Touchscreen();
    GamepadLink* FindGamepad(int instanceId);
    Vec2 ApplyStickDeadZone(Vec2 raw) const;
    void UpdateDpadVector(InputDevice& gamepad);
    void ReleaseHeldControls(InputDevice& device);

    Engine& engine_;
    int windowToken_ = 0;
    std::vector<std::unique_ptr<InputDevice>> devices_;
    std::vector<InputDevice*> deviceView_;
    unsigned deviceVersion_ = 1;
    std::vector<InputActionAsset*> assets_;
    std::shared_ptr<InputActionAsset> defaultActions_;
    std::vector<std::shared_ptr<InputActionAsset>> retired_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    int64_t nextScriptKey_ = 0;
    double lastTapTime_ = -1.0e9;
    Vec2 lastTapPosition_{0.0f};
    int lastTapCount_ = 0;
    std::vector<Axis> axes_;
    std::vector<GamepadLink> gamepads_;
    std::vector<TouchControl*> touchControls_;
    std::vector<std::pair<int, const void*>> fingerClaims_;
    // Shared, so that a call holds its handler without copying it while the list may change.
    std::vector<std::pair<int, std::shared_ptr<const TouchHandler>>> touchHandlers_;
    int nextTouchHandler_ = 1;
    bool mouseAsFinger_ = false;
    bool mouseFingerDown_ = false;
    std::vector<PhaseRecord> framePhases_;
    Vec2 screenSize_{1280.0f, 720.0f};
    bool cursorCaptured_ = true;
    // Until the window says otherwise (a headless run has none).
    bool windowFocused_ = true;
    int keysDown_ = 0;
};

} // namespace engine
