#include "content/player/TouchControls.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/kit/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenButton.h"
#include "engine/input/OnScreenStick.h"
#include "engine/input/TouchLookArea.h"
#include "engine/render/Cursor.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/character/Character.h"
#include "game/character/CursorLock.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec4;

// Canvas units of a 1280x720 reference that only ever grows along the longer side, so the
// controls keep one size for the thumb from 16:9 to 20:9 (and 4:3 gets more room above).
constexpr Vec2 kReference{1280.0f, 720.0f};
// Kept clear at the sides (a landscape phone's camera cut-out and rounded corners) and at the
// bottom (the home gesture bar).
constexpr float kSafeSide = 64.0f;
constexpr float kSafeBottom = 32.0f;
// The buttons start higher: the weapon picture and its count fill the bottom-right corner up to
// 148 units.
constexpr float kButtonsBottom = 160.0f;

// The stick: its base rests here (from the bottom-left corner); a finger landing anywhere in
// the left part of the screen takes it, and the base jumps under the finger.
constexpr Vec2 kStickRest{kSafeSide + 130.0f, kSafeBottom + 140.0f};
constexpr float kStickBase = 220.0f;  // diameter
constexpr float kStickKnob = 96.0f;   // diameter
constexpr float kStickTravel = 62.0f; // knob travel for full deflection
// "Mouse X"/"Mouse Y" per canvas unit of drag, so a swipe across the same share of the screen
// turns as far on every screen.
constexpr float kLookPerUnit = 0.1f;
constexpr float kStickZoneWidth = 0.4f;   // of the canvas width
constexpr float kStickZoneHeight = 0.75f; // of the canvas height

struct ButtonLayout {
    const char* name;
    const char* control; // of the on-screen gamepad or keyboard
    const char* caption; // the interface text of the big caption
    const char* under;   // and of the small one below it
    Vec2 centre;         // from the bottom-right corner, canvas units
    float diameter;
    Vec4 colour;
};

// Jump under the thumb in the corner, fire just inside it, the rest around them.
constexpr ButtonLayout kButtons[] = {
    {"Jump",
     "<Gamepad>/buttonSouth",
     "touch.jump",
     "touch.jump.under",
     {-(kSafeSide + 65.0f), kButtonsBottom + 65.0f},
     130.0f,
     {0.25f, 0.6f, 1.0f, 1.0f}},
    {"Fire",
     "<Gamepad>/rightTrigger",
     "touch.fire",
     "touch.fire.under",
     {-(kSafeSide + 212.0f), kButtonsBottom + 148.0f}, // its square clear of jump's
     160.0f,
     {1.0f, 0.3f, 0.2f, 1.0f}},
    {"Aim",
     "<Gamepad>/leftTrigger",
     "touch.aim",
     "touch.aim.under",
     {-(kSafeSide + 65.0f), kButtonsBottom + 205.0f},
     100.0f,
     {1.0f, 0.8f, 0.25f, 1.0f}},
    {"Reload",
     "<Keyboard>/r",
     "touch.reload",
     "touch.reload.under",
     {-(kSafeSide + 65.0f), kButtonsBottom + 318.0f},
     90.0f,
     {0.45f, 0.9f, 0.45f, 1.0f}},
    {"Next Weapon",
     "<Gamepad>/buttonNorth",
     "touch.next",
     "touch.next.under",
     {-(kSafeSide + 180.0f), kButtonsBottom + 300.0f}, // above fire: the top right is the panels'
     90.0f,
     {0.8f, 0.8f, 0.85f, 1.0f}},
    {"Grenade",
     "<Gamepad>/leftShoulder",
     "touch.grenade",
     "touch.grenade.under",
     {-(kSafeSide + 340.0f), kButtonsBottom + 45.0f},
     90.0f,
     {0.55f, 0.8f, 0.35f, 1.0f}},
    {"Knife",
     "<Gamepad>/rightStickPress",
     "touch.knife",
     "touch.knife.under",
     {-(kSafeSide + 350.0f), kButtonsBottom + 160.0f},
     90.0f,
     {0.85f, 0.85f, 0.9f, 1.0f}},
};

constexpr float kIdleAlpha = 0.45f;
constexpr float kPressedAlpha = 0.8f;

// Alpha over a disc of `size` pixels: `fill` inside, 1 on a rim `rim` (share of the radius)
// wide, soft at the outer edge.
std::shared_ptr<engine::Texture> MakeDisc(float fill, float rim) {
    constexpr int kSize = 128;
    std::vector<uint8_t> rgba(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float edge = std::clamp((1.0f - r) * kSize * 0.5f, 0.0f, 1.0f);
            const float body = r > 1.0f - rim ? 1.0f : fill;
            rgba[static_cast<size_t>((y * kSize + x) * 4 + 3)] = static_cast<uint8_t>(edge * body * 255.0f);
        }
    }
    return engine::Texture::FromPixels(kSize, kSize, std::move(rgba), "touch disc");
}

