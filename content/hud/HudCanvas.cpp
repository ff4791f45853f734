/*
 * Builds the player's display in code, as objects and components under one canvas root. BuildHud,
 * handed out through HudCanvasTemplate, sets up the root and then calls one Build function per
 * part, with the view tint first so that it lies beneath the rest. Each part makes its images and
 * labels and gives references to them to the component that drives them during play. Three small
 * components work after each frame: they size the ring, match boxes to their labels and colour the
 * chosen quality button. Some parts are found by name, so names and build order must stay in step.
 */
#include "content/hud/HudCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/kit/UiKit.h"
#include "engine/anim/AnimationClipBuilder.h"
#include "engine/anim/AnimationCurves.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/hud/CanvasAlpha.h"
#include "game/hud/CanvasGroupAlpha.h"
#include "game/hud/Crosshair.h"
#include "game/hud/ImageWeapon.h"
#include "game/hud/MenuQualitySettings.h"
#include "game/hud/TextAmmunitionCurrent.h"
#include "game/hud/TextAmmunitionTotal.h"
#include "game/hud/TextGrenadesCurrent.h"
#include "game/hud/TextInteraction.h"
#include "game/hud/TextMouseLock.h"
#include "game/hud/TextTimescale.h"
#include "game/hud/TextTutorial.h"
#include "game/interaction/Interactable.h"
#include "game/interaction/InteractorBehaviour.h"
#include "game/modes/GraceShield.h"
#include "game/rebind/BindingNames.h"
#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec4;
using namespace Vantor::Tessark::Interface;
using Vantor::Tessark::Interactable;
using Vantor::Tessark::InteractorBehaviour;

// Shared by the HUD's canvas and the quality menu's own canvas, so that one unit has the same size
// on both.
constexpr Vec2 kReference{1280.0f, 720.0f};

// The ring's picture follows the crosshair's uniform scale: the canvas lays out by rectangles
// only, so the scale becomes the picture's size (a stretched child of the scaled rectangle).
class RingScale final : public engine::Component {
public:
    engine::Ref<engine::RectTransform> ring; // the crosshair's rectangle
    engine::Ref<engine::RectTransform> self; // this picture's, stretched over it

protected:
    void OnAfterFrame() override {
        if (!ring || !self) {
            return;
        }
        // A stretched rectangle's sizeDelta is added to its parent's size, so only the growth is
        // written: a ring of 50 units at scale 1.2 gives 10, and the picture comes out at 60. At
        // scale 1 it is 0 and the picture just covers the ring. Only x is read, so the scale has
        // to be uniform.
        const float scale = ring->GetGameObject().GetTransform().GetLocalScale().x;
        self->sizeDelta = ring->sizeDelta * (scale - 1.0f);
    }
};

// Colours the button of the quality level in effect; looks only when the settings changed.
class QualityHighlight final : public engine::Component {
public:
    // Indexed by quality level: faces[3] belongs to quality 3. BuildQualityMenu fills them in that
    // order, and empty references are passed over.
    std::array<engine::Ref<engine::Image>, 6> faces;

protected:
    void OnAfterFrame() override {
        SettingsState& settings = SettingsState::Get(GetEngine());
        if (settings.Version() == seen_) {
            return;
        }
        // Remembered before painting, so one version of the settings is painted once. A quality
        // outside 0 to 5 matches no face and leaves them all in the plain colour.
        seen_ = settings.Version();
        for (size_t level = 0; level < faces.size(); ++level) {
            if (engine::Image* face = faces[level].Get()) {
                face->color = static_cast<int>(level) == settings.Current().quality
                                  ? Vec4(0.62f, 0.32f, 0.04f, 0.95f) // white text at 4.5:1
                                  : Vec4(0.16f, 0.2f, 0.3f, 0.92f);
            }
        }
    }

private:
    uint64_t seen_ = 0;
};

