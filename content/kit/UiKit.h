#pragma once

// Small builders for the canvases content makes: an element at an anchor, a centred label, a
// coloured button with a caption. Sizes and positions are canvas units of the canvas's
// reference resolution.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/MathTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/settings/LocalizedTexts.h"

namespace content {

// A child of `parent` named `name`, placed by its anchor, with a component T.
template <class T>
T& UiElement(engine::Engine& engine, std::string_view name, engine::Transform& parent, engine::Vec2 anchor,
             engine::Vec2 position, engine::Vec2 size) {
    engine::GameObject& object = engine.CreateObject(std::string(name), &parent);
    object.AddComponent<engine::RectTransform>().SetAnchored(anchor, position, size);
    return object.AddComponent<T>();
}

// Centred text, anchored at the middle of `parent`.
inline engine::Text& UiLabel(engine::Engine& engine, std::string_view name, engine::Transform& parent,
                             engine::Vec2 position, engine::Vec2 size, const std::string& text,
                             float fontSize) {
    auto& label = UiElement<engine::Text>(engine, name, parent, {0.5f, 0.5f}, position, size);
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = engine::Text::Align::MiddleCenter;
    return label;
}

// A coloured face with its caption centred on it, and the button that makes it clickable.
inline engine::Button& UiButton(engine::Engine& engine, std::string_view name, engine::Transform& parent,
                                engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                                engine::Vec4 colour, const std::string& caption, float fontSize = 28.0f) {
    auto& face = UiElement<engine::Image>(engine, name, parent, anchor, position, size);
    face.color = colour;
    UiLabel(engine, "Label", face.GetTransform(), {0.0f, 0.0f}, size, caption, fontSize);
    return face.GetGameObject().AddComponent<engine::Button>();
}

// The keeper of texts in the chosen language for `label`: the nearest above it, else one made on
// the canvas it is drawn on (else on its topmost parent).
inline LocalizedTexts& TextsFor(engine::Text& label) {
    engine::GameObject& object = label.GetGameObject();
    if (auto* texts = object.GetComponentInParent<LocalizedTexts>()) {
        return *texts;
    }
    if (auto* canvas = object.GetComponentInParent<engine::Canvas>()) {
        return canvas->GetGameObject().AddComponent<LocalizedTexts>();
    }
    engine::Transform* top = &object.GetTransform();
    while (top->GetParent()) {
        top = top->GetParent();
    }
    return top->GetGameObject().AddComponent<LocalizedTexts>();
}

// `label` shows the interface text `id` (with `value` in its "{}") in the chosen language, now and
// after every language switch.
inline engine::Text& Localize(engine::Text& label, std::string id,
                              std::optional<std::string> value = std::nullopt) {
    TextsFor(label).Add(label, std::move(id), std::move(value));
    return label;
}

// The caption UiButton put on `button`.
inline engine::Text& CaptionOf(engine::Button& button) {
    return *button.GetTransform().Find("Label")->GetGameObject().GetComponent<engine::Text>();
}

inline engine::Button& Localize(engine::Button& button, std::string id,
                                std::optional<std::string> value = std::nullopt) {
    Localize(CaptionOf(button), std::move(id), std::move(value));
    return button;
}

// The fly-energy gauge (a shaded box with a caption and a bar on a dark track), top
// left of `parent`; returns the bar, whose horizontal fill is the energy left (0..1).
inline engine::Image& UiFlyGauge(engine::Engine& engine, std::string_view name, engine::Transform& parent) {
    auto& gauge =
        UiElement<engine::Image>(engine, name, parent, {0.0f, 1.0f}, {20.0f, -20.0f}, {330.0f, 56.0f});
    gauge.color = engine::Vec4(0.0f, 0.0f, 0.0f, 0.55f);
    gauge.raycastTarget = false;
    auto& caption = UiElement<engine::Text>(engine, "Caption", gauge.GetTransform(), {0.0f, 0.5f},
                                            {12.0f, 0.0f}, {96.0f, 40.0f});
    Localize(caption, "gauge.fly");
    caption.fontSize = 26.0f;
    caption.alignment = engine::Text::Align::MiddleLeft;
    auto& track = UiElement<engine::Image>(engine, "Track", gauge.GetTransform(), {1.0f, 0.5f},
                                           {-12.0f, 0.0f}, {210.0f, 24.0f});
    track.color = engine::Vec4(0.15f, 0.15f, 0.18f, 0.9f);
    track.raycastTarget = false;
    engine::GameObject& fillObject = engine.CreateObject("Fill", &track.GetTransform());
    fillObject.AddComponent<engine::RectTransform>().SetStretch(3.0f);
    auto& fill = fillObject.AddComponent<engine::Image>();
    fill.color = engine::Vec4(0.35f, 0.8f, 1.0f, 1.0f);
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.raycastTarget = false;
    return fill;
}

} // namespace content
