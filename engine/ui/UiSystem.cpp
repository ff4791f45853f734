#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL_events.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiPanel.h"

namespace engine {

namespace {

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) {
            parts.push_back(path.substr(start, end - start));
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return parts;
}

} // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    // The input devices hear every window event before the canvas does, so that a canvas that
    // holds the pointer can take back from the game's mouse what an event gave it.
    InputSystem& input = InputSystem::Get(engine);
    // Either system may go first when the engine does; the handler outlives us harmlessly.
    self_ = std::make_shared<UiSystem*>(this);
    input.AddTouchHandler([alive = std::weak_ptr<UiSystem*>(self_)](std::span<const Touch> touches) {
        if (const auto self = alive.lock()) {
            (*self)->HandleTouches(touches);
        }
    });
    touchPresses_.reserve(16);
    RenderSystem& render = RenderSystem::Get(engine);
    overlayToken_ = render.AddOverlay([this](UiDrawList& list, int, int) { Draw(list); });
    windowToken_ = engine.GetWindowEvents().Add([this](const SDL_Event& event) { HandleEvent(event); });
    engine.GetScriptRouter().Register(
        "ui",
        [this](const ScriptEvent& event) {
            const std::string error = ClickPath(event.args.size() == 2 ? event.args[1] : std::string());
            if (!error.empty()) {
                EngineLog::Warning("input script line {}: {}", event.line, error);
            }
        },
        [](const ScriptEvent& event) -> std::string {
            if (event.args.size() != 2 || event.args[0] != "click") {
                return "expected \"ui click OBJECT/PATH\"";
            }
            return {};
        });
}

// Systems go only with their engine (the render system may already be gone), so the overlay
// is left in place; the window listeners belong to the engine core and outlive us.
UiSystem::~UiSystem() {
    engine_.GetWindowEvents().Remove(windowToken_);
}

UiSystem& UiSystem::Get(Engine& engine) {
    if (auto* system = engine.GetSystem<UiSystem>()) {
        return *system;
    }
    return engine.AddSystem<UiSystem>(engine);
}

const std::vector<UiSystem::Element>& UiSystem::CurrentLayout() {
    const RenderSystem& render = RenderSystem::Get(engine_);
    const Vec2 screen(static_cast<float>(render.ScreenWidth()), static_cast<float>(render.ScreenHeight()));
    if (layoutCurrent_ && layoutLookupVersion_ == engine_.GetLookupVersion() && layoutScreen_ == screen) {
        return elements_;
    }
    return Layout();
}

const std::vector<UiSystem::Element>& UiSystem::Layout() {
    elements_.clear();
    const RenderSystem& render = RenderSystem::Get(engine_);
    const Vec2 screen(static_cast<float>(render.ScreenWidth()), static_cast<float>(render.ScreenHeight()));
    layoutCurrent_ = true;
    layoutLookupVersion_ = engine_.GetLookupVersion();
    layoutScreen_ = screen;
    sortedCanvases_.assign(canvases_.begin(), canvases_.end());
    std::stable_sort(sortedCanvases_.begin(), sortedCanvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* canvas : sortedCanvases_) {
        if (canvas->GetGameObject().GetTransform().GetParent() && canvas->GetGameObject()
                                                                      .GetTransform()
                                                                      .GetParent()
                                                                      ->GetGameObject()
                                                                      .GetComponentInParent<Canvas>()) {
            continue; // a nested canvas lays out as part of its parent
        }
        const float scale = canvas->ScaleFactor(screen);
        const Vec2 size = canvas->Size(screen);
        Walk(canvas->GetTransform(), UiRect{Vec2(0.0f), size}, size.y, scale, 1.0f, true, true);
    }
    return elements_;
}

