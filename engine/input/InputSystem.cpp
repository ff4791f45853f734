/*
 * Turns window events and scripted input lines into pending device values, fingers and named axes,
 * and once a frame hands the settled result to the action maps. HandleEvent and ApplyScript write
 * only pending state between frames, sharing the same devices, finger list and held-key count.
 * OnInput then works in a fixed order: it lists touches, shows them to handlers and on-screen
 * controls, commits the devices, adds the look axes and updates the maps last. Adding or removing
 * a device raises a version number, which goes to the maps with the device list so that they can
 * resolve their bindings again.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/ScriptRouter.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputLimits.h"
#include "engine/input/KeyNames.h"
#include "engine/input/TouchControl.h"

namespace engine {
namespace {

// Scripted fingers get keys of their own, apart from the window's finger ids.
constexpr int64_t kScriptFingerBase = int64_t{1} << 56;
// Upper limit for the id in a touch line. Whole numbers this small survive the trip through float
// exactly, so the id read back from ParseScriptNumber is the one written.
constexpr int kMaxScriptFingerId = 1000;
// The mouse's finger: window fingers' keys are never negative, the script's start at the base.
constexpr int64_t kMouseFingerKey = -1;

// The script checker has made sure it is a finite number; the control it goes to bounds it.
float ParseScriptNumber(const std::string& text) {
    // from_chars leaves this untouched when the text is empty, malformed or out of range, so such
    // text reads as 0.
    double value = 0.0;
    // from_chars does not accept a leading plus, so "+2.5" is parsed from its second character.
    const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    std::from_chars(begin, text.data() + text.size(), value);
    // A double such as 1e300 has no float counterpart, so the value is bounded before it is
    // narrowed.
    return input_limits::ToBoundedFloat(value, FLT_MAX);
}

// Translates a script's button word to the control name that HandleEvent also uses, so both
// sources drive the same control. Any other word gives null, and ApplyScript then presses nothing.
const char* MouseButtonControl(std::string_view scriptName) {
    if (scriptName == "left") {
        return "leftButton";
    }
    if (scriptName == "right") {
        return "rightButton";
    }
    if (scriptName == "middle") {
        return "middleButton";
    }
    if (scriptName == "forward") {
        return "forwardButton";
    }
    if (scriptName == "back") {
        return "backButton";
    }
    return nullptr;
}

// Face buttons are named by place, not by letter: SDL's A is the bottom one. Buttons without an
// entry, the guide button for one, give null and HandleEvent drops them. The four dpad directions
// are plain buttons here; UpdateDpadVector builds the vector from them.
const char* ControllerButtonControl(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return "buttonSouth";
    case SDL_CONTROLLER_BUTTON_B:
        return "buttonEast";
    case SDL_CONTROLLER_BUTTON_X:
        return "buttonWest";
    case SDL_CONTROLLER_BUTTON_Y:
        return "buttonNorth";
    case SDL_CONTROLLER_BUTTON_BACK:
        return "select";
    case SDL_CONTROLLER_BUTTON_START:
        return "start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return "leftStickPress";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return "rightStickPress";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return "leftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return "rightShoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return "dpad/up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return "dpad/down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return "dpad/left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return "dpad/right";
    default:
        return nullptr;
    }
}

// Buttons of the gamepad layout that a script may press (sticks and the dpad vector are not
// buttons; triggers are, at full travel).
bool IsGamepadButton(std::string_view name) {
    // Built on the first call and kept only as a table of names and types. It never joins a
    // system's device list, which lets the static CheckScript judge a line before any gamepad
    // exists.
    static const std::unique_ptr<InputDevice> kLayout = InputDevice::MakeGamepad("layout");
    const InputControl* control = kLayout->FindControl(name);
    return control && control->type == ControlType::Button;
}

// Inside the unit circle, in the same direction. Huge values are first scaled down by their
// largest axis, so that the length cannot overflow (infinities count as the largest float).
Vec2 ClampToUnit(Vec2 v) {
    v = input_limits::Bounded(v, FLT_MAX);
    // Traced with (3e30, 4e30): squaring would overflow a float, so dividing by 4e30 first gives
    // (0.75, 1). Its length is 1.25, and the result is (0.6, 0.8).
    if (const float largest = std::max(std::fabs(v.x), std::fabs(v.y)); largest > 1.0f) {
        v /= largest;
    }
    const float length = glm::length(v);
    // Vectors already inside the circle come back unchanged, and since zero is among them the
    // division never meets a zero length.
    return length > 1.0f ? v / length : v;
}

} // namespace

// The keyboard and mouse exist from the start, while gamepads and the touchscreen are added when
// first needed. The callbacks registered here capture this object.
InputSystem::InputSystem(Engine& engine) : engine_(engine) {
    AddDevice(InputDevice::MakeKeyboard());
    AddDevice(InputDevice::MakeMouse());
    // The token is kept because the callback must be removed before this object goes away.
    windowToken_ = engine.GetWindowEvents().Add([this](const SDL_Event& event) { HandleEvent(event); });
    for (const char* device : {"key", "mouse", "gamepad", "touch", "axis"}) {
        // One pair of functions serves all five device words; both branch on event.device.
        engine.GetScriptRouter().Register(
            device, [this](const ScriptEvent& event) { ApplyScript(event); }, &InputSystem::CheckScript);
    }
    // Room for a frame's worth, so that the frame does not allocate in play.
    touches_.reserve(16);
    fingers_.reserve(16);
    framePhases_.reserve(64);
}

// Takes the system apart from the outside in: events stop first, then assets and on-screen
// controls lose their links to it, and the controllers are closed last.
InputSystem::~InputSystem() {
    engine_.GetWindowEvents().Remove(windowToken_);
    // Assets may outlive the system (a player-input component still holds one): they forget
    // the controls they resolved against its devices.
    for (InputActionAsset* asset : std::vector<InputActionAsset*>(assets_)) {
        // Detach erases the asset from assets_, which is why the loop walks a copy.
        Detach(*asset);
    }
    for (TouchControl* control : touchControls_) {
        control->system_ = nullptr;
    }
    for (GamepadLink& link : gamepads_) {
        // The handle is null once a controller has been closed, so it is never closed twice.
        if (link.controller) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(link.controller));
        }
    }
}

// Creates the system on first use; later calls for the same engine find that one.
InputSystem& InputSystem::Get(Engine& engine) {
    if (InputSystem* system = engine.GetSystem<InputSystem>()) {
        return *system;
    }
    return engine.AddSystem<InputSystem>(engine);
}

// Unscaled time keeps multi-tap windows and action timing at real speed when game time is slowed
// or stopped.
double InputSystem::Now() const {
    return engine_.GetTime().UnscaledTime();
}

InputDevice* InputSystem::FindDevice(std::string_view name) const {
    for (InputDevice* device : deviceView_) {
        if (device->GetName() == name) {
            return device;
        }
    }
    return nullptr;
}

// The first match wins, and deviceView_ is in order of addition, so an earlier device hides later
// ones of its layout. Null when there is none.
InputDevice* InputSystem::FindDeviceByLayout(std::string_view layout) const {
    for (InputDevice* device : deviceView_) {
        if (device->GetLayout() == layout) {
            return device;
        }
    }
    return nullptr;
}

// devices_ owns the device and deviceView_ lists the same one as a bare pointer, so the two must
// change together. The returned reference survives growth of devices_, because the device itself
// lives on the heap.
InputDevice& InputSystem::AddDevice(std::unique_ptr<InputDevice> device) {
    devices_.push_back(std::move(device));
    deviceView_.push_back(devices_.back().get());
    ++deviceVersion_;
    return *devices_.back();
}

// The order matters: the device leaves the list the maps resolve against, the maps resolve again,
// and only then is it destroyed. Its GamepadLink is erased too, so a link pointer held by the
// caller is no longer valid afterwards.
void InputSystem::RemoveDevice(InputDevice& device) {
    std::erase(deviceView_, &device);
    std::erase_if(gamepads_, [&](const GamepadLink& link) { return link.device == &device; });
    // Bindings are resolved again before any action reads a control of it.
    ++deviceVersion_;
    for (auto& asset : assets_) {
        for (const auto& map : asset->maps) {
            // Done at once instead of at the next Update, because the controls the bindings may
            // point to are freed just below.
            map->ResolveIfNeeded(deviceView_, deviceVersion_);
        }
    }
    std::erase_if(devices_, [&](const auto& owned) { return owned.get() == &device; });
}

// Made on the first request. The name sets it apart from real pads, and ScriptGamepad relies on it
// to skip this one.
InputDevice& InputSystem::GetOnScreenGamepad() {
    if (InputDevice* device = FindDevice("OnScreenGamepad")) {
        return *device;
    }
    return AddDevice(InputDevice::MakeGamepad("OnScreenGamepad"));
}

InputDevice& InputSystem::GetOnScreenKeyboard() {
    if (InputDevice* device = FindDevice("OnScreenKeyboard")) {
        return *device;
    }
    return AddDevice(InputDevice::MakeKeyboard("OnScreenKeyboard"));
}

// Switching the mode off in the middle of a press ends that touch right away.
void InputSystem::SetMouseAsFinger(bool on) {
    if (!on && mouseFingerDown_) {
        // Uses the pending position, since the pointer may have moved after the last commit.
        TouchUp(kMouseFingerKey, GetMouse() ? GetMouse()->FindControl("position")->next : Vec2(0.0f));
        mouseFingerDown_ = false;
    }
    mouseAsFinger_ = on;
}

// Id under which the mouse's touch is listed, or -1 when there is none. A lifted finger still
// counts until BuildTouchList has reported its end.
int InputSystem::GetMouseFingerId() const {
    for (const Finger& finger : fingers_) {
        if (finger.key == kMouseFingerKey && !finger.finished) {
            return finger.id;
        }
    }
    return -1;
}

// Scripts share the first gamepad that is not the on-screen one, so with a controller plugged in
// they drive that device. Otherwise one is created without a GamepadLink, which no controller
// event can reach.
InputDevice& InputSystem::ScriptGamepad() {
    for (InputDevice* device : deviceView_) {
        if (device->GetLayout() == "Gamepad" && device->GetName() != "OnScreenGamepad") {
            return *device;
        }
    }
    return AddDevice(InputDevice::MakeGamepad("Gamepad"));
}

// Created by the first landing of a finger; until then UpdateTouchscreenControls finds no device
// and does nothing.
InputDevice& InputSystem::Touchscreen() {
    if (InputDevice* device = FindDeviceByLayout("Touchscreen")) {
        return *device;
    }
    return AddDevice(InputDevice::MakeTouchscreen());
}

InputSystem::GamepadLink* InputSystem::FindGamepad(int instanceId) {
    for (GamepadLink& link : gamepads_) {
        if (link.instanceId == instanceId) {
            return &link;
        }
    }
    return nullptr;
}

void InputSystem::SetScreenSize(Vec2 size) {
    // A zero or negative size is ignored and the last good one stays, since pointer and finger
    // positions are computed from it.
    if (size.x > 0.0f && size.y > 0.0f) {
        screenSize_ = size;
    }
}

void InputSystem::SetDefaultActions(std::shared_ptr<InputActionAsset> asset) {
    // assets_ holds bare pointers, so this shared pointer is what lets the system keep its default
    // actions alive.
    defaultActions_ = std::move(asset);
    if (defaultActions_) {
        defaultActions_->AttachTo(*this);
    }
}

// Attaching twice lists the asset once, but still makes its maps resolve again. The list does not
// own the asset.
void InputSystem::Attach(InputActionAsset& asset) {
    if (std::find(assets_.begin(), assets_.end(), &asset) == assets_.end()) {
        assets_.push_back(&asset);
    }
    for (const auto& map : asset.maps) {
        map->resolvedVersion_ = 0; // versions of another system mean nothing here
    }
}

void InputSystem::Detach(InputActionAsset& asset) {
    std::erase(assets_, &asset);
    asset.system_ = nullptr;
    for (const auto& map : asset.maps) {
        map->resolvedVersion_ = 0;
        for (const auto& action : map->actions) {
            // The sources refer to controls of this system's devices, which may be destroyed right
            // after this call, as happens in the destructor.
            action->sources_.clear();
            action->driver_ = -1;
        }
    }
}

// A log for the current frame, emptied at the start of the next OnInput. It stores the action's
// address, so the action has to outlive the record.
void InputSystem::RecordPhase(const InputAction& action, InputActionPhase phase) {
    framePhases_.push_back(PhaseRecord{&action, phase});
}

// ---- Frame ---------------------------------------------------------------------------------

void InputSystem::KeepUntilNextFrame(std::shared_ptr<InputActionAsset> asset) {
    // Holds a reference until the next OnInput, which also empties the phase log; records that
    // point into the asset stay valid for that long.
    if (asset) {
        retired_.push_back(std::move(asset));
    }
}

// Runs one frame of input. Whatever handlers and on-screen controls write to a device before
// CommitFrame counts in this same frame, and the maps come last so that they see settled values.
void InputSystem::OnInput() {
    retired_.clear();
    framePhases_.clear();
    for (Axis& axis : axes_) {
        // Only the per-frame part is cleared; a scripted value stays until it is set again.
        axis.frame = 0.0f;
    }
    // Has to come before the claims are pruned, because they are checked against the new list.
    BuildTouchList();
    // A claim lasts through the frame in which its finger ends. If finger 0 lifts, frame 10 lists
    // it as ended and its owner still holds it; frame 11 no longer lists it and the claim goes.
    fingerClaims_.erase(std::remove_if(fingerClaims_.begin(), fingerClaims_.end(),
                                       [this](const auto& claim) {
                                           return std::none_of(
                                               touches_.begin(), touches_.end(),
                                               [&](const Touch& t) { return t.fingerId == claim.first; });
                                       }),
                        fingerClaims_.end());
    // Index loop: a handler may remove itself (or another) while it runs.
    for (size_t i = 0; i < touchHandlers_.size(); ++i) {
        // The copied pointer keeps the function alive while it runs, even if it removes its own
        // entry.
        const std::shared_ptr<const TouchHandler> handler = touchHandlers_[i].second;
        (*handler)(touches_);
    }
    // Index loop: a control may unregister itself (its object deactivated by a handler).
    for (size_t i = 0; i < touchControls_.size(); ++i) {
        touchControls_[i]->ProcessTouches(*this, touches_);
    }
    UpdateTouchscreenControls();
    for (InputDevice* device : deviceView_) {
        device->CommitFrame();
    }
    // Mouse movement feeds the look axes only while the cursor is captured. The committed delta is
    // read, so this follows CommitFrame.
    if (cursorCaptured_) {
        if (InputDevice* mouse = GetMouse()) {
            if (const InputControl* delta = mouse->FindControl("delta");
                delta && delta->value != Vec2(0.0f)) {
                AddAxisInput("Mouse X", delta->value.x * mouseAxisPerPixel);
                AddAxisInput("Mouse Y", delta->value.y * mouseAxisPerPixel);
            }
        }
    }
    // A gamepad's right stick turns the view too: the look axes are per-frame amounts, so the
    // stick's deflection is turned into an amount by the frame's real duration.
    const float frameSeconds = static_cast<float>(engine_.GetTime().UnscaledDeltaTime());
    for (InputDevice* device : deviceView_) {
        if (!device->MatchesLayout("Gamepad")) {
            continue;
        }
        if (const InputControl* stick = device->FindControl("rightStick");
            stick && stick->value != Vec2(0.0f)) {
            // At half deflection and a frame of 1/60 second the amount is gamepadAxisPerSecond /
            // 120, so the turn per second does not depend on the frame rate. It adds to what the
            // mouse gave.
            AddAxisInput("Mouse X", stick->value.x * gamepadAxisPerSecond * frameSeconds);
            AddAxisInput("Mouse Y", stick->value.y * gamepadAxisPerSecond * frameSeconds);
        }
    }
    // Read once, so that all maps of the frame work with the same time.
    const double now = Now();
    // Index loop: a handler may destroy an asset (a player-input component going away).
    for (size_t a = 0; a < assets_.size(); ++a) {
        InputActionAsset* asset = assets_[a];
        for (size_t m = 0; m < asset->maps.size() && a < assets_.size() && assets_[a] == asset; ++m) {
            asset->maps[m]->Update(now, deviceView_, deviceVersion_);
        }
    }
}

// Gives each finger one touch with one phase. A finger that lands and lifts between two frames is
// listed as began now and as ended in the next frame, so a quick tap is not lost.
void InputSystem::BuildTouchList() {
    // Fingers whose end was reported by the previous call leave here and nowhere else.
    std::erase_if(fingers_, [](const Finger& finger) { return finger.finished; });
    touches_.clear();
    for (Finger& finger : fingers_) {
        Touch touch;
        touch.fingerId = finger.id;
        touch.position = finger.position;
        touch.tapCount = finger.tapCount;
        if (finger.beganPending) {
            finger.beganPending = false;
            touch.phase = TouchPhase::Began;
        } else if (finger.endPending) {
            // The final movement travels with the end phase, measured from the position listed
            // last.
            touch.phase = finger.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            touch.deltaPosition = finger.position - finger.framePosition;
            // Marked, not erased: the entry keeps its id taken until the next call, so a window
            // finger landing in between cannot inherit the id or its claim.
            finger.finished = true;
        } else {
            touch.deltaPosition = finger.position - finger.framePosition;
            // The net movement decides: a finger that moves away and returns within one frame is
            // stationary.
            touch.phase = touch.deltaPosition != Vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        finger.framePosition = finger.position;
        touches_.push_back(touch);
    }
}

void InputSystem::UpdateTouchscreenControls() {
    InputDevice* screen = FindDeviceByLayout("Touchscreen");
    if (!screen) {
        return;
    }
    // Fingers are listed in landing order, so the primary touch is the oldest one. If it ends
    // while a second finger is held, press reads up for that frame and down again in the next,
    // with the second finger as primary.
    const Touch* primary = touches_.empty() ? nullptr : &touches_.front();
    const bool down =
        primary && primary->phase != TouchPhase::Ended && primary->phase != TouchPhase::Canceled;
    for (const char* name : {"position", "primaryTouch/position"}) {
        if (InputControl* position = screen->FindControl(name); position && primary) {
            // Written only while a touch exists, so the last position remains after the finger has
            // gone.
            screen->SetValue(*position, primary->position);
        }
    }
    for (const char* name : {"delta", "primaryTouch/delta"}) {
        if (InputControl* delta = screen->FindControl(name); delta && primary) {
            screen->AddDelta(*delta, primary->deltaPosition);
        }
    }
    for (const char* name : {"press", "primaryTouch/press"}) {
        if (InputControl* press = screen->FindControl(name)) {
            // Written without a touch too, which is what lets press go back to released.
            screen->SetButton(*press, down);
        }
    }
}

// ---- Touches -------------------------------------------------------------------------------

void InputSystem::TouchDown(int64_t fingerKey, Vec2 position, int fingerId) {
    // Bounded first, so that the distance to the previous tap below stays finite.
    position = input_limits::Bounded(position, input_limits::kMaxPixels);
    // Called for its side effect: the first touch creates the device.
    Touchscreen();
    for (Finger& finger : fingers_) {
        // A lifted entry does not match. A finger that lifts and lands again before the next frame
        // gets a second entry while the first still waits to report its end.
        if (finger.key == fingerKey && !finger.endPending && !finger.finished) {
            finger.position = position; // a second landing of a finger that never lifted
            return;
        }
    }
    Finger finger;
    finger.key = fingerKey;
    finger.position = position;
    finger.framePosition = position;
    // A script names its own id; a negative one asks for a free one. With 0 and 2 in use the
    // search gives 1.
    if (fingerId < 0) {
        // The lowest id no listed finger uses.
        fingerId = 0;
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.id == fingerId; })) {
            ++fingerId;
        }
    }
    finger.id = fingerId;
    const double now = Now();
    const bool nearby = glm::length(position - lastTapPosition_) <= multiTapPixels;
    // Time and distance are measured from the previous landing, whichever finger made it. With a
    // limit of 0.3 seconds, landings at 0, 0.2 and 0.4 count 1, 2 and 3, if they are close
    // together. The tiny slack keeps a gap of exactly the limit from failing through rounding.
    finger.tapCount = (now - lastTapTime_ <= multiTapSeconds + 1e-6 && nearby) ? lastTapCount_ + 1 : 1;
    lastTapTime_ = now;
    lastTapPosition_ = position;
    lastTapCount_ = finger.tapCount;
    fingers_.push_back(finger);
}

// Stores only the latest position, so several moves within a frame become one delta in
// BuildTouchList. Unknown or lifted fingers are ignored.
void InputSystem::TouchMove(int64_t fingerKey, Vec2 position) {
    position = input_limits::Bounded(position, input_limits::kMaxPixels);
    for (Finger& finger : fingers_) {
        if (finger.key == fingerKey && !finger.endPending && !finger.finished) {
            finger.position = position;
            return;
        }
    }
}

// Only marks the finger; BuildTouchList reports the end and retires it. A second lift finds no
// match and changes nothing.
void InputSystem::TouchUp(int64_t fingerKey, Vec2 position, bool canceled) {
    position = input_limits::Bounded(position, input_limits::kMaxPixels);
    for (Finger& finger : fingers_) {
        if (finger.key == fingerKey && !finger.endPending && !finger.finished) {
            finger.position = position;
            finger.endPending = true;
            finger.canceled = canceled;
            return;
        }
    }
}

// ---- Virtual axes --------------------------------------------------------------------------

InputSystem::Axis& InputSystem::FindOrAddAxis(std::string_view name) {
    for (Axis& axis : axes_) {
        if (axis.name == name) {
            return axis;
        }
    }
    // Writing to a new name creates its axis, whereas GetAxis returns 0 for an unknown name and
    // adds nothing.
    axes_.push_back(Axis{std::string(name)});
    return axes_.back();
}

float InputSystem::GetAxis(std::string_view name) const {
    for (const Axis& axis : axes_) {
        if (axis.name == name) {
            // Each part is within the limit but their sum can reach twice that, so it is bounded
            // again.
            return input_limits::Bounded(axis.scripted + axis.frame, input_limits::kMaxAxis);
        }
    }
    return 0.0f;
}

// Amounts from several callers add up and last until the next OnInput clears them.
void InputSystem::AddAxisInput(std::string_view name, float amount) {
    Axis& axis = FindOrAddAxis(name);
    // The amount is bounded before the addition, so one huge value cannot overflow the sum.
    axis.frame = input_limits::Bounded(axis.frame + input_limits::Bounded(amount, input_limits::kMaxAxis),
                                       input_limits::kMaxAxis);
}

// Holds from frame to frame until set again; a script lets go of the axis by setting 0.
void InputSystem::SetScriptedAxis(std::string_view name, float value) {
    FindOrAddAxis(name).scripted = input_limits::Bounded(value, input_limits::kMaxAxis);
}

// ---- On-screen controls --------------------------------------------------------------------

void InputSystem::RegisterTouchControl(TouchControl& control) {
    // Listed at most once, so each control processes the touches once a frame. The pointer is not
    // owned, so the control has to unregister before it is destroyed.
    if (std::find(touchControls_.begin(), touchControls_.end(), &control) == touchControls_.end()) {
        touchControls_.push_back(&control);
    }
}

void InputSystem::UnregisterTouchControl(TouchControl& control) {
    std::erase(touchControls_, &control);
    // Its fingers become free at once for others to claim.
    std::erase_if(fingerClaims_, [&](const auto& claim) { return claim.second == &control; });
}

bool InputSystem::ClaimFinger(int fingerId, const TouchControl& control) {
    return ClaimFinger(fingerId, static_cast<const void*>(&control));
}

// The first claimant keeps the finger. Asking again as the same owner succeeds, so a caller may
// claim every frame. Owners are told apart by address alone.
bool InputSystem::ClaimFinger(int fingerId, const void* owner) {
    for (const auto& [id, holder] : fingerClaims_) {
        if (id == fingerId) {
            return holder == owner;
        }
    }
    fingerClaims_.emplace_back(fingerId, owner);
    return true;
}

bool InputSystem::IsFingerClaimed(int fingerId) const {
    return std::any_of(fingerClaims_.begin(), fingerClaims_.end(),
                       [&](const auto& claim) { return claim.first == fingerId; });
}

int InputSystem::AddTouchHandler(TouchHandler handler) {
    // Shared ownership lets OnInput hold on to a handler that is removed during its own call.
    touchHandlers_.emplace_back(nextTouchHandler_, std::make_shared<const TouchHandler>(std::move(handler)));
    return nextTouchHandler_++;
}

void InputSystem::RemoveTouchHandler(int token) {
    std::erase_if(touchHandlers_, [token](const auto& entry) { return entry.first == token; });
}

// Only the holder can release a finger; a call from another control changes nothing.
void InputSystem::ReleaseFinger(int fingerId, const TouchControl& control) {
    std::erase_if(fingerClaims_,
                  [&](const auto& claim) { return claim.first == fingerId && claim.second == &control; });
}

// ---- Window events -------------------------------------------------------------------------

Vec2 InputSystem::ApplyStickDeadZone(Vec2 raw) const {
    const float length = glm::length(raw);
    // The second test covers a minimum of zero, where a centred stick would otherwise be divided
    // by its zero length.
    if (length < stickDeadZoneMin || length <= 0.0f) {
        return Vec2(0.0f);
    }
    // Stretches the range between the two limits to 0..1, so output starts at zero at the edge of
    // the zone. With limits 0.125 and 0.925, a length of 0.525 gives 0.4 / 0.8 = 0.5. Beyond the
    // upper limit it stays at 1.
    const float scaled = std::min(1.0f, (length - stickDeadZoneMin) / (stickDeadZoneMax - stickDeadZoneMin));
    return raw / length * scaled;
}

// Rebuilds the dpad vector from its four buttons. It reads their pending state, so it has to
// follow the SetButton call.
void InputSystem::UpdateDpadVector(InputDevice& gamepad) {
    const auto held = [&](const char* name) {
        const InputControl* control = gamepad.FindControl(name);
        return control && control->next.x > 0.0f ? 1.0f : 0.0f;
    };
    if (InputControl* dpad = gamepad.FindControl("dpad")) {
        // Opposite directions cancel. Right and up together give (1, 1), which is shortened to
        // about (0.71, 0.71), so diagonals are no stronger than straight directions.
        gamepad.SetValue(*dpad, ClampToUnit(Vec2(held("dpad/right") - held("dpad/left"),
                                                 held("dpad/up") - held("dpad/down"))));
    }
}

void InputSystem::ReleaseHeldControls(InputDevice& device) {
    for (const auto& control : device.GetControls()) {
        // Deltas are amounts and not held states, and clearing the position would make the pointer
        // jump to the corner.
        if (!control->isDelta && control->name != "position") {
            control->next = Vec2(0.0f);
        }
    }
}

// Maps each window event to pending device or finger state. Events for a missing device or an
// unlisted control are dropped.
void InputSystem::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        InputDevice* keyboard = GetKeyboard();
        // Auto-repeat says nothing new about a key that is already held.
        if (!keyboard || event.key.repeat) {
            return;
        }
        const std::string_view name = KeyNames::Name(event.key.keysym.scancode);
        InputControl* control = name.empty() ? nullptr : keyboard->FindControl(name);
        if (!control) {
            return;
        }
        const bool down = event.type == SDL_KEYDOWN;
        // Compared before SetButton changes the control, so only a real change of state counts and
        // a repeated press is not counted twice.
        if (down != (control->next.x > 0.0f)) {
            keysDown_ = std::max(0, keysDown_ + (down ? 1 : -1));
        }
        keyboard->SetButton(*control, down);
        if (InputControl* any = keyboard->FindControl("anyKey")) {
            // Pressing A, then B, then releasing A takes the count through 1, 2 and 1, so anyKey
            // stays held.
            keyboard->SetButton(*any, keysDown_ > 0);
        }
        return;
    }
    case SDL_MOUSEMOTION: {
        InputDevice* mouse = GetMouse();
        if (!mouse || event.motion.which == SDL_TOUCH_MOUSEID) {
            return; // touches arrive as fingers
        }
        // The window counts y downward from the top and the controls upward from the bottom: in a
        // window 600 high, 100 becomes 500.
        const Vec2 at(static_cast<float>(event.motion.x), screenSize_.y - static_cast<float>(event.motion.y));
        mouse->SetValue(*mouse->FindControl("position"), at);
        // Placed before the focus test, so a held mouse finger goes on following the pointer
        // without focus.
        if (mouseFingerDown_) {
            TouchMove(kMouseFingerKey, at);
        }
        if (!windowFocused_) {
            return; // the pointer passing over the window while another one has the keyboard
        }
        mouse->AddDelta(*mouse->FindControl("delta"),
                        Vec2(static_cast<float>(event.motion.xrel), -static_cast<float>(event.motion.yrel)));
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        InputDevice* mouse = GetMouse();
        if (!mouse || event.button.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        const char* name = nullptr;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            name = "leftButton";
            break;
        case SDL_BUTTON_RIGHT:
            name = "rightButton";
            break;
        case SDL_BUTTON_MIDDLE:
            name = "middleButton";
            break;
        case SDL_BUTTON_X1:
            name = "backButton";
            break;
        case SDL_BUTTON_X2:
            name = "forwardButton";
            break;
        default:
            return;
        }
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // While the mouse acts as a finger, its left button goes to the touch list and not to
        // leftButton. The other buttons are unaffected.
        if (event.button.button == SDL_BUTTON_LEFT && (mouseAsFinger_ || mouseFingerDown_)) {
            const Vec2 at(static_cast<float>(event.button.x),
                          screenSize_.y - static_cast<float>(event.button.y));
            if (down && !mouseFingerDown_) {
                TouchDown(kMouseFingerKey, at);
                mouseFingerDown_ = true;
            } else if (!down && mouseFingerDown_) {
                TouchUp(kMouseFingerKey, at);
                mouseFingerDown_ = false;
            }
            return;
        }
        mouse->SetButton(*mouse->FindControl(name), down);
        if (event.button.button == SDL_BUTTON_LEFT) {
            // The press control mirrors the left button; scripted clicks do the same.
            mouse->SetButton(*mouse->FindControl("press"), down);
        }
        return;
    }
    case SDL_MOUSEWHEEL: {
        InputDevice* mouse = GetMouse();
        if (!mouse || event.wheel.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        // SDL reports a flipped wheel with reversed signs; this turns them back.
        const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        mouse->AddDelta(*mouse->FindControl("scroll"),
                        sign * Vec2(static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)));
        return;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        // In this event SDL gives a device index, while the later removal, button and axis events
        // carry an instance id. The id is therefore looked up after opening and stored in the
        // link.
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
        if (!controller) {
            EngineLog::Warning("Input: a game controller was plugged in but could not be opened: {}",
                               SDL_GetError());
            return;
        }
        const int instanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (FindGamepad(instanceId)) {
            SDL_GameControllerClose(controller); // opened twice; keep the first
            return;
        }
        const char* controllerName = SDL_GameControllerName(controller);
        // The instance id in the name keeps several controllers apart.
        InputDevice& device = AddDevice(InputDevice::MakeGamepad(fmt::format("Gamepad{}", instanceId)));
        gamepads_.push_back(GamepadLink{instanceId, controller, &device});
        EngineLog::Info("Input: gamepad \"{}\" connected", controllerName ? controllerName : "?");
        return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        GamepadLink* link = FindGamepad(event.cdevice.which);
        if (!link) {
            return;
        }
        SDL_GameControllerClose(static_cast<SDL_GameController*>(link->controller));
        link->controller = nullptr;
        EngineLog::Info("Input: gamepad disconnected");
        // Also erases the link, so nothing may read it after this call.
        RemoveDevice(*link->device);
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        GamepadLink* link = FindGamepad(event.cbutton.which);
        const char* name = ControllerButtonControl(event.cbutton.button);
        if (!link || !name) {
            return;
        }
        link->device->SetButton(*link->device->FindControl(name), event.type == SDL_CONTROLLERBUTTONDOWN);
        UpdateDpadVector(*link->device);
        return;
    }
    case SDL_CONTROLLERAXISMOTION: {
        GamepadLink* link = FindGamepad(event.caxis.which);
        if (!link) {
            return;
        }
        // Sticks read up as positive; the window system reads down as positive.
        const float value = std::clamp(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f, 1.0f);
        InputDevice& pad = *link->device;
        switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            // Each event carries a single axis, but the dead zone needs both, so the raw pair is
            // remembered per controller.
            link->leftRaw.x = value;
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            link->leftRaw.y = -value;
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            link->rightRaw.x = value;
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            link->rightRaw.y = -value;
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            pad.SetValue(*pad.FindControl("leftTrigger"), Vec2(std::max(0.0f, value), 0.0f));
            return;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            pad.SetValue(*pad.FindControl("rightTrigger"), Vec2(std::max(0.0f, value), 0.0f));
            return;
        default:
            return;
        }
        // Both sticks are written again; the one that did not move simply gets the same value.
        pad.SetValue(*pad.FindControl("leftStick"), ApplyStickDeadZone(link->leftRaw));
        pad.SetValue(*pad.FindControl("rightStick"), ApplyStickDeadZone(link->rightRaw));
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
            return; // the mouse, dressed up as a finger
        }
        // Normalised, origin top-left, to pixels with the origin bottom-left.
        const Vec2 position(event.tfinger.x * screenSize_.x, (1.0f - event.tfinger.y) * screenSize_.y);
        // Keeping the low 56 bits makes the key non-negative and below the script's base, so it
        // cannot match the mouse's key either.
        const int64_t key = static_cast<int64_t>(event.tfinger.fingerId) & (kScriptFingerBase - 1);
        if (event.type == SDL_FINGERDOWN) {
            TouchDown(key, position);
        } else if (event.type == SDL_FINGERMOTION) {
            TouchMove(key, position);
        } else {
            TouchUp(key, position);
        }
        return;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESIZED) {
            SetScreenSize(
                Vec2(static_cast<float>(event.window.data1), static_cast<float>(event.window.data2)));
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            windowFocused_ = true;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            windowFocused_ = false;
            // Releases never arrive for keys held while the window loses focus.
            for (InputDevice* device : {GetKeyboard(), GetMouse()}) {
                if (device) {
                    // This clears anyKey along with the keys, and the count has to return to zero
                    // with it.
                    ReleaseHeldControls(*device);
                }
            }
            keysDown_ = 0;
        }
        return;
    default:
        return;
    }
}

// ---- Scripted input ------------------------------------------------------------------------

std::string InputSystem::CheckScript(const ScriptEvent& event) {
    // Returns an empty string for an acceptable line and a message otherwise. It needs no instance
    // and judges only the forms tested here; other lines pass, and ApplyScript ignores those it
    // does not recognise.
    const auto& a = event.args;
    if (event.device == "key" && a.size() == 2 && KeyNames::Scancode(a[1]) < 0) {
        return fmt::format("unknown key \"{}\" (see docs/input-devices.md)", a[1]);
    }
    // Stick and trigger lines have other first words and are not held to the button test.
    if (event.device == "gamepad" && a.size() == 2 && (a[0] == "down" || a[0] == "up") &&
        !IsGamepadButton(a[1])) {
        return fmt::format("unknown gamepad control \"{}\" (see docs/input-devices.md)", a[1]);
    }
    if (event.device == "touch" && a.size() == 4 && ParseScriptNumber(a[1]) > kMaxScriptFingerId) {
        return fmt::format("a touch id is at most {}", kMaxScriptFingerId);
    }
    if (event.device == "axis" && !a.empty() && a[0].empty()) {
        return "an axis needs a name";
    }
    return {};
}

// Applies one script line to the same pending state that window events write, so the rest of the
// frame cannot tell the two apart. The check is repeated first because the code below relies on
// it.
void InputSystem::ApplyScript(const ScriptEvent& event) {
    if (!CheckScript(event).empty()) {
        EngineLog::Warning("Scripted input line {}: {}", event.line, CheckScript(event));
        return;
    }
    const auto& a = event.args;
    const auto number = [&](size_t i) { return i < a.size() ? ParseScriptNumber(a[i]) : 0.0f; };
    if (event.device == "key" && a.size() == 2) {
        InputDevice* keyboard = GetKeyboard();
        if (!keyboard) {
            return; // no keyboard: the key never reaches anything
        }
        InputControl* control = keyboard->FindControl(a[1]);
        const bool down = a[0] == "down";
        // Counts in the same keysDown_ as real keys, so anyKey stays right when both are used
        // together.
        if (control && down != (control->next.x > 0.0f)) {
            keysDown_ = std::max(0, keysDown_ + (down ? 1 : -1));
        }
        if (control) {
            keyboard->SetButton(*control, down);
        }
        if (InputControl* any = keyboard->FindControl("anyKey")) {
            keyboard->SetButton(*any, keysDown_ > 0);
        }
    } else if (event.device == "mouse" && !a.empty()) {
        InputDevice* mouse = GetMouse();
        if (!mouse) {
            return;
        }
        InputControl& position = *mouse->FindControl("position");
        if ((a[0] == "down" || a[0] == "up") && a.size() == 2) {
            if (const char* name = MouseButtonControl(a[1])) {
                mouse->SetButton(*mouse->FindControl(name), a[0] == "down");
                if (a[1] == "left") {
                    mouse->SetButton(*mouse->FindControl("press"), a[0] == "down");
                }
            }
        } else if (a[0] == "move" && a.size() == 3) {
            // A relative move: the same bounded amount goes to the delta and to the pending
            // position.
            const Vec2 delta = input_limits::Bounded(Vec2(number(1), number(2)), input_limits::kMaxPixels);
            mouse->AddDelta(*mouse->FindControl("delta"), delta);
            mouse->SetValue(position, position.next + delta);
        } else if (a[0] == "pos" && a.size() == 3) {
            const Vec2 target(number(1), number(2));
            // An absolute move still yields a delta: going from (40, 40) to (100, 50) adds (60,
            // 10).
            mouse->AddDelta(*mouse->FindControl("delta"), target - position.next);
            mouse->SetValue(position, target);
        } else if (a[0] == "scroll") {
            // A single number scrolls vertically.
            const Vec2 scroll = a.size() == 3 ? Vec2(number(1), number(2)) : Vec2(0.0f, number(1));
            mouse->AddDelta(*mouse->FindControl("scroll"), scroll);
        }
    } else if (event.device == "gamepad" && !a.empty()) {
        InputDevice& pad = ScriptGamepad();
        if ((a[0] == "down" || a[0] == "up") && a.size() == 2) {
            // CheckScript has accepted the name as a gamepad button, so the lookup finds a
            // control.
            pad.SetButton(*pad.FindControl(a[1]), a[0] == "down");
            UpdateDpadVector(pad);
        } else if (a[0] == "stick" && a.size() == 4) {
            InputControl* stick = pad.FindControl(a[1] == "left" ? "leftStick" : "rightStick");
            // Scripted sticks skip the dead zone and are only limited in length: (3, 4) becomes
            // (0.6, 0.8).
            pad.SetValue(*stick, ClampToUnit(Vec2(number(2), number(3))));
        } else if (a[0] == "trigger" && a.size() == 3) {
            InputControl* trigger = pad.FindControl(a[1] == "left" ? "leftTrigger" : "rightTrigger");
            pad.SetValue(*trigger, Vec2(std::clamp(number(2), 0.0f, 1.0f), 0.0f));
        }
    } else if (event.device == "touch" && a.size() == 4) {
        const int id = static_cast<int>(number(1));
        const int64_t key = kScriptFingerBase + id;
        const Vec2 position(number(2), number(3));
        if (a[0] == "down") {
            // The id is passed on, so handlers see the number the script used and not the lowest
            // free one.
            TouchDown(key, position, id);
        } else if (a[0] == "move") {
            TouchMove(key, position);
        } else {
            TouchUp(key, position);
        }
    } else if (event.device == "axis" && a.size() == 2) {
        // Stays in force on later frames until another axis line changes it.
        SetScriptedAxis(a[0], number(1));
    }
}

} // namespace engine
