/*
 * Builds a canvas of play aids under the player and keeps it up to date after each frame: a frame
 * counter, a caption when a reload is done and a marker that points to a nextbot. The options are
 * read afresh each frame, and two message handlers write the same options, so a switch takes
 * effect without a call to the overlay. Hidden parts are switched off as objects and stay in
 * place. The marker works from a list of nextbots gathered now and then, whose entries are checked
 * again at each use.
 */
#include "content/care/CareOverlay.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "content/kit/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/ai/Nextbot.h"
#include "game/care/Captions.h"
#include "game/care/Palette.h"
#include "game/character/Character.h"
#include "game/roles/WeaponBehaviour.h"
#include "game/settings/CareOptions.h"
#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Where the marker sits: on an ellipse around the crosshair, in canvas units (1280 × 720), at the
// nextbot's bearing: up is ahead, down behind.
constexpr Vec2 kMarkerRing{330.0f, 230.0f};
constexpr float kChestHeight = 1.2f;         // metres above a nextbot's feet that the eyes look for
constexpr float kRayStart = 0.5f;            // metres out from the eyes: clear of the player's own body
constexpr uint64_t kNextbotSearchEvery = 15; // frames; a search visits every object
constexpr float kFpsEvery = 0.5f;            // seconds of real time between counter updates

// Sets `label`'s text from a small buffer without allocating once its capacity suffices.
template <class... Args>
void SetText(engine::Text& label, fmt::format_string<Args...> format, Args&&... args) {
    char buffer[64];
    // format_to_n reports the length the whole text would have had, even when it was cut. A
    // 70-byte text leaves 63 bytes in the buffer, so the view has to be clamped or it would read
    // past the end.
    const auto end = fmt::format_to_n(buffer, sizeof buffer - 1, format, std::forward<Args>(args)...);
    const std::string_view text(buffer, end.size < sizeof buffer - 1 ? end.size : sizeof buffer - 1);
    if (label.text != text) {
        label.text.assign(text);
    }
}

// Walks up the parents, so a collider on a child object counts as part of its owner. The root
// itself counts too, and a null transform gives false.
bool IsPartOf(const engine::Transform* transform, const engine::Transform& root) {
    for (; transform; transform = transform->GetParent()) {
        if (transform == &root) {
            return true;
        }
    }
    return false;
}

class CareOverlay final : public engine::Component {
public:
    engine::Ref<Vantor::Tessark::Character> character;
    engine::Ref<engine::GameObject> marker; // moved along the ring
    engine::Ref<engine::Text> markerText;
    engine::Ref<engine::Text> reloadText;
    engine::Ref<engine::Text> fpsText;
    engine::Ref<engine::Image> pointer; // the marker's dot

protected:
    void OnCreate() override {
        nextbots_.reserve(64);
        // "1" switches the option on; other text switches it off.
        RegisterMessageHandler("Captions", [this](const std::string& text) {
            CareOptionsState::Get(GetEngine()).options.captions = text == "1";
        });
        RegisterMessageHandler("FpsCounter", [this](const std::string& text) {
            CareOptionsState::Get(GetEngine()).options.fpsCounter = text == "1";
        });
    }

    void OnAfterFrame() override {
        // The pointer is not among the required parts: it is touched only for its colour and
        // checked there.
        if (!character || !marker || !markerText || !reloadText || !fpsText) {
            return;
        }
        const CareOptions& options = CareOptionsState::Get(GetEngine()).options;
        const float dt = GetEngine().GetTime().UnscaledDeltaTime();
        // `palette_` starts as Standard, so without `coloured_` a player who uses that palette
        // would never pass this test on the first frame.
        if (options.palette != palette_ || !coloured_) {
            palette_ = options.palette;
            coloured_ = true;
            fpsText->color = PaletteColour(palette_, HudRole::Info);
            reloadText->color = PaletteColour(palette_, HudRole::Good);
            if (engine::Image* dot = pointer.Get()) {
                dot->color = PaletteColour(palette_, HudRole::Danger);
            }
        }
        UpdateFps(options.fpsCounter, dt);
        UpdateReload(options.captions, dt);
        UpdateMarker(options.captions);
    }

private:
    void UpdateFps(bool on, float dt) {
        Show(fpsText->GetGameObject(), on);
        if (!on) {
            // Starting again from zero keeps the frames before the counter was switched off out of
            // the next average.
            fpsFrames_ = 0;
            fpsTime_ = 0.0f;
            return;
        }
        ++fpsFrames_;
        fpsTime_ += dt;
        // The figure is an average over at least half a second: 30 frames in 0.5 s read as 60. An
        // empty label is filled at once rather than left blank for the first half second. A total
        // time of zero gives 0 instead of a division by zero.
        if (fpsTime_ >= kFpsEvery || fpsText->text.empty()) {
            SetText(*fpsText, "FPS {}",
                    fpsTime_ > 0.0f ? static_cast<int>(std::lround(fpsFrames_ / fpsTime_)) : 0);
            fpsFrames_ = 0;
            fpsTime_ = 0.0f;
        }
    }