void UiSystem::Walk(Transform& transform, const UiRect& parent, float canvasHeight, float scale, float alpha,
                    bool interactable, bool blocks) {
    GameObject& object = transform.GetGameObject();
    if (!object.IsActiveInHierarchy()) {
        return;
    }
    UiRect rect = parent;
    if (const auto* placement = object.GetComponent<RectTransform>(); placement && placement->IsEnabled()) {
        rect = placement->Place(parent);
    }
    if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->IsEnabled()) {
        alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        interactable = interactable && group->interactable;
        blocks = blocks && group->blocksRaycasts;
    }
    Element element;
    element.object = &object;
    element.rect = {Vec2(rect.min.x, canvasHeight - rect.Max().y) * scale, rect.size * scale};
    element.scale = scale;
    element.alpha = alpha;
    element.interactable = interactable;
    element.blocksRaycasts = blocks;
    elements_.push_back(element);
    WalkChildren(transform, rect, canvasHeight, scale, alpha, interactable, blocks);
}

// Children that are panels go after the others, in their own order: a panel is never beneath a
// sibling that is not one.
void UiSystem::WalkChildren(Transform& transform, const UiRect& rect, float canvasHeight, float scale,
                            float alpha, bool interactable, bool blocks) {
    const auto isPanel = [](Transform* child) {
        const auto* panel = child->GetGameObject().GetComponent<UiPanel>();
        return panel && panel->IsEnabled();
    };
    for (const bool panels : {false, true}) {
        for (Transform* child : transform.GetChildren()) {
            if (isPanel(child) == panels) {
                Walk(*child, rect, canvasHeight, scale, alpha, interactable, blocks);
            }
        }
    }
}

void UiSystem::Register(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) {
        canvases_.push_back(&canvas);
        layoutCurrent_ = false;
        UpdatePointerHold();
    }
}

bool UiSystem::IsPointerTaken() const {
    return std::any_of(canvases_.begin(), canvases_.end(), [](const Canvas* c) { return c->takesPointer; });
}

// Checked at every mouse event, every frame and on every new canvas, so that a canvas whose
// flag is set after it became active holds the pointer before anything reaches the game.
bool UiSystem::UpdatePointerHold() {
    const bool taken = IsPointerTaken();
    if (taken && !pointerHeld_) {
        // The pointer starts in the middle of the screen, and a button the game held (a fire
        // held down) lets go: from now on the game's mouse is at rest.
        const RenderSystem& render = RenderSystem::Get(engine_);
        heldPointer_ =
            Vec2(static_cast<float>(render.ScreenWidth()), static_cast<float>(render.ScreenHeight())) * 0.5f;
        QuietGameMouse();
    }
    pointerHeld_ = taken;
    return taken;
}

void UiSystem::OnInput() {
    UpdatePointerHold();
}

void UiSystem::QuietGameMouse() {
    if (InputDevice* mouse = InputSystem::Get(engine_).GetMouse()) {
        mouse->ResetAll();
    }
}

void UiSystem::Unregister(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    layoutCurrent_ = false;
    UpdatePointerHold();
}

void UiSystem::Draw(UiDrawList& list) {
    for (const Element& element : Layout()) {
        graphics_.clear();
        element.object->GetComponents(graphics_);
        for (Graphic* graphic : graphics_) {
            if (graphic->IsEnabled()) {
                graphic->Draw(list, element.rect, element.scale, element.alpha);
            }
        }
    }
    if (UpdatePointerHold() && RenderSystem::Get(engine_).GetCursor().IsLocked()) {
        DrawHeldPointer(list);
    }
}

// The locked cursor is hidden by the window, so the canvas that holds the pointer shows where
// it is: an arrow with a dark rim, its tip on the pointer, 32 pixels tall at 1080 lines.
void UiSystem::DrawHeldPointer(UiDrawList& list) {
    if (!pointerTexture_) {
        pointerTexture_ = Texture::Solid(255, 255, 255, 255);
    }
    const RenderSystem& render = RenderSystem::Get(engine_);
    const float size = std::max(16.0f, 32.0f * static_cast<float>(render.ScreenHeight()) / 1080.0f);
    const Vec2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    const auto arrow = [&](float grow, Vec4 color) {
        const Vec2 tip = heldPointer_ - Vec2(grow * 0.5f, grow);
        const float s = size + 2.0f * grow;
        const Vec2 corners[4] = {tip, tip + Vec2(0.7f * s, 0.7f * s), tip + Vec2(0.3f * s, 0.72f * s),
                                 tip + Vec2(0.0f, s)};
        list.AddQuad(pointerTexture_.get(), corners, uvs, color);
    };
    arrow(2.0f, Vec4(0.0f, 0.0f, 0.0f, 0.9f));
    arrow(0.0f, Vec4(1.0f));
}