// A round picture: white between radii `inner` and `outer` (fractions of the half size), a dark
// rim of `rim` on both sides so it reads on a white wall as on the sky.
std::shared_ptr<engine::Texture> RoundPicture(int size, float inner, float outer, float rim,
                                              const char* name) {
    // All zero at first, that is transparent black: pixels outside the rims need no write, and rim
    // pixels need only their alpha.
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 4), 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measured at the pixel's centre and mapped to -1 .. 1, which keeps the picture
            // symmetric: at size 16 the first column lies at -0.9375 and the last at 0.9375.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float r = std::sqrt(u * u + v * v);
            uint8_t* p = &pixels[static_cast<size_t>((y * size + x) * 4)];
            // The white band is tested first, so the wider rim test below catches only what lies
            // just outside it. With `inner` at 0 there is no inner rim, because every pixel's
            // radius is already at least 0.
            if (r >= inner && r <= outer) {
                p[0] = p[1] = p[2] = 255;
                p[3] = 235;
            } else if (r >= inner - rim && r <= outer + rim) {
                p[3] = 150; // black rim
            }
        }
    }
    return engine::Texture::FromPixels(size, size, std::move(pixels), name);
}

// A straight fade of the `alpha` property. It begins at `from` whatever the alpha is when it
// starts, so a show clip and its hide clip must mirror each other's end values.
std::shared_ptr<const engine::AnimationClip> AlphaClip(const char* name, float from, float to,
                                                       float seconds) {
    return engine::AnimationClipBuilder(name)
        .Length(seconds)
        .Property("", "alpha", engine::AnimationCurves::Linear({{0.0f, from}, {seconds, to}}))
        .Build();
}

// An object with its own rectangle and CanvasGroup, so that a part can be faded as a whole.
// `alpha` is the value it has until a component or clip changes it: the parts that wait for an
// event pass 0.
engine::GameObject& Group(engine::Engine& engine, const char* name, engine::Transform& parent, Vec2 anchor,
                          Vec2 position, Vec2 size, float alpha) {
    engine::GameObject& object = engine.CreateObject(name, &parent);
    object.AddComponent<engine::RectTransform>().SetAnchored(anchor, position, size);
    object.AddComponent<engine::CanvasGroup>().alpha = alpha;
    return object;
}

// The translucent dark box behind white text. It is no raycast target, so clicks pass through it;
// callers that need a denser box raise the alpha afterwards.
engine::Image& Backing(engine::Engine& engine, const char* name, engine::Transform& parent, Vec2 anchor,
                       Vec2 position, Vec2 size) {
    auto& backing = UiElement<engine::Image>(engine, name, parent, anchor, position, size);
    backing.color = Vec4(0.02f, 0.03f, 0.05f, 0.55f);
    backing.raycastTarget = false;
    return backing;
}

// The ring is two objects: the outer one carries the rectangle and group given to Crosshair, the
// inner one the image. RingScale joins them by turning the outer one's scale into the inner one's
// size. The dot needs no such pair and holds its image itself.
void BuildCrosshair(engine::Engine& engine, engine::Transform& canvas) {
    engine::GameObject& object = engine.CreateObject("Crosshair", &canvas);
    object.AddComponent<engine::RectTransform>().SetStretch();
    auto& crosshair = object.AddComponent<Crosshair>();

    engine::GameObject& ring =
        Group(engine, "Ring", object.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {50.0f, 50.0f}, 1.0f);
    engine::GameObject& picture = engine.CreateObject("Ring Picture", &ring.GetTransform());
    auto& pictureRect = picture.AddComponent<engine::RectTransform>();
    pictureRect.SetStretch();
    auto& image = picture.AddComponent<engine::Image>();
    image.sprite = CrosshairRingPicture();
    image.raycastTarget = false;
    auto& follow = picture.AddComponent<RingScale>();
    follow.ring = ring.GetComponent<engine::RectTransform>();
    follow.self = &pictureRect;

    engine::GameObject& dot =
        Group(engine, "Dot", object.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {8.0f, 8.0f}, 0.0f);
    auto& dotImage = dot.AddComponent<engine::Image>();
    dotImage.sprite = CrosshairDotPicture();
    dotImage.raycastTarget = false;

    crosshair.crosshairCanvasGroup = ring.GetComponent<engine::CanvasGroup>();
    crosshair.dotCanvasGroup = dot.GetComponent<engine::CanvasGroup>();
    crosshair.mainRectTransform = ring.GetComponent<engine::RectTransform>();
    crosshair.ringImage = &image;
    crosshair.dotImage = &dotImage;
    // The same size as the dot's rectangle above; change both together.
    crosshair.dotSize = {8.0f, 8.0f};
    // Each shot of a burst opens the ring a little, up to 60 units after ten.
    crosshair.spreadIncrease = engine::AnimationCurves::Linear({{0.0f, 0.0f}, {10.0f, 60.0f}});
}