    void UpdateReload(bool on, float dt) {
        const auto weapon = character->GetEquippedWeapon();
        const bool hasRounds = weapon && !weapon->GravityGun;
        // Updated even while captions are off, so that the tracker keeps up with the weapon and
        // switching them on does not start from an old state. A gravity gun is passed on like
        // empty hands, with no rounds and key 0. The key holds the index in the low 32 bits and
        // the generation in the high ones, so weapons that share an index but not a generation
        // stay distinct.
        reload_.Update(
            character->IsReloading(), hasRounds ? weapon->GetAmmunitionCurrent() : 0,
            hasRounds ? weapon->GetId().index + (static_cast<uint64_t>(weapon->GetId().generation) << 32) : 0,
            dt);
        Show(reloadText->GetGameObject(), on && reload_.Shown());
    }

    void UpdateMarker(bool on) {
        const auto camera = character->GetCameraWorld();
        if (!on || !camera || !character->GetGameObject().IsActiveInHierarchy()) {
            Show(marker.Get(), false);
            return;
        }
        // `nextSearch_` starts at 0, so the first pass always searches. A nextbot that appears
        // right after a search can go without a marker for up to 15 frames, a quarter of a second
        // at 60 frames per second.
        if (GetEngine().GetTime().FrameCount() >= nextSearch_) {
            nextSearch_ = GetEngine().GetTime().FrameCount() + kNextbotSearchEvery;
            nextbots_.clear();
            GetEngine().ForEachLoadedObject([&](engine::GameObject& object) {
                if (auto* bot = object.GetComponent<Nextbot>()) {
                    nextbots_.emplace_back(bot);
                }
            });
        }
        // Dead, inactive and destroyed ones stand at the world origin far below: never picked.
        const auto chest = [&](size_t i) {
            // The list may be some frames old, so the nextbot is looked up and tested on each
            // call, not just when it was found.
            Nextbot* bot = nextbots_[i].Get();
            if (!bot || bot->IsDead || !bot->GetGameObject().IsActiveInHierarchy()) {
                return Vec3(0.0f, -1e6f, 0.0f);
            }
            return bot->GetTransform().GetPosition() + Vec3(0.0f, kChestHeight, 0.0f);
        };
        care::View view;
        view.position = camera->GetTransform().GetPosition();
        view.rotation = camera->GetTransform().GetRotation();
        view.verticalFov = camera->fieldOfView;
        const engine::PhysicsWorld& physics = engine::PhysicsWorld::Get(GetEngine());
        const auto occluded = [&](size_t i) {
            const Vec3 to = chest(i) - view.position;
            const float distance = glm::length(to);
            // Closer than this there is no ray left to cast, and returning here also keeps the
            // division below away from zero.
            if (distance <= kRayStart) {
                return false;
            }
            const Vec3 direction = to / distance;
            engine::RaycastHit hit;
            // The start is moved 0.5 m out, so the length shrinks by as much: a chest 10 m away
            // gets a ray of 9.5 m, which ends at the chest and does not reach a wall behind it.
            if (!physics.Raycast(view.position + direction * kRayStart, direction, hit,
                                 distance - kRayStart)) {
                return false;
            }
            // Hitting the nextbot's own collider means that it is in view, and the player's own
            // parts don't hide it either. Whatever else the ray meets first does.
            return !IsPartOf(hit.transform, nextbots_[i]->GetTransform()) &&
                   !IsPartOf(hit.transform, character->GetTransform());
        };
        const care::NextbotMarker found = care::PickNextbotMarker(view, nextbots_.size(), chest, occluded);
        Show(marker.Get(), found.shown);
        if (!found.shown) {
            return;
        }
        // Sine goes to x and cosine to y because the bearing is counted from straight up: 0° gives
        // (0, 230), 90° gives (330, 0) on the right and 180° gives (0, -230) at the bottom.
        const float radians = glm::radians(found.bearing);
        if (auto* rect = marker->GetComponent<engine::RectTransform>()) {
            rect->anchoredPosition = {std::sin(radians) * kMarkerRing.x, std::cos(radians) * kMarkerRing.y};
        }
        const Language& language = SettingsState::Get(GetEngine()).Current().language;
        // Whole metres keep the text steady: 12.4 m reads as 12, and the label is rewritten only
        // when the rounded figure or a word changes.
        SetText(*markerText, "{} {} {} m", UiText(language, Arrow(found.bearing)),
                UiText(language, "care.nextbot"), static_cast<int>(std::lround(found.distance)));
    }