GameObject* UiSystem::HitTest(Vec2 pixel) {
    return HitTestPanels(pixel).object;
}

// Drawing order backwards: an element's children come after it, so they are tried before it,
// and a panel is reached only after everything drawn over it was tried.
UiSystem::Hit UiSystem::HitTestPanels(Vec2 pixel) {
    const auto& elements = CurrentLayout();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->blocksRaycasts) {
            continue;
        }
        const bool inside = it->rect.Contains(pixel);
        const auto* panel = it->object->GetComponent<UiPanel>();
        if (panel && !panel->IsEnabled()) {
            panel = nullptr;
        }
        if (!inside && !(panel && panel->modal)) {
            continue;
        }
        graphics_.clear();
        it->object->GetComponents(graphics_);
        const bool caught = inside && std::any_of(graphics_.begin(), graphics_.end(), [](const Graphic* g) {
                                return g->IsEnabled() && g->raycastTarget;
                            });
        if (caught) {
            return {it->object, panel != nullptr};
        }
        if (panel && panel->modal) {
            return {nullptr, true}; // the view around a modal panel: nothing beneath reacts
        }
        if (panel) {
            return {it->object, true}; // inside a panel, where it shows nothing
        }
    }
    return {};
}

bool UiSystem::CloseTopPanel() {
    const auto& elements = CurrentLayout();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const auto* panel = it->object->GetComponent<UiPanel>();
        if (panel && panel->IsEnabled() && panel->closeOnEscape) {
            it->object->SetActive(false);
            return true;
        }
    }
    return false;
}

const UiSystem::Element* UiSystem::FindElement(const GameObject& object) {
    for (const Element& element : CurrentLayout()) {
        if (element.object == &object) {
            return &element;
        }
    }
    return nullptr;
}

bool UiSystem::CanClick(Button& button) {
    if (!button.IsActiveAndEnabled() || !button.interactable) {
        return false;
    }
    const Element* element = FindElement(button.GetGameObject());
    return element && element->interactable;
}

// As for buttons: a group above that is not interactable holds the slider still too.
bool UiSystem::CanSlide(Slider& slider) {
    if (!slider.IsActiveAndEnabled() || !slider.interactable) {
        return false;
    }
    const Element* element = FindElement(slider.GetGameObject());
    return element && element->interactable;
}

bool UiSystem::PointerDown(Vec2 pixel) {
    mouseDrag_ = {};
    GameObject* hit = HitTest(pixel);
    if (!hit) {
        return false;
    }
    pressLandedOnCanvas_ = true;
    if (auto* slider = hit->GetComponentInParent<Slider>(); slider && CanSlide(*slider)) {
        draggedSlider_ = slider;
        PointerMove(pixel);
        return true;
    }
    mouseDrag_ = StartListDrag(*hit, pixel);
    if (auto* button = hit->GetComponentInParent<Button>(); button && CanClick(*button)) {
        pressedButton_ = button;
        button->SetPressed(true);
        return true;
    }
    return mouseDrag_.list.Get() != nullptr;
}

UiSystem::ListDrag UiSystem::StartListDrag(GameObject& hit, Vec2 pixel) {
    ListDrag drag;
    if (auto* list = hit.GetComponentInParent<ScrollList>(); list && list->IsActiveAndEnabled()) {
        drag.list = list;
        drag.start = pixel;
        drag.firstLine = list->FirstLine();
    }
    return drag;
}

bool UiSystem::MoveListDrag(ListDrag& drag, Vec2 pixel) {
    ScrollList* list = drag.list.Get();
    const Element* element = list ? FindElement(list->GetGameObject()) : nullptr;
    if (!element || list->lineStep <= 0.0f) {
        return false;
    }
    const float step = list->lineStep * element->scale; // window pixels a line
    // Window pixels are y down: a drag upwards brings the lines below into view.
    const float moved = drag.start.y - pixel.y;
    if (!(step > 0.0f) || !std::isfinite(moved)) {
        return false;
    }
    if (!drag.dragging && std::abs(moved) < 0.4f * step) {
        return false; // a finger's wobble on a button is still a press
    }
    const bool started = !drag.dragging;
    drag.dragging = true;
    // Lines past either end stop there: a number of lines the list can never have is as good.
    const float lines = std::clamp(moved / step, -1.0e6f, 1.0e6f);
    list->ScrollTo(drag.firstLine + static_cast<int>(std::lround(lines)));
    return started;
}