// Lower right, beside the held weapon rather than over it: the picture of the weapon in hand
// with its attachment layers, on a pale plate (the pictures are dark metal), and under it the
// count in white on the dark box.
void BuildWeaponBox(engine::Engine& engine, engine::Transform& canvas) {
    // Heights from the top: a gap of 6, the plate's 64, the count's 58 and a gap of 4 make up the
    // box's 132. A taller plate or count therefore needs a taller box.
    engine::Image& box = Backing(engine, "Weapon", canvas, {1.0f, 0.0f}, {-16.0f, 16.0f}, {176.0f, 132.0f});
    // All but opaque: the floor's lines showing through read as part of the weapon's picture.
    box.color.a = 0.9f;
    auto& plate = UiElement<engine::Image>(engine, "Plate", box.GetTransform(), {0.5f, 1.0f}, {0.0f, -6.0f},
                                           {164.0f, 64.0f});
    plate.color = Vec4(0.78f, 0.82f, 0.88f, 0.95f);
    plate.raycastTarget = false;
    engine::GameObject& object = engine.CreateObject("Weapon Picture", &box.GetTransform());
    object.AddComponent<engine::RectTransform>().SetAnchored({0.5f, 1.0f}, {-4.0f, -14.0f}, {128.0f, 48.0f});
    auto& picture = object.AddComponent<ImageWeapon>();
    // Makes one attachment layer, placed from the centre of the 128 x 48 picture. Layers start
    // inactive, so nothing shows before a weapon's pictures are known. Later layers lie over
    // earlier ones, which is why the body is made first.
    const auto layer = [&](const char* name, Vec2 position, Vec2 size) {
        auto& image =
            UiElement<engine::Image>(engine, name, object.GetTransform(), {0.5f, 0.5f}, position, size);
        image.raycastTarget = false;
        image.GetGameObject().SetActive(false);
        return engine::Ref<engine::Image>(&image);
    };
    // Sizes keep the pictures' own proportions: the body is 64 x 24, sights 24 x 12, the
    // muzzle 16 x 8, a magazine 12 x 16.
    picture.imageWeaponBody = layer("Body", {0.0f, 0.0f}, {128.0f, 48.0f});
    picture.imageWeaponScopeDefault = layer("Scope Default", {-6.0f, 20.0f}, {40.0f, 20.0f});
    picture.imageWeaponScope = layer("Scope", {-6.0f, 20.0f}, {40.0f, 20.0f});
    picture.imageWeaponMagazine = layer("Magazine", {4.0f, -20.0f}, {15.0f, 20.0f});
    picture.imageWeaponLaser = layer("Laser", {34.0f, -7.0f}, {24.0f, 9.0f});
    picture.imageWeaponGrip = layer("Grip", {26.0f, -20.0f}, {13.0f, 17.0f});
    // Its centre is beyond the body's end at 64: it covers 60 to 80 and so overlaps the barrel end
    // by 4 units, leaving no gap between the two pictures.
    picture.imageWeaponMuzzle = layer("Muzzle", {70.0f, 4.0f}, {20.0f, 10.0f});

    auto& count = UiElement<engine::Text>(engine, "Ammo", box.GetTransform(), {0.5f, 0.0f}, {0.0f, 4.0f},
                                          {164.0f, 58.0f});
    count.fontSize = 48.0f;
    count.alignment = engine::Text::Align::MiddleCenter;
    count.GetGameObject().AddComponent<TextAmmunitionCurrent>().Text = &count;
    box.GetGameObject().AddComponent<TextAmmunitionTotal>();
    box.GetGameObject().AddComponent<TextGrenadesCurrent>();
}

// One row of the key list: a localized caption and up to two actions, whose keys are joined with a
// slash.
struct TutorialLine {
    const char* text;                   // the line's interface text
    std::array<const char*, 2> actions; // nullptr: unused
};

