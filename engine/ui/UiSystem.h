#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiRect.h"

union SDL_Event;

namespace engine {

class Engine;
class GameObject;
class Button;
class Canvas;
class Graphic;
class ScrollList;
class Slider;
class Texture;
class Transform;
struct Touch;
struct UiDrawList;

// Lays out every canvas, draws it through the render system and routes the pointer (mouse,
// touch, scripted "ui click OBJECT/PATH") to buttons and sliders, top-most element first.
// Touches (the window's fingers, scripted `touch` lines, the mouse while it acts as a finger)
// come from the input system's touch list before the on-screen controls see it: a finger that
// lands on a button or a slider is the canvas's until it lifts, so several fingers press several
// buttons at once; a button stays pressed (`Button::IsPressed`) while a finger holds it, and
// clicks when the finger lifts over it.
class UiSystem final : public EngineSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    static UiSystem& Get(Engine& engine);

    struct Element {
        GameObject* object = nullptr;
        UiRect rect;        // window pixels, y down
        float scale = 1.0f; // window pixels per canvas unit
        float alpha = 1.0f; // product of the groups above and on it
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // Every visible element in drawing order (later on top), laid out for the current window,
    // now. The pointer's own look-ups (hit tests, clicks, Esc) use the last layout instead while
    // it still holds: see CurrentLayout.
    const std::vector<Element>& Layout();
    // Top-most element whose graphic catches the pointer at `pixel` (window pixels, y down). A
    // panel (UiPanel) catches it anywhere inside itself; a modal panel lets nothing beneath it
    // catch it anywhere: then the result is null.
    GameObject* HitTest(Vec2 pixel);
    struct Hit {
        GameObject* object = nullptr;
        bool taken = false; // a panel took the pointer, whether or not `object` is set
    };
    Hit HitTestPanels(Vec2 pixel);
    // Hides the top-most active panel that closes on Esc; false when there is none.
    bool CloseTopPanel();
    // Whether the window's Esc closed a panel among this frame's events: that press is spent.
    bool EscapeClosedPanelThisFrame() const { return escapeClosedPanel_; }
    const Element* FindElement(const GameObject& object);

    // Pointer input in window pixels. Returns true when the canvas took it (a button or slider).
    bool PointerDown(Vec2 pixel);
    void PointerMove(Vec2 pixel);
    bool PointerUp(Vec2 pixel);
    // Whether an active canvas holds the pointer (Canvas::takesPointer).
    bool IsPointerTaken() const;
    // Whether a press of the mouse's left button among this frame's events landed on an element
    // that takes the pointer. A press and its release in one frame may have clicked a button
    // that hid itself by then, so a hit test after the events cannot tell.
    bool PressLandedOnCanvasThisFrame() const { return pressLandedOnCanvas_; }
    // Where the pointer is while a canvas holds it, window pixels (y down).
    Vec2 GetHeldPointer() const { return heldPointer_; }

    // Clicks the button at a '/'-separated path of object names from a root object; an error
    // message when there is none or it can't be clicked now, else "".
    std::string ClickPath(const std::string& path);

    void OnInput() override;
    void OnEndOfFrame() override;
    // Canvases while active (they call these themselves).
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

private:
    // The layout the pointer acts on: the one drawn last (what the player sees, so the frame's
    // pointer events need no walk of their own), or in a run that draws nothing the one the
    // frame's first look-up made. Laid out again when the frame's hooks may have changed the
    // canvas (at the end of each frame), when anything was made, destroyed, switched on or off
    // (the engine's lookup version), when canvases come or go, or when the window's size changed.
    const std::vector<Element>& CurrentLayout();
    void Walk(Transform& transform, const UiRect& parent, float canvasHeight, float scale, float alpha,
              bool interactable, bool blocks);
    void WalkChildren(Transform& transform, const UiRect& rect, float canvasHeight, float scale, float alpha,
                      bool interactable, bool blocks);
    void Draw(UiDrawList& list);
    void HandleEvent(const SDL_Event& event);
    bool CanClick(Button& button);
    bool CanSlide(Slider& slider);
    void HandleHeldPointer(const SDL_Event& event, bool locked, Vec2 ratio);
    void QuietGameMouse();
    bool UpdatePointerHold();
    void DrawHeldPointer(UiDrawList& list);
    void HandleTouches(std::span<const Touch> touches);
    void ReleaseTouch(size_t index, bool click, Vec2 pixel);
    bool IsHeldByOther(const Button& button, int fingerId) const;
    // A drag along a scroll list, by the mouse or a finger: it scrolls once it has gone far
    // enough, and then the button it started on is no longer pressed.
    struct ListDrag {
        Ref<ScrollList> list;
        Vec2 start{0.0f};
        int firstLine = 0;
        bool dragging = false;
    };
    static ListDrag StartListDrag(GameObject& hit, Vec2 pixel);
    bool MoveListDrag(ListDrag& drag, Vec2 pixel); // true when the drag scrolls (from now on)
    void Wheel(int steps);

    Engine& engine_;
    int windowToken_ = 0;
    int overlayToken_ = 0;
    std::vector<Element> elements_;
    bool layoutCurrent_ = false;       // elements_ still hold for the pointer (see CurrentLayout)
    uint64_t layoutLookupVersion_ = 0; // the engine's lookup version when they were laid out
    Vec2 layoutScreen_{0.0f};          // window pixels they were laid out for
    // Reused every frame: laying out and drawing allocate nothing once warmed up.
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> sortedCanvases_;
    std::vector<Graphic*> graphics_;
    Ref<Button> pressedButton_;
    Ref<Slider> draggedSlider_;
    ListDrag mouseDrag_;
    Vec2 mousePixel_{0.0f}; // where the free mouse last was, window pixels
    // What each finger on the canvas holds.
    struct TouchPress {
        int fingerId = -1;
        Ref<Button> button;
        Ref<Slider> slider;
        ListDrag drag;
    };
    std::vector<TouchPress> touchPresses_;
    std::shared_ptr<UiSystem*> self_; // the input system's touch handler checks we are alive
    Vec2 heldPointer_{0.0f};
    bool pointerHeld_ = false;                // a canvas held the pointer when last looked
    bool pressLandedOnCanvas_ = false;        // since the last end of frame
    bool escapeClosedPanel_ = false;          // since the last end of frame
    std::shared_ptr<Texture> pointerTexture_; // the pointer drawn while the cursor is locked
};

} // namespace engine