// Wheel steps, positive away from the player: over a scroll list they scroll it, a line a step.
void UiSystem::Wheel(int steps) {
    const Vec2 pixel = pointerHeld_ ? heldPointer_ : mousePixel_;
    GameObject* hit = steps != 0 ? HitTest(pixel) : nullptr;
    if (auto* list = hit ? hit->GetComponentInParent<ScrollList>() : nullptr;
        list && list->IsActiveAndEnabled()) {
        list->ScrollBy(-std::clamp(steps, -1000000, 1000000)); // no overflow from a forged event
    }
}

void UiSystem::PointerMove(Vec2 pixel) {
    if (mouseDrag_.list && MoveListDrag(mouseDrag_, pixel)) {
        if (Button* button = pressedButton_.Get()) {
            button->SetPressed(false);
        }
        pressedButton_.Reset();
    }
    Slider* slider = draggedSlider_.Get();
    if (!slider) {
        return;
    }
    if (const Element* element = FindElement(slider->GetGameObject());
        element && element->rect.size.x > 0.0f) {
        slider->SetNormalizedValue((pixel.x - element->rect.min.x) / element->rect.size.x);
    }
}

bool UiSystem::PointerUp(Vec2 pixel) {
    const bool dragged = mouseDrag_.dragging;
    mouseDrag_ = {};
    if (draggedSlider_) {
        draggedSlider_.Reset();
        return true;
    }
    if (dragged) {
        return true; // the drag scrolled: no click
    }
    Button* button = pressedButton_.Get();
    pressedButton_.Reset();
    if (!button) {
        return false;
    }
    button->SetPressed(false);
    // A click is a release over the button that was pressed (sliding off cancels it).
    GameObject* hit = HitTest(pixel);
    if (hit && hit->GetComponentInParent<Button>() == button && CanClick(*button)) {
        button->Click();
    }
    return true;
}

std::string UiSystem::ClickPath(const std::string& path) {
    const std::vector<std::string> parts = SplitPath(path);
    if (parts.empty()) {
        return "ui click: no object path given";
    }
    GameObject* root = nullptr;
    engine_.ForEachLoadedObject([&](GameObject& object) {
        if (!root && !object.GetTransform().GetParent() && object.GetName() == parts.front()) {
            root = &object;
        }
    });
    Transform* at = root ? &root->GetTransform() : nullptr;
    for (size_t i = 1; at && i < parts.size(); ++i) {
        at = at->Find(parts[i]);
    }
    if (!at) {
        return "ui click: no object \"" + path + "\"";
    }
    auto* button = at->GetGameObject().GetComponent<Button>();
    if (!button) {
        return "ui click: \"" + path + "\" is not a button";
    }
    // As a player would scroll to it first.
    if (auto* list = button->GetGameObject().GetComponentInParent<ScrollList>();
        list && list->IsActiveAndEnabled() && list->Reveal(button->GetGameObject())) {
        layoutCurrent_ = false;
    }
    if (!CanClick(*button)) {
        return "ui click: \"" + path + "\" is hidden or not interactable";
    }
    button->Click();
    return {};
}