// Rows appear in this order. The 18 rows and the title share the label's 520 units, about 27 for
// each line at a font size of 22, so added rows soon need a taller label or smaller text.
constexpr TutorialLine kTutorialLines[] = {
    {"tutorial.move", {"Movement", nullptr}},
    {"tutorial.fire", {"Fire", nullptr}},
    {"tutorial.aim", {"Aim", nullptr}},
    {"tutorial.reload", {"Reload", nullptr}},
    {"tutorial.jump", {"Jump", nullptr}},
    {"tutorial.run", {"Run", nullptr}},
    {"tutorial.crouch", {"Crouch", nullptr}},
    {"tutorial.grenade", {"Grenade", nullptr}},
    {"tutorial.knife", {"Melee", nullptr}},
    {"tutorial.next", {"Inventory Next", "Inventory Next Wheel"}},
    {"tutorial.inspect", {"Inspect", nullptr}},
    {"tutorial.holster", {"Holster", nullptr}},
    {"tutorial.lean", {"Leaning", nullptr}},
    {"tutorial.laser", {"Toggle Laser", nullptr}},
    {"tutorial.interact", {"Interact", nullptr}},
    {"tutorial.spawnMenu", {"Spawn Menu", nullptr}},
    {"tutorial.time", {"Time Speed Down", "Time Speed Up"}},
    {"tutorial.pause", {"Lock Cursor", nullptr}},
};

// The prompt and the key list, written from the player's action map as it is now.
void WriteTutorial(engine::Text* prompt, engine::Text* tutorial) {
    // Either label may be null. Whichever exists gives access to the engine and to the place in
    // the hierarchy from which the player's input is searched.
    engine::Text* any = prompt ? prompt : tutorial;
    if (!any) {
        return;
    }
    const Language& language = SettingsState::Get(any->GetEngine()).Current().language;
    const engine::PlayerInput* input = any->GetGameObject().GetComponentInParent<engine::PlayerInput>();
    const engine::InputActionAsset* asset = input ? input->GetActions() : nullptr;
    if (!asset) {
        // Without a PlayerInput above the label, or with one that has no actions, the default
        // bindings are shown instead.
        asset = engine::InputSystem::Get(any->GetEngine()).GetDefaultActions().get();
    }
    const engine::InputActionMap* map = asset ? asset->FindActionMap("Player") : nullptr;
    // Gives an empty string when there is no "Player" map or the row's second action is unused, so
    // callers test only for empty text.
    const auto keys = [map](const char* action) {
        return map && action ? ActionKeys(*map, action) : std::string();
    };
    if (prompt) {
        std::string key = keys("Tutorial");
        // The prompt's sentence has a place for a key; the question mark fills it when none is
        // bound.
        if (key.empty()) {
            key = "?";
        }
        prompt->text = UiText(language, "tutorial.prompt", key);
    }
    if (tutorial) {
        std::string text = std::string(UiText(language, "tutorial.title")) + "\n";
        for (const TutorialLine& line : kTutorialLines) {
            std::string shown;
            for (const char* action : line.actions) {
                const std::string found = keys(action);
                if (!found.empty()) {
                    shown += shown.empty() ? found : " / " + found;
                }
            }
            // Changing the time speed has three actions but a row holds two, so the toggle is
            // added here. Keys F1, F2 and F3 would read "F1 / F2 / F3". The string_view makes this
            // a comparison of the text, not of two pointers.
            if (line.actions[0] == std::string_view("Time Speed Down")) {
                const std::string toggle = keys("Time Speed Toggle");
                if (!toggle.empty()) {
                    shown += shown.empty() ? toggle : " / " + toggle;
                }
            }
            text += std::string(UiText(language, line.text)) + "  " + (shown.empty() ? "-" : shown) + "\n";
        }
        // Each row ends with a line break; the last one is removed so that the label does not end
        // in an empty line.
        if (!text.empty()) {
            text.pop_back();
        }
        tutorial->text = std::move(text);
    }
}