const std::shared_ptr<engine::Texture>& ButtonDisc() {
    static const std::shared_ptr<engine::Texture> disc = MakeDisc(0.55f, 0.1f);
    return disc;
}
const std::shared_ptr<engine::Texture>& RingDisc() {
    static const std::shared_ptr<engine::Texture> disc = MakeDisc(0.25f, 0.06f);
    return disc;
}
const std::shared_ptr<engine::Texture>& KnobDisc() {
    static const std::shared_ptr<engine::Texture> disc = MakeDisc(0.9f, 0.12f);
    return disc;
}

// A round picture centred at `centre` from `anchor`: a dark disc under a coloured one, so that
// the button reads on a white floor as well as on grass. Returns the coloured face (the one that
// lights while held); the dark disc is the named object that is moved.
engine::Image& RoundPicture(engine::Engine& engine, const char* name, engine::Transform& parent, Vec2 anchor,
                            Vec2 centre, float diameter, Vec4 colour,
                            const std::shared_ptr<engine::Texture>& disc) {
    engine::GameObject& object = engine.CreateObject(name, &parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.pivot = Vec2(0.5f);
    rect.anchoredPosition = centre;
    rect.sizeDelta = Vec2(diameter);
    auto& shade = object.AddComponent<engine::Image>();
    shade.sprite = KnobDisc();
    shade.preserveAspect = true;
    shade.color = Vec4(0.0f, 0.0f, 0.0f, 0.22f);
    shade.raycastTarget = false; // fingers go to the touch controls, not the canvas
    engine::GameObject& faceObject = engine.CreateObject("Face", &object.GetTransform());
    faceObject.AddComponent<engine::RectTransform>().SetStretch();
    auto& face = faceObject.AddComponent<engine::Image>();
    face.sprite = disc;
    face.preserveAspect = true;
    face.color = colour;
    face.raycastTarget = false;
    return face;
}

// A white caption with a dark shadow under it, centred on the picture.
// `id` is the caption's interface text: both follow a language switch.
void Caption(engine::Engine& engine, engine::Transform& picture, const char* id, Vec2 at, float size,
             float fontSize) {
    for (const bool shadow : {true, false}) {
        engine::GameObject& object = engine.CreateObject(shadow ? "Shadow" : "Caption", &picture);
        object.AddComponent<engine::RectTransform>().SetAnchored(
            {0.5f, 0.5f}, at + (shadow ? Vec2(1.5f, -1.5f) : Vec2(0.0f)), {size, fontSize * 1.4f});
        auto& label = object.AddComponent<engine::Text>();
        Localize(label, id);
        label.fontSize = fontSize;
        label.wrap = false;
        label.alignment = engine::Text::Align::MiddleCenter;
        label.color = shadow ? Vec4(0.0f, 0.0f, 0.0f, 0.8f) : Vec4(1.0f);
    }
}

// Keeps each control's area in pixels as the screen changes size, moves the stick's pictures
// with its finger, lights a held button, and shows the pictures once a finger has touched the
// screen (or from the start when forced).
class TouchLayout final : public engine::Component {
public:
    struct ButtonEntry {
        engine::Ref<engine::OnScreenButton> control;
        engine::Ref<engine::Image> picture;
        Vec2 centre;
        float diameter = 0.0f;
    };
    std::vector<ButtonEntry> buttons;
    engine::Ref<engine::OnScreenStick> stick;
    engine::Ref<engine::TouchLookArea> look;
    engine::Ref<engine::Image> stickBase;
    engine::Ref<engine::Image> stickKnob;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<Vantor::Tessark::Character> character;
    engine::Ref<CursorLock> cursorLock;

protected:
    void OnFirstFrame() override {
        if (engine::Transform* parent = GetTransform().GetParent()) {
            cursorLock = parent->GetGameObject().GetComponent<CursorLock>();
        }
    }

    void OnFrame() override {
        engine::InputSystem& input = engine::InputSystem::Get(GetEngine());
        const Vec2 screen = input.GetScreenSize();
        engine::Canvas* live = canvas.Get();
        if (!live) {
            return;
        }
        const float scale = live->ScaleFactor(screen);
        const Vec2 size = live->Size(screen);
        for (const ButtonEntry& entry : buttons) {
            if (engine::OnScreenButton* control = entry.control.Get()) {
                // The disc's square: a finger on its corner is near enough for a thumb.
                const Vec2 centre = (Vec2(size.x, 0.0f) + entry.centre) * scale;
                const float side = entry.diameter * scale;
                control->area = {centre.x - side * 0.5f, centre.y - side * 0.5f, side, side};
                if (engine::Image* picture = entry.picture.Get()) {
                    picture->color.a = control->IsPressed() ? kPressedAlpha : kIdleAlpha;
                }
            }
        }
        const Vec2 stickZone(size.x * kStickZoneWidth, size.y * kStickZoneHeight);
        if (engine::OnScreenStick* control = stick.Get()) {
            control->area = {0.0f, 0.0f, stickZone.x * scale, stickZone.y * scale};
            control->movementRange = kStickTravel * scale;
            // The base sits under the finger while it is down, at rest otherwise; the knob shows
            // the deflection.
            const Vec2 base =
                control->IsFingerDown() && scale > 0.0f ? control->GetOrigin() / scale : kStickRest;
            const Vec2 knob = base + (scale > 0.0f ? control->GetKnobOffset() / scale : Vec2(0.0f));
            PlaceAt(stickBase.Get(), base);
            PlaceAt(stickKnob.Get(), knob);
            if (engine::Image* picture = stickKnob.Get()) {
                picture->color.a = control->IsFingerDown() ? kPressedAlpha : kIdleAlpha + 0.1f;
            }
        }
        // Everything right of the stick's zone turns the view, also above it.
        if (engine::TouchLookArea* area = look.Get()) {
            area->area = {stickZone.x * scale, 0.0f, (size.x - stickZone.x) * scale, size.y * scale};
            area->axisPerPixel = scale > 0.0f ? kLookPerUnit / scale : kLookPerUnit;
        }
        const bool forced = input.touchControlsForced;
        shown_ = shown_ || forced || input.GetTouchCount() > 0;
        // A paused or dead player sees the menu, not the controls; the menu's buttons still take
        // the fingers.
        const Vantor::Tessark::Character* player = character.Get();
        const bool playing = !player || player->IsCursorLocked();
        live->GetGameObject().SetActive(shown_ && playing);
        // On a desktop the mouse is the finger while the controls are asked for.
        input.SetMouseAsFinger(forced);
    }

    // After the cursor lock has had its say: a finger needs a free pointer.
    void OnAfterFrame() override {
        if (engine::InputSystem::Get(GetEngine()).IsMouseAsFinger()) {
            engine::Cursor::Get(GetEngine()).SetLocked(false);
        }
    }

    void OnDeactivate() override { engine::InputSystem::Get(GetEngine()).SetMouseAsFinger(false); }

private:
    static void PlaceAt(engine::Image* picture, Vec2 at) {
        if (picture) {
            if (engine::Transform* disc = picture->GetTransform().GetParent()) {
                if (auto* rect = disc->GetGameObject().GetComponent<engine::RectTransform>()) {
                    rect->anchoredPosition = at;
                }
            }
        }
    }

    bool shown_ = false;
};

} // namespace