void UiSystem::HandleHeldPointer(const SDL_Event& event, bool locked, Vec2 ratio) {
    const RenderSystem& render = RenderSystem::Get(engine_);
    const Vec2 screen(static_cast<float>(render.ScreenWidth()), static_cast<float>(render.ScreenHeight()));
    // With the cursor locked only the motion is real (the window keeps the cursor still); free,
    // the cursor's own position is the pointer.
    const auto place = [&](int x, int y) {
        if (!locked) {
            heldPointer_ = Vec2(static_cast<float>(x), static_cast<float>(y)) * ratio;
        }
    };
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (locked) {
            heldPointer_ +=
                Vec2(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel)) * ratio;
            heldPointer_ = glm::clamp(heldPointer_, Vec2(0.0f), glm::max(screen - Vec2(1.0f), Vec2(0.0f)));
        } else {
            place(event.motion.x, event.motion.y);
        }
        PointerMove(heldPointer_);
        break;
    case SDL_MOUSEBUTTONDOWN:
        place(event.button.x, event.button.y);
        if (event.button.button == SDL_BUTTON_LEFT) {
            PointerDown(heldPointer_);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        place(event.button.x, event.button.y);
        if (event.button.button == SDL_BUTTON_LEFT) {
            PointerUp(heldPointer_);
        }
        break;
    case SDL_MOUSEWHEEL:
        Wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
        break;
    default:
        break;
    }
    // Whatever the event gave the game's mouse (a press, motion that turns the view, a scroll
    // that changes weapon) is taken back.
    QuietGameMouse();
}

void UiSystem::HandleEvent(const SDL_Event& event) {
    // By scancode: the key in the Esc place whatever the layout, as the action map reads keys.
    if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE && !event.key.repeat) {
        escapeClosedPanel_ = CloseTopPanel() || escapeClosedPanel_;
        return;
    }
    RenderSystem& render = RenderSystem::Get(engine_);
    const bool locked = render.GetCursor().IsLocked();
    const Vec2 ratio = render.PixelsPerPoint();
    const bool mouseEvent = (event.type == SDL_MOUSEMOTION && event.motion.which != SDL_TOUCH_MOUSEID) ||
                            ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                             event.button.which != SDL_TOUCH_MOUSEID) ||
                            (event.type == SDL_MOUSEWHEEL && event.wheel.which != SDL_TOUCH_MOUSEID);
    if (mouseEvent && UpdatePointerHold()) {
        HandleHeldPointer(event, locked, ratio);
        return;
    }
    if (event.type == SDL_MOUSEMOTION && event.motion.which != SDL_TOUCH_MOUSEID) {
        mousePixel_ = Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)) * ratio;
    } else if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
               event.button.which != SDL_TOUCH_MOUSEID) {
        mousePixel_ = Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)) * ratio;
    }
    switch (event.type) {
    case SDL_MOUSEWHEEL:
        if (!locked && event.wheel.which != SDL_TOUCH_MOUSEID) {
            Wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // While the mouse is a finger its left button comes through the touch list.
        if (!locked && event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
            !InputSystem::Get(engine_).IsMouseAsFinger()) {
            PointerDown(Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)) * ratio);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
            PointerUp(Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)) * ratio);
        }
        break;
    case SDL_MOUSEMOTION:
        if (!locked && event.motion.which != SDL_TOUCH_MOUSEID) {
            PointerMove(Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)) * ratio);
        }
        break;
    default:
        break;
    }
}

void UiSystem::OnEndOfFrame() {
    layoutCurrent_ = false; // the frame's hooks may have moved, shown or hidden anything
    pressLandedOnCanvas_ = false;
    escapeClosedPanel_ = false;
    // A pressed button that was destroyed or hidden lets go.
    if (Button* button = pressedButton_.Get(); button && !button->IsActiveAndEnabled()) {
        button->SetPressed(false);
        pressedButton_.Reset();
    }
    for (TouchPress& press : touchPresses_) {
        if (Button* button = press.button.Get(); button && !button->IsActiveAndEnabled()) {
            button->SetPressed(false);
            press.button.Reset();
        }
    }
}

bool UiSystem::IsHeldByOther(const Button& button, int fingerId) const {
    if (pressedButton_.Get() == &button) {
        return true;
    }
    return std::any_of(touchPresses_.begin(), touchPresses_.end(), [&](const TouchPress& press) {
        return press.fingerId != fingerId && press.button.Get() == &button;
    });
}