// BuildHud later looks up "Tutorial/Prompt", "Tutorial/Key List" and the child "Text" of each by
// these names, so a rename here has to be made there too.
void BuildTutorial(engine::Engine& engine, engine::Transform& canvas) {
    engine::GameObject& object = engine.CreateObject("Tutorial", &canvas);
    object.AddComponent<engine::RectTransform>().SetStretch();
    auto& element = object.AddComponent<TextTutorial>();

    engine::Image& promptBox =
        Backing(engine, "Prompt", object.GetTransform(), {0.0f, 1.0f}, {20.0f, -160.0f}, {300.0f, 44.0f});
    auto& prompt = UiElement<engine::Text>(engine, "Text", promptBox.GetTransform(), {0.5f, 0.5f},
                                           {0.0f, 0.0f}, {284.0f, 40.0f});
    prompt.fontSize = 24.0f;
    prompt.alignment = engine::Text::Align::MiddleCenter;

    // Starts at the same corner as the prompt's box, so the two overlap if shown together. From
    // 160 below the top, its 540 units end 20 above the bottom of the 720-unit reference, the same
    // margin as at the left.
    engine::Image& listBox =
        Backing(engine, "Key List", object.GetTransform(), {0.0f, 1.0f}, {20.0f, -160.0f}, {460.0f, 540.0f});
    listBox.color.a = 0.72f;
    auto& list = UiElement<engine::Text>(engine, "Text", listBox.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                         {436.0f, 520.0f});
    list.fontSize = 22.0f;
    list.alignment = engine::Text::Align::UpperLeft;

    // The element shows and hides the two labels; their boxes follow (BoxFollows).
    element.prompt = &prompt;
    element.tutorial = &list;
    element.refresh = WriteTutorial;
}

// A backing box shown exactly while its label is.
class BoxFollows final : public engine::Component {
public:
    engine::Ref<engine::GameObject> label;
    engine::Ref<engine::Image> box;

protected:
    void OnAfterFrame() override {
        if (label && box) {
            const bool shown = label->IsActiveSelf();
            // Only the image is switched, and only on a change. The box's object stays active, so
            // the label inside it can still be shown and this component keeps running.
            if (box->IsEnabled() != shown) {
                box->SetEnabled(shown);
            }
        }
    }
};

// Starts transparent and is faded by an animator whose "Visible" flag chooses between the two
// states. TextInteraction gets the player's interactor through the three functions set at the end,
// so it needs no knowledge of that type.
void BuildInteractionPrompt(engine::Engine& engine, engine::Transform& canvas) {
    engine::GameObject& object =
        Group(engine, "Interaction", canvas, {0.5f, 0.5f}, {0.0f, -90.0f}, {520.0f, 48.0f}, 0.0f);
    object.AddComponent<CanvasGroupAlpha>();
    auto& backing = object.AddComponent<engine::Image>();
    backing.color = Vec4(0.02f, 0.03f, 0.05f, 0.55f);
    backing.raycastTarget = false;
    auto& text = UiElement<engine::Text>(engine, "Text", object.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                         {500.0f, 44.0f});
    text.fontSize = 28.0f;
    text.alignment = engine::Text::Align::MiddleCenter;
    // Built once and shared by every HUD. The transitions take no time of their own, because the
    // clip of the state being entered already does the 0.15 second fade.
    static const auto graph = engine::AnimatorControllerBuilder("Interaction Prompt")
                                  .Bool("Visible")
                                  .Layer("Base Layer")
                                  .State("Hidden", AlphaClip("Prompt Hide", 1.0f, 0.0f, 0.15f))
                                  .State("Shown", AlphaClip("Prompt Show", 0.0f, 1.0f, 0.15f))
                                  .Transition("Hidden", "Shown")
                                  .If("Visible")
                                  .Duration(0.0f)
                                  .Transition("Shown", "Hidden")
                                  .IfNot("Visible")
                                  .Duration(0.0f)
                                  .Build();
    auto& animator = object.AddComponent<engine::Animator>();
    // Keeps the fade at its normal speed while game time is slowed or stopped.
    animator.useUnscaledTime = true;
    animator.SetController(graph);
    auto& element = object.AddComponent<TextInteraction>();
    element.textToModify = &text;
    // The interactor is given to the player at its scene's first frame, so it is looked up late.
    element.source.find = [](engine::GameObject& player) -> engine::Component* {
        const auto found = player.GetComponentsInChildren<InteractorBehaviour>(true);
        return found.empty() ? nullptr : found.front();
    };
    // The cast is valid because `find` returns nothing but an InteractorBehaviour or null; a
    // change of the type there must be made in both functions below it.
    element.source.canInteract = [](engine::Component& interactor) {
        return static_cast<InteractorBehaviour&>(interactor).CanInteract();
    };
    // With no target it returns false and leaves `prompt` untouched.
    element.source.interactionText = [](engine::Component& interactor, std::string& prompt) {
        const engine::Ref<Interactable> target =
            static_cast<InteractorBehaviour&>(interactor).GetInteractable();
        if (!target) {
            return false;
        }
        prompt = target->GetInteractionText();
        return true;
    };
}