    // The side the sound comes from, as a word (the font has no arrows): its text's id.
    static const char* Arrow(float bearing) {
        // Both limits belong to the front and back sectors: 45 is ahead, 46 right, -46 left, and
        // 135 or -170 behind. The bearing has to lie within -180..180, since 300 would come out as
        // behind.
        const float b = std::abs(bearing);
        if (b >= 135.0f) {
            return "care.behind";
        }
        if (b <= 45.0f) {
            return "care.ahead";
        }
        return bearing > 0.0f ? "care.right" : "care.left";
    }

    // Accepts null, and calls SetActive only on a change, as this runs every frame for parts that
    // seldom switch.
    static void Show(engine::GameObject* object, bool shown) {
        if (object && object->IsActiveSelf() != shown) {
            object->SetActive(shown);
        }
    }
    static void Show(engine::GameObject& object, bool shown) { Show(&object, shown); }

    std::vector<engine::Ref<Nextbot>> nextbots_;
    uint64_t nextSearch_ = 0;
    care::ReloadCaption reload_;
    int fpsFrames_ = 0;
    float fpsTime_ = 0.0f;
    HudPalette palette_ = HudPalette::Standard;
    bool coloured_ = false;
};

// Makes a label that starts hidden, for the overlay to show when its option and state call for it,
// and that takes no pointer input from the controls around it.
engine::Text& Caption(engine::Engine& engine, const char* name, engine::Transform& parent, Vec2 anchor,
                      Vec2 position, Vec2 size, float fontSize, engine::Text::Align align) {
    auto& label = UiElement<engine::Text>(engine, name, parent, anchor, position, size);
    label.fontSize = fontSize;
    label.alignment = align;
    label.raycastTarget = false;
    label.GetGameObject().SetActive(false);
    return label;
}

} // namespace

// Creates the parts first and hands them to the component last. Until its references are set, the
// component's update returns early.
engine::GameObject& AddCareOverlay(engine::GameObject& player, Vantor::Tessark::Character& character) {
    engine::Engine& engine = player.GetEngine();
    engine::GameObject& root = engine.CreateObject(kCareOverlayName, &player.GetTransform());
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.referenceResolution = {1280.0f, 720.0f};
    canvas.sortOrder = 5; // over the gameplay panel, under the level's panels and menus
    engine::Transform& parent = root.GetTransform();

    engine::GameObject& marker = engine.CreateObject("Nextbot Marker", &parent);
    // Anchored at the middle of the canvas, so the ring offsets set later count from the
    // crosshair. The dot, the backing and the text are children and move along with it.
    marker.AddComponent<engine::RectTransform>().SetAnchored({0.5f, 0.5f}, {0.0f, 0.0f}, {360.0f, 80.0f});
    auto& dot = UiElement<engine::Image>(engine, "Pointer", marker.GetTransform(), {0.5f, 0.5f},
                                         {0.0f, 18.0f}, {22.0f, 22.0f});
    dot.color = PaletteColour(HudPalette::Standard, HudRole::Danger);
    dot.raycastTarget = false;
    auto& backing = UiElement<engine::Image>(engine, "Backing", marker.GetTransform(), {0.5f, 0.5f},
                                             {0.0f, -16.0f}, {360.0f, 38.0f});
    backing.color = Vec4(0.0f, 0.0f, 0.0f, 0.55f);
    backing.raycastTarget = false;
    auto& markerText = UiElement<engine::Text>(engine, "Distance", marker.GetTransform(), {0.5f, 0.5f},
                                               {0.0f, -16.0f}, {360.0f, 38.0f});
    markerText.fontSize = 26.0f;
    markerText.alignment = engine::Text::Align::MiddleCenter;
    markerText.raycastTarget = false;
    marker.SetActive(false);

    auto& reload = Caption(engine, "Reload Done", parent, {0.5f, 0.5f}, {0.0f, -90.0f}, {400.0f, 40.0f},
                           28.0f, engine::Text::Align::MiddleCenter);
    // The wording is tied to a text id here once; the component only shows or hides this caption
    // and sets its colour.
    Localize(reload, "care.reloadDone");
    reload.color = PaletteColour(HudPalette::Standard, HudRole::Good);
    // Top right, under the row of the sandbox's and the car's buttons (down to 90 units) and clear
    // of the pause button and the tutorial prompt on the left and the round clock in the middle.
    auto& fps = Caption(engine, "FPS", parent, {1.0f, 1.0f}, {-20.0f, -100.0f}, {160.0f, 32.0f}, 24.0f,
                        engine::Text::Align::MiddleRight);
    fps.color = PaletteColour(HudPalette::Standard, HudRole::Info);

    auto& overlay = root.AddComponent<CareOverlay>();
    overlay.character = &character;
    overlay.marker = &marker;
    overlay.markerText = &markerText;
    overlay.reloadText = &reload;
    overlay.fpsText = &fps;
    overlay.pointer = &dot;
    return root;
}

} // namespace content
