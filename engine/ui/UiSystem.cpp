#include "engine/ui/UiSystem.h"

#include <algorithm>

#include <SDL2/SDL_events.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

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

const std::vector<UiSystem::Element>& UiSystem::Layout() {
    elements_.clear();
    const RenderSystem& render = RenderSystem::Get(engine_);
    const Vec2 screen(static_cast<float>(render.ScreenWidth()), static_cast<float>(render.ScreenHeight()));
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
    for (Transform* child : transform.GetChildren()) {
        Walk(*child, rect, canvasHeight, scale, alpha, interactable, blocks);
    }
}

void UiSystem::Register(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) {
        canvases_.push_back(&canvas);
    }
}

void UiSystem::Unregister(Canvas& canvas) {
    std::erase(canvases_, &canvas);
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
}

GameObject* UiSystem::HitTest(Vec2 pixel) {
    const auto& elements = Layout();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->blocksRaycasts || !it->rect.Contains(pixel)) {
            continue;
        }
        graphics_.clear();
        it->object->GetComponents(graphics_);
        if (std::any_of(graphics_.begin(), graphics_.end(),
                        [](const Graphic* g) { return g->IsEnabled() && g->raycastTarget; })) {
            return it->object;
        }
    }
    return nullptr;
}

const UiSystem::Element* UiSystem::FindElement(const GameObject& object) {
    for (const Element& element : Layout()) {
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

bool UiSystem::PointerDown(Vec2 pixel) {
    GameObject* hit = HitTest(pixel);
    if (!hit) {
        return false;
    }
    if (auto* slider = hit->GetComponentInParent<Slider>();
        slider && slider->interactable && slider->IsActiveAndEnabled()) {
        draggedSlider_ = slider;
        PointerMove(pixel);
        return true;
    }
    if (auto* button = hit->GetComponentInParent<Button>(); button && CanClick(*button)) {
        pressedButton_ = button;
        button->SetPressed(true);
        return true;
    }
    return false;
}

void UiSystem::PointerMove(Vec2 pixel) {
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
    if (draggedSlider_) {
        draggedSlider_.Reset();
        return true;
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
    if (!CanClick(*button)) {
        return "ui click: \"" + path + "\" is hidden or not interactable";
    }
    button->Click();
    return {};
}

void UiSystem::HandleEvent(const SDL_Event& event) {
    RenderSystem& render = RenderSystem::Get(engine_);
    const bool locked = render.GetCursor().IsLocked();
    const Vec2 screen(static_cast<float>(render.ScreenWidth()), static_cast<float>(render.ScreenHeight()));
    const Vec2 ratio = render.PixelsPerPoint();
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (!locked && event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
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
    // Touches arrive as fractions of the window.
    case SDL_FINGERDOWN:
        PointerDown(Vec2(event.tfinger.x, event.tfinger.y) * screen);
        break;
    case SDL_FINGERMOTION:
        PointerMove(Vec2(event.tfinger.x, event.tfinger.y) * screen);
        break;
    case SDL_FINGERUP:
        PointerUp(Vec2(event.tfinger.x, event.tfinger.y) * screen);
        break;
    default:
        break;
    }
}

void UiSystem::OnEndOfFrame() {
    // A pressed button that was destroyed or hidden lets go.
    if (Button* button = pressedButton_.Get(); button && !button->IsActiveAndEnabled()) {
        button->SetPressed(false);
        pressedButton_.Reset();
    }
}

} // namespace engine