// The parent is chosen once, while the HUD is built: a pause menu created later is not found, and
// the quality menu then gets a canvas of its own. MenuQualitySettings sits on the HUD's root in
// both cases, apart from the object it animates.
void BuildQualityMenu(engine::Engine& engine, engine::GameObject& hud, engine::Transform& canvas) {
    // Inside the pause menu's shade when there is one (see the header).
    engine::GameObject* pause = engine.FindObject("Pause Menu");
    engine::Transform* shade = pause ? pause->GetTransform().Find("Shade") : nullptr;
    engine::Transform* parent = shade;
    if (!parent) {
        engine::GameObject& own = engine.CreateObject("Quality Canvas", &canvas);
        own.AddComponent<engine::Canvas>().referenceResolution = kReference;
        own.GetComponent<engine::Canvas>()->sortOrder = 51;
        parent = &own.GetTransform();
    }
    // Two columns of finger-sized buttons (76 canvas units: 7 mm on a 6.5-inch phone), clear of the
    // pause menu's row of buttons below.
    engine::GameObject& menu = Group(engine, std::string(kQualityMenuName).c_str(), *parent, {1.0f, 1.0f},
                                     {-20.0f, -20.0f}, {390.0f, 330.0f}, 0.0f);
    // While the menu is invisible its buttons must neither react to clicks nor keep them from what
    // lies behind.
    menu.GetComponent<engine::CanvasGroup>()->interactable = false;
    menu.GetComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    menu.AddComponent<CanvasGroupAlpha>();
    // The pause menu stops game time; the menu's clips run on real time.
    menu.AddComponent<engine::ClipPlayer>().useUnscaledTime = true;
    auto& backing = menu.AddComponent<engine::Image>();
    backing.color = Vec4(0.02f, 0.03f, 0.05f, 0.7f);
    Localize(UiLabel(engine, "Title", menu.GetTransform(), {0.0f, 130.0f}, {380.0f, 44.0f}, "", 28.0f),
             "qualityMenu.title");

    auto& element = hud.AddComponent<MenuQualitySettings>();
    element.animatedCanvas = &menu;
    element.animationShow = AlphaClip("Quality Show", 0.0f, 1.0f, 0.2f);
    element.animationHide = AlphaClip("Quality Hide", 1.0f, 0.0f, 0.15f);
    // The buttons may hang under the pause menu instead of the HUD, so they hold this reference
    // and check it at each click rather than keep a plain pointer.
    engine::Ref<MenuQualitySettings> owner(&element);
    struct Entry {
        const char* caption;
        void (MenuQualitySettings::*set)();
    };
    // The position in this table is the quality level: it picks the button's place and name, and
    // its entry in `faces`, which QualityHighlight compares with the setting. Keep the order, and
    // keep the count equal to the size of `faces`.
    const Entry entries[] = {
        {"qualityMenu.0", &MenuQualitySettings::SetQualityVeryLow},
        {"qualityMenu.1", &MenuQualitySettings::SetQualityLow},
        {"qualityMenu.2", &MenuQualitySettings::SetQualityMedium},
        {"qualityMenu.3", &MenuQualitySettings::SetQualityHigh},
        {"qualityMenu.4", &MenuQualitySettings::SetQualityVeryHigh},
        {"qualityMenu.5", &MenuQualitySettings::SetQualityUltra},
    };
    auto& highlight = menu.AddComponent<QualityHighlight>();
    for (size_t level = 0; level < std::size(entries); ++level) {
        // Even levels go left and odd ones right, and the integer division gives the row: level 5
        // lands at (95, -108). Steps of 190 and 84 leave gaps of 10 and 8 between buttons of 180 x
        // 76.
        const float x = level % 2 == 0 ? -95.0f : 95.0f;
        const float y = 60.0f - 84.0f * static_cast<float>(level / 2);
        engine::Button& button =
            Localize(UiButton(engine, "Quality " + std::to_string(level), menu.GetTransform(), {0.5f, 0.5f},
                              {x, y}, {180.0f, 76.0f}, Vec4(0.16f, 0.2f, 0.3f, 0.92f), "", 22.0f),
                     entries[level].caption);
        button.AddListener([owner, set = entries[level].set] {
            if (MenuQualitySettings* live = owner.Get()) {
                (live->*set)();
            }
        });
        highlight.faces[level] = button.GetGameObject().GetComponent<engine::Image>();
    }
}