void BuildTouchControls(engine::GameObject& player, engine::GameObject& /*panel*/) {
    engine::Engine& engine = player.GetEngine();
    engine::GameObject& root = engine.CreateObject("Touch Controls", &player.GetTransform());
    auto& layout = root.AddComponent<TouchLayout>();
    layout.character = player.GetComponent<Vantor::Tessark::Character>();

    // On the root, which stays active: the captions follow the language while the canvas is off.
    root.AddComponent<LocalizedTexts>();
    // Buttons first: a finger on a button is the button's, even inside the look area.
    engine::GameObject& canvasObject = engine.CreateObject("Touch Canvas", &root.GetTransform());
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.referenceResolution = kReference;
    canvas.screenMatch = engine::Canvas::ScreenMatch::Expand;
    canvas.sortOrder = -10; // under the scene's own canvases: their panels and menus draw on top
    canvasObject.SetActive(false);
    layout.canvas = &canvas;
    engine::Transform& at = canvasObject.GetTransform();

    for (const ButtonLayout& button : kButtons) {
        auto& control = engine.CreateObject(std::string("Touch ") + button.name, &root.GetTransform())
                            .AddComponent<engine::OnScreenButton>();
        control.controlPath = button.control;
        engine::Image& picture = RoundPicture(engine, button.name, at, {1.0f, 0.0f}, button.centre,
                                              button.diameter, button.colour, ButtonDisc());
        const float fontSize = button.diameter >= 120.0f ? 34.0f : 26.0f;
        Caption(engine, picture.GetTransform(), button.caption, {0.0f, fontSize * 0.35f}, button.diameter,
                fontSize);
        Caption(engine, picture.GetTransform(), button.under, {0.0f, -fontSize * 0.7f},
                button.diameter * 1.2f, fontSize * 0.6f);
        layout.buttons.push_back({&control, &picture, button.centre, button.diameter});
    }
    auto& stick =
        engine.CreateObject("Touch Stick", &root.GetTransform()).AddComponent<engine::OnScreenStick>();
    stick.controlPath = "<Gamepad>/leftStick";
    auto& look =
        engine.CreateObject("Touch Look", &root.GetTransform()).AddComponent<engine::TouchLookArea>();
    layout.stick = &stick;
    layout.look = &look;
    layout.stickBase = &RoundPicture(engine, "Stick Base", at, {0.0f, 0.0f}, kStickRest, kStickBase,
                                     {1.0f, 1.0f, 1.0f, 0.35f}, RingDisc());
    layout.stickKnob = &RoundPicture(engine, "Stick Knob", at, {0.0f, 0.0f}, kStickRest, kStickKnob,
                                     {1.0f, 1.0f, 1.0f, kIdleAlpha}, KnobDisc());
    Caption(engine, *layout.stickBase->GetTransform().GetParent(), "touch.move",
            {0.0f, -kStickBase * 0.5f - 18.0f}, kStickBase, 22.0f);
}

} // namespace content