void UiSystem::ReleaseTouch(size_t index, bool click, Vec2 pixel) {
    const TouchPress press = touchPresses_[index];
    touchPresses_.erase(touchPresses_.begin() + static_cast<std::ptrdiff_t>(index));
    Button* button = press.button.Get();
    if (!button) {
        return;
    }
    if (!IsHeldByOther(*button, press.fingerId)) {
        button->SetPressed(false);
    }
    // As with the mouse: a click is a lift over the button the finger pressed.
    if (click && !press.drag.dragging) {
        GameObject* hit = HitTest(pixel);
        if (hit && hit->GetComponentInParent<Button>() == button && CanClick(*button)) {
            button->Click();
        }
    }
}

void UiSystem::HandleTouches(std::span<const Touch> touches) {
    InputSystem& input = InputSystem::Get(engine_);
    const RenderSystem& render = RenderSystem::Get(engine_);
    // Touches are input pixels with y up; the canvas lays out in window pixels with y down.
    const Vec2 inputSize = glm::max(input.GetScreenSize(), Vec2(1.0f));
    const Vec2 screen(static_cast<float>(render.ScreenWidth()), static_cast<float>(render.ScreenHeight()));
    const auto toPixel = [&](Vec2 at) {
        return Vec2(at.x / inputSize.x, 1.0f - at.y / inputSize.y) * screen;
    };

    // Fingers that left the list without lifting (the screen went away) let go without a click.
    for (size_t i = touchPresses_.size(); i-- > 0;) {
        const int id = touchPresses_[i].fingerId;
        if (std::none_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; })) {
            ReleaseTouch(i, false, Vec2(0.0f));
        }
    }
    for (const Touch& touch : touches) {
        const Vec2 pixel = toPixel(touch.position);
        const auto held =
            std::find_if(touchPresses_.begin(), touchPresses_.end(),
                         [&](const TouchPress& press) { return press.fingerId == touch.fingerId; });
        if (held != touchPresses_.end()) {
            if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
                ReleaseTouch(static_cast<size_t>(held - touchPresses_.begin()),
                             touch.phase == TouchPhase::Ended, pixel);
            } else if (Slider* slider = held->slider.Get()) {
                if (const Element* element = FindElement(slider->GetGameObject());
                    element && element->rect.size.x > 0.0f) {
                    slider->SetNormalizedValue((pixel.x - element->rect.min.x) / element->rect.size.x);
                }
            } else if (held->drag.list && MoveListDrag(held->drag, pixel)) {
                if (Button* button = held->button.Get(); button && !IsHeldByOther(*button, held->fingerId)) {
                    button->SetPressed(false);
                }
                held->button.Reset();
            }
            continue;
        }
        if (touch.phase != TouchPhase::Began || input.IsFingerClaimed(touch.fingerId)) {
            continue;
        }
        if (IsPointerTaken()) {
            // A canvas that holds the pointer takes every finger from the game; the mouse's own
            // presses reach it as a pointer (above), not twice.
            input.ClaimFinger(touch.fingerId, this);
            if (touch.fingerId == input.GetMouseFingerId()) {
                continue;
            }
        }
        const Hit found = HitTestPanels(pixel);
        GameObject* hit = found.object;
        if (!hit) {
            if (found.taken) {
                input.ClaimFinger(touch.fingerId, this); // beside a modal panel: nothing beneath it
            }
            continue;
        }
        TouchPress press;
        press.fingerId = touch.fingerId;
        if (auto* slider = hit->GetComponentInParent<Slider>(); slider && CanSlide(*slider)) {
            press.slider = slider;
            if (const Element* element = FindElement(slider->GetGameObject());
                element && element->rect.size.x > 0.0f) {
                slider->SetNormalizedValue((pixel.x - element->rect.min.x) / element->rect.size.x);
            }
        } else if (auto* button = hit->GetComponentInParent<Button>(); button && CanClick(*button)) {
            press.button = button;
            press.drag = StartListDrag(*hit, pixel);
            button->SetPressed(true);
        } else if (ListDrag drag = StartListDrag(*hit, pixel); drag.list) {
            press.drag = drag; // on a list between its buttons: a drag scrolls it
        } else {
            if (found.taken) {
                input.ClaimFinger(touch.fingerId, this); // on a panel: never the controls under it
            }
            continue;
        }
        input.ClaimFinger(touch.fingerId, this);
        touchPresses_.push_back(press);
    }
}

} // namespace engine