// Turns an empty object into the HUD. The canvas and its group come first, since the parts hang
// below them and CanvasAlpha takes the group that covers them all.
void BuildHud(engine::GameObject& root) {
    engine::Engine& engine = root.GetEngine();
    root.SetName(std::string(kHudName));
    root.AddComponent<engine::Canvas>().referenceResolution = kReference;
    root.AddComponent<engine::RectTransform>().SetStretch();
    auto& group = root.AddComponent<engine::CanvasGroup>();
    group.blocksRaycasts = false; // the display takes no clicks: they go into the view
    auto& fade = root.AddComponent<CanvasAlpha>();
    fade.canvasGroup = &group;
    engine::Transform& canvas = root.GetTransform();

    // Under everything else: the respawn's grace tints the whole view.
    auto& shieldTint =
        UiElement<engine::Image>(engine, "Grace Shield", canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // Replaces the zero-sized placement given above with the full size of the canvas. The tint
    // starts at alpha 0, so the view is clear until GraceShield changes it.
    shieldTint.GetGameObject().GetComponent<engine::RectTransform>()->SetStretch();
    shieldTint.color = Vec4(0.45f, 0.8f, 1.0f, 0.0f);
    shieldTint.raycastTarget = false;
    shieldTint.GetGameObject().AddComponent<GraceShield>().tint = &shieldTint;
    BuildCrosshair(engine, canvas);
    BuildInteractionPrompt(engine, canvas);
    BuildWeaponBox(engine, canvas);
    BuildTutorial(engine, canvas);
    // Runs after BuildTutorial, which creates these boxes. Each found box must have a "Text"
    // child, because its object is used without a check.
    for (const char* name : {"Prompt", "Key List"}) {
        engine::Transform* box = canvas.Find(std::string("Tutorial/") + name);
        if (box) {
            auto& follows = box->GetGameObject().AddComponent<BoxFollows>();
            follows.label = &box->Find("Text")->GetGameObject();
            follows.box = box->GetGameObject().GetComponent<engine::Image>();
        }
    }
    BuildQualityMenu(engine, root, canvas);
    root.AddComponent<TextMouseLock>();
    root.AddComponent<TextTimescale>();
}

} // namespace

// Drawn on the first call and shared from then on. The half size is 64 pixels, so the white band
// from 0.86 to 0.95 is about 6 pixels wide, and the rims reach from 0.81 to 1, the picture's edge.
const std::shared_ptr<engine::Texture>& CrosshairRingPicture() {
    static const auto picture = RoundPicture(128, 0.86f, 0.95f, 0.05f, "Crosshair Ring");
    return picture;
}

// A filled disc: white to 0.6 of the 8-pixel half size, about 5 pixels, then dark to 0.95.
const std::shared_ptr<engine::Texture>& CrosshairDotPicture() {
    static const auto picture = RoundPicture(16, 0.0f, 0.6f, 0.35f, "Crosshair Dot");
    return picture;
}

// One template for the whole run, made on first use; BuildHud does the work on the root object it
// is given.
const engine::Template& HudCanvasTemplate() {
    static const engine::Template hud{"HUD", BuildHud};
    return hud;
}

} // namespace content
