/*
 * Builds a paged row of map cards and keeps it in step with the own-map library, the language and
 * the menu's chosen map. SetUp makes the built-in cards once, then RebuildOwn replaces every card
 * from builtInCount_ on, again whenever the library's version changes. Each frame OnFrame checks
 * that version, the language, the keys and the pointer, in that order, and OnAfterFrame paints the
 * cards from menu->CurrMap, so the choice itself is kept by the menu. A click goes to Choose,
 * which passes the menu an index and a picture. Removing runs from AskRemove through the pop-up to
 * AnswerRemove, joined by pendingRemove_.
 */
#include "content/menu/MapPicker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/kit/UiKit.h"
#include "content/maps/MapSceneBuilder.h"
#include "content/maps/OwnMapLibrary.h"
#include "content/menu/MenuSounds.h"
#include "engine/core/Engine.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiSystem.h"
#include "game/menu/MenuManager.h"
#include "game/settings/LocalizedTexts.h"
#include "game/settings/SettingsState.h"
#include "game/settings/UiStrings.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec4;

constexpr Vec4 kCardIdle{0.12f, 0.14f, 0.2f, 0.92f};
constexpr Vec4 kCardChosen{0.95f, 0.72f, 0.15f, 1.0f};
// The cards' captions: light on an idle card, dark on the chosen (yellow) one.
constexpr Vec4 kCardTitle{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vec4 kCardKind{0.8f, 0.85f, 0.95f, 1.0f};
constexpr Vec4 kChosenTitle{0.08f, 0.07f, 0.05f, 1.0f};
constexpr Vec4 kChosenKind{0.2f, 0.16f, 0.08f, 1.0f};
constexpr Vec4 kArrow{0.3f, 0.32f, 0.4f, 0.95f};
constexpr Vec4 kDanger{0.7f, 0.18f, 0.14f, 0.95f};
constexpr Vec4 kRefusedBox{0.26f, 0.07f, 0.06f, 1.0f};
constexpr Vec4 kRefusedInk{1.0f, 0.86f, 0.8f, 1.0f};

// Card geometry in canvas units: three cards between two arrows, in the 830-wide panel.
constexpr float kCardWidth = 214.0f, kCardHeight = 170.0f, kCardStep = 226.0f, kCardY = -26.0f;
// An arrow centred at 371 spans 333 to 409: it starts where the outer card ends (226 + 107 = 333)
// and stays within the panel's half width of 415. A change to the card width or step has to move
// the arrows too.
constexpr float kArrowX = 371.0f, kArrowWidth = 76.0f; // a finger's 7 mm on a 6.5-inch phone
constexpr float kTitleWidth = 204.0f;                  // room for a title on a card

// Scenes are looked up in the build list by name, so the prefix keeps an own map apart from a
// built-in scene of the same name.
const char* const kOwnPrefix = "Own "; // an own map's card and build-list name: "Own <name>"

// A line of text centred on the card, y units above its bottom edge. Wrapping is off because
// FitTitle measures the width of a single line, and the label takes no raycasts so that the
// pointer finds the card's face behind it.
engine::Text& CardLabel(engine::Engine& engine, std::string_view name, engine::Transform& parent, float y,
                        float height, float fontSize) {
    auto& label =
        UiElement<engine::Text>(engine, name, parent, {0.5f, 0.0f}, {0.0f, y}, {kTitleWidth, height});
    label.fontSize = fontSize;
    label.alignment = engine::Text::Align::MiddleCenter;
    label.wrap = false;
    label.raycastTarget = false;
    return label;
}

// A title at its card's size when it fits on the card's one line, else smaller, down to a size
// still read at a glance, and cut (on a character's boundary, with an ellipsis) past that.
void FitTitle(engine::Text& label) {
    constexpr float kLargest = 22.0f, kSmallest = 15.0f;
    // Starts from the largest size each time, so a short title that follows a long one grows back.
    label.fontSize = kLargest;
    while (label.fontSize > kSmallest && label.PreferredSize().x > kTitleWidth) {
        label.fontSize -= 1.0f;
    }
    if (label.PreferredSize().x <= kTitleWidth) {
        return;
    }
    std::string cut = label.text;
    // Shortens the text from its end and measures it with the ellipsis until it fits. The bytes
    // are UTF-8: for "aé" (61 C3 A9) the inner loop takes A9 and stops at C3, the test below takes
    // C3, and "a…" is measured. If nothing fits, the label ends as the ellipsis alone.
    while (!cut.empty()) {
        do {
            cut.pop_back();
        } while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xc0) == 0x80);
        // The top bit is set in a lead byte and clear in ASCII, so a plain letter now at the end
        // is kept.
        if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0x80) != 0) {
            cut.pop_back(); // the lead byte of the character just cut
        }
        label.text = cut + "…";
        if (label.PreferredSize().x <= kTitleWidth) {
            return;
        }
    }
}

// The listener holds a Ref and asks it at every click, so a button that outlives the picker does
// nothing instead of calling into a destroyed object. The op is copied into the listener, so
// whatever it captures must stay valid by itself.
template <class Op> void OnClick(engine::Button& button, MapPicker& picker, Op op) {
    const engine::Ref<MapPicker> target(&picker);
    button.AddListener([target, op] {
        if (MapPicker* live = target.Get()) {
            op(*live);
        }
    });
}

} // namespace

// Rounds up: 7 cards give (7 + 2) / 3 = 3 pages. No cards still give one page, which keeps
// ShowPage from taking a remainder by zero.
int MapPicker::PageCount() const {
    return std::max(1, static_cast<int>((cards_.size() + kCardsPerPage - 1) / kCardsPerPage));
}

// An entry is null when its card's object is gone; it is kept so that positions here match those
// in cards_.
std::vector<engine::GameObject*> MapPicker::Cards() const {
    std::vector<engine::GameObject*> objects;
    for (const Card& card : cards_) {
        objects.push_back(card.object.Get());
    }
    return objects;
}

void MapPicker::ShowPage(int page) {
    const int count = PageCount();
    // The remainder in C++ keeps the sign, hence the second step: page -1 of 3 gives -1, then 2,
    // the last page, and page 3 gives 0.
    page_ = ((page % count) + count) % count;
    for (size_t i = 0; i < cards_.size(); ++i) {
        engine::GameObject* object = cards_[i].object.Get();
        if (!object) {
            continue;
        }
        // The card's place on the current page: on page 1, card 4 gets slot 4 - 3 = 1, the middle
        // one. Cards of earlier pages come out negative, those of later pages 3 or more.
        const int slot = static_cast<int>(i) - page_ * kCardsPerPage;
        const bool shown = slot >= 0 && slot < kCardsPerPage;
        if (shown) {
            if (auto* rect = object->GetComponent<engine::RectTransform>()) {
                // Slots 0, 1 and 2 land at x = -226, 0 and 226. Cards are all made at the centre,
                // so this is what spreads them out.
                rect->SetAnchored({0.5f, 0.5f}, {kCardStep * static_cast<float>(slot - 1), kCardY},
                                  {kCardWidth, kCardHeight});
            }
        }
        // Cards of other pages are only switched off; their objects and references live on until
        // RebuildOwn replaces them.
        object->SetActive(shown);
    }
    for (engine::GameObject* arrow : {previous_.Get(), next_.Get()}) {
        if (arrow) {
            arrow->SetActive(count > 1);
        }
    }
    if (engine::Text* text = pageText_.Get()) {
        // page_ counts from 0 and the caption from 1, so page_ 1 of 3 reads "2 / 3". A single page
        // shows no caption, as it shows no arrows.
        text->text = count > 1 ? std::to_string(page_ + 1) + " / " + std::to_string(count) : std::string();
    }
}

// Meant to run once per picker, with `menu` already set: the loop below compares each map with
// menu->CurrMap, and RebuildOwn reads it too.
void MapPicker::SetUp(engine::Transform& panel, std::vector<BuiltIn> builtIn) {
    engine::Engine& engine = GetEngine();
    panel_ = &panel.GetGameObject();
    // Null when no parent carries a LocalizedTexts; the built-in cards then keep their text ids as
    // captions.
    auto* texts = panel.GetGameObject().GetComponentInParent<LocalizedTexts>();
    auto& pageText =
        UiElement<engine::Text>(engine, "Page", panel, {1.0f, 1.0f}, {-20.0f, -12.0f}, {160.0f, 44.0f});
    pageText.fontSize = 24.0f;
    pageText.alignment = engine::Text::Align::MiddleRight;
    pageText.color = kCardKind;
    pageText_ = &pageText;
    engine::Button& previous = UiButton(engine, "Previous", panel, {0.5f, 0.5f}, {-kArrowX, kCardY},
                                        {kArrowWidth, kCardHeight}, kArrow, "◀", 30.0f);
    OnClick(previous, *this, [](MapPicker& live) { live.PreviousPage(); });
    previous_ = &previous.GetGameObject();
    engine::Button& next = UiButton(engine, "Next", panel, {0.5f, 0.5f}, {kArrowX, kCardY},
                                    {kArrowWidth, kCardHeight}, kArrow, "▶", 30.0f);
    OnClick(next, *this, [](MapPicker& live) { live.NextPage(); });
    next_ = &next.GetGameObject();

    for (BuiltIn& map : builtIn) {
        auto& face = UiElement<engine::Image>(engine, map.scene, panel, {0.5f, 0.5f}, {0.0f, kCardY},
                                              {kCardWidth, kCardHeight});
        face.color = kCardIdle;
        auto& image = UiElement<engine::Image>(engine, "Picture", face.GetTransform(), {0.5f, 1.0f},
                                               {0.0f, -6.0f}, {192.0f, 108.0f});
        image.sprite = map.picture;
        image.raycastTarget = false;
        engine::Text& title = CardLabel(engine, "Title", face.GetTransform(), 28.0f, 30.0f, 22.0f);
        title.text = map.title;
        engine::Text& kind = CardLabel(engine, "Kind", face.GetTransform(), 6.0f, 22.0f, 16.0f);
        kind.text = map.kind;
        // The labels hold the ids until here; registering them is what lets their text follow the
        // language, so ShowLanguage leaves built-in cards out.
        if (texts) {
            texts->Add(title, map.title);
            texts->Add(kind, map.kind);
        }
        // The position can be captured for good: built-in cards stay at the front of cards_ and
        // are never removed or reordered.
        const size_t index = cards_.size();
        OnClick(face.GetGameObject().AddComponent<engine::Button>(), *this,
                [index](MapPicker& live) { live.Choose(index); });
        Card card;
        card.object = &face.GetGameObject();
        card.face = &face;
        card.title = &title;
        card.kind = &kind;
        card.buildIndex = map.buildIndex;
        cards_.push_back(std::move(card));
        if (menu && map.buildIndex == menu->CurrMap) {
            menu->CurrMapImg = map.picture; // the default map's picture on the loading screen
        }
    }
    // Must be set before RebuildOwn, which destroys every card from this position on.
    builtInCount_ = cards_.size();
    RebuildOwn();
}

// The build index of an own map's scene, which is added to the build list the first time it is
// needed and found there by name afterwards, so choosing a map twice adds one entry. A name
// already listed is answered without asking the library, so callers must first make sure that the
// library still has the map, as Choose and RebuildOwn do. Gives -1 for a map neither of them
// knows.
int MapPicker::OwnBuildIndex(const std::string& ownName) {
    engine::SceneManager& scenes = GetEngine().GetScenes();
    const std::string scene = kOwnPrefix + ownName;
    if (const int index = scenes.GetBuildIndex(scene); index >= 0) {
        return index;
    }
    const OwnMap* map = OwnMapLibrary::Get(GetEngine()).Find(ownName);
    if (!map) {
        return -1;
    }
    // Read each time the scene is built, as `--map` reads its file: a round, a restart of it and
    // the next visit from the menu all play the file as it is in the folder then.
    return scenes.AddToBuildList(scene, MapSceneBuilder::SceneForFile(map->file));
}

// Passes a card's map to the menu, or does nothing when the index is out of range, there is no
// menu, or the map is refused or cannot be found. No colour changes here: OnAfterFrame turns the
// card gold once menu->CurrMap matches its build index.
void MapPicker::Choose(size_t index) {
    if (index >= cards_.size() || !menu) {
        return;
    }
    Card& card = cards_[index];
    if (!card.playable) {
        return;
    }
    std::shared_ptr<engine::Texture> picture;
    // Own cards usually carry -1 until this point, so their index is worked out now; a map gone
    // from the library since the card was made gets -1 again. Its picture comes from the library,
    // a built-in map's from the card's own image.
    if (!card.ownName.empty()) {
        const OwnMap* map = OwnMapLibrary::Get(GetEngine()).Find(card.ownName);
        card.buildIndex = map ? OwnBuildIndex(card.ownName) : -1;
        picture = map ? map->picture : nullptr;
    } else if (engine::Image* face = card.face.Get()) {
        if (engine::Transform* at = face->GetTransform().Find("Picture")) {
            if (auto* image = at->GetGameObject().GetComponent<engine::Image>()) {
                picture = image->sprite;
            }
        }
    }
    // Turns away both -1, a map without a scene, and 0, the menu itself.
    if (card.buildIndex < 1) {
        return;
    }
    // Map buttons pass 0, 1, ...: the build index less the menu's 0.
    menu->SetMap(card.buildIndex - 1);
    // The picture may be null here, for an own map that has none or a card whose image is gone.
    menu->SetMapImg(picture);
}

// Destroys all own cards and makes them anew from the library, carrying over the chosen map and,
// where it still exists, the page. Called by SetUp and by OnFrame after a change of the library.
void MapPicker::RebuildOwn() {
    engine::Engine& engine = GetEngine();
    engine::GameObject* panel = panel_.Get();
    if (!panel) {
        return;
    }
    const OwnMapLibrary& library = OwnMapLibrary::Get(engine);
    // Noted before the cards are made, so OnFrame leaves them alone until the library changes
    // again.
    libraryVersion_ = library.Version();
    std::string chosenOwn;
    for (size_t i = builtInCount_; i < cards_.size(); ++i) {
        // The choice is remembered by name because positions may shift with the new list. Asking
        // for an index above 0 keeps cards that were never chosen, still at -1, from matching.
        if (menu && cards_[i].buildIndex == menu->CurrMap && cards_[i].buildIndex > 0) {
            chosenOwn = cards_[i].ownName;
        }
        if (engine::GameObject* object = cards_[i].object.Get()) {
            engine.DestroyImmediate(object);
        }
    }
    // Drops the entries whose objects were just destroyed, so that the new cards continue right
    // after the built-in ones.
    cards_.resize(builtInCount_);
    // The menu's sounds click for every button of the canvas as it was made; cards made since
    // click through them too.
    const engine::Ref<MenuSounds> sounds(engine.FindFirstActive<MenuSounds>());
    const auto clicking = [&sounds](engine::Button& button) {
        if (sounds) {
            button.AddListener([sounds] {
                if (MenuSounds* live = sounds.Get()) {
                    live->Click();
                }
            });
        }
    };
    // Playable maps first, so that a folder of broken files buries none of them.
    std::vector<const OwnMap*> ordered;
    // Two passes keep the library's order within each group: refused A, playable B, playable C
    // become B, C, A.
    for (const bool playable : {true, false}) {
        for (const OwnMap& map : library.Maps()) {
            if (map.playable == playable) {
                // These point into the library's own list, so they are used within this call only
                // and never stored in a card.
                ordered.push_back(&map);
            }
        }
    }
    for (const OwnMap* listed : ordered) {
        const OwnMap& map = *listed;
        Card card;
        auto& face = UiElement<engine::Image>(engine, kOwnPrefix + map.name, panel->GetTransform(),
                                              {0.5f, 0.5f}, {0.0f, kCardY}, {kCardWidth, kCardHeight});
        face.color = kCardIdle;
        if (map.playable) {
            auto& image = UiElement<engine::Image>(engine, "Picture", face.GetTransform(), {0.5f, 1.0f},
                                                   {0.0f, -6.0f}, {192.0f, 108.0f});
            image.sprite = map.picture;
            image.raycastTarget = false;
        } else {
            // A refused map shows its reason where the picture would be. The text takes 116 of the
            // box's 202 units, which leaves the right side to the 76-unit remove button laid over
            // it.
            auto& box = UiElement<engine::Image>(engine, "Reason Box", face.GetTransform(), {0.5f, 1.0f},
                                                 {0.0f, -6.0f}, {202.0f, 108.0f});
            box.color = kRefusedBox;
            box.raycastTarget = false;
            // Left of the remove button, which a refused map's card always has.
            auto& reason = UiElement<engine::Text>(engine, "Reason", box.GetTransform(), {0.0f, 0.5f},
                                                   {5.0f, 0.0f}, {116.0f, 102.0f});
            // This wording stays when the map has no reasonId; otherwise ShowLanguage, called at
            // the end, replaces it with the text in the chosen language.
            reason.text = map.reason;
            card.reason = &reason;
            card.reasonId = map.reasonId;
            card.fileName = map.file.filename().string();
            reason.fontSize = 12.0f;
            reason.alignment = engine::Text::Align::MiddleLeft;
            reason.color = kRefusedInk;
        }
        engine::Text& title = CardLabel(engine, "Title", face.GetTransform(), 28.0f, 30.0f, 22.0f);
        title.text = map.title;
        engine::Text& kind = CardLabel(engine, "Kind", face.GetTransform(), 6.0f, 22.0f, 16.0f);
        // Taken before the push_back below, so it is the position this card is about to get. It
        // stays right because a rebuild destroys the button together with its card.
        const size_t index = cards_.size();
        auto& button = face.GetGameObject().AddComponent<engine::Button>();
        OnClick(button, *this, [index](MapPicker& live) { live.Choose(index); });
        clicking(button);
        // Copied by value: the listener runs much later, when the library's entry may be gone.
        // AskRemove looks the name up again.
        const std::string name = map.name;
        engine::Button& remove = UiButton(engine, "Remove", face.GetTransform(), {1.0f, 1.0f}, {-2.0f, -2.0f},
                                          {76.0f, 76.0f}, kDanger, "×", 40.0f);
        OnClick(remove, *this, [name](MapPicker& live) { live.AskRemove(name); });
        clicking(remove);
        card.object = &face.GetGameObject();
        card.face = &face;
        card.title = &title;
        card.kind = &kind;
        card.remove = &remove.GetGameObject();
        card.ownName = map.name;
        card.playable = map.playable;
        // The first match wins, so a sandbox map with 2 warnings is labelled as a sandbox and its
        // warnings are not mentioned. The label itself is written by ShowLanguage.
        card.kindId = !map.playable      ? "maps.kind.refused"
                      : map.sandbox      ? "maps.kind.ownSandbox"
                      : map.warnings > 0 ? "maps.kind.ownWarnings"
                                         : "maps.kind.own";
        card.kindValue = std::to_string(map.warnings);
        // Only the map that was chosen needs its build index right away, so that OnAfterFrame
        // shows it gold again; the others get theirs in Choose.
        if (map.name == chosenOwn) {
            card.buildIndex = OwnBuildIndex(map.name);
        }
        cards_.push_back(std::move(card));
    }
    if (!chosenOwn.empty() && !library.Find(chosenOwn) && menu) {
        // The chosen map was removed: the first chase map again, as the menu opens with.
        Choose(std::min<size_t>(1, cards_.size() - 1));
    }
    // The new cards have no kind text yet, and ShowLanguage returns early when the versions match.
    // Setting 0 forces it through, which relies on the settings' version not being 0.
    languageVersion_ = 0;
    ShowLanguage();
    // Lays out the new cards, and wraps a page that no longer exists: page_ 2 with two pages left
    // becomes 0.
    ShowPage(page_);
}

// Writes the own cards' texts when the settings' version has moved since the last time. It runs
// every frame, so the version test is what keeps it cheap.
void MapPicker::ShowLanguage() {
    const SettingsState& settings = SettingsState::Get(GetEngine());
    if (settings.Version() == languageVersion_) {
        return;
    }
    languageVersion_ = settings.Version();
    for (size_t i = builtInCount_; i < cards_.size(); ++i) {
        if (engine::Text* kind = cards_[i].kind.Get()) {
            kind->text = UiText(settings.Current().language, cards_[i].kindId, cards_[i].kindValue);
        }
        // Only a reason with an id can be reworded; the others keep what the library gave. The
        // file name goes into the text, so the result passes through CleanText.
        if (engine::Text* reason = cards_[i].reason.Get(); reason && !cards_[i].reasonId.empty()) {
            reason->text = OwnMapLibrary::CleanText(
                UiText(settings.Current().language, cards_[i].reasonId, cards_[i].fileName), 200);
        }
    }
}

// Whether the pointer could get at the panel now: it is active and nothing, such as the remove
// question, lies over it. Keys and swipes ask this first because they are read from the devices
// directly and not through the UI.
bool MapPicker::Reachable() {
    const engine::GameObject* panel = panel_.Get();
    if (!panel || !panel->IsActiveInHierarchy()) {
        return false;
    }
    engine::UiSystem& ui = engine::UiSystem::Get(GetEngine());
    const engine::UiSystem::Element* element = ui.FindElement(*panel);
    if (!element) {
        return false;
    }
    // The panel's title corner: a card or an arrow over the centre is the panel's own.
    const Vec2 corner = element->rect.min + Vec2(8.0f, 8.0f);
    const engine::GameObject* hit = ui.HitTest(corner);
    // The hit may be something inside the panel, so its parents are searched as well. With no hit
    // the loop does not run and the answer is no.
    for (const engine::Transform* at = hit ? &hit->GetTransform() : nullptr; at; at = at->GetParent()) {
        if (&at->GetGameObject() == panel) {
            return true;
        }
    }
    return false;
}

void MapPicker::TurnPagesFromKeys() {
    engine::InputDevice* keyboard = engine::InputSystem::Get(GetEngine()).GetKeyboard();
    if (!keyboard) {
        return;
    }
    // Either key of a pair counts, pressed from 0.5 up; a control the keyboard does not have
    // counts as not pressed.
    const auto held = [&](const char* a, const char* b) {
        const engine::InputControl* first = keyboard->FindControl(a);
        const engine::InputControl* second = keyboard->FindControl(b);
        return (first && first->ReadFloat() >= 0.5f) || (second && second->ReadFloat() >= 0.5f);
    };
    const bool down[2] = {held("leftArrow", "pageUp"), held("rightArrow", "pageDown")};
    // Turning happens only on the frame a key goes down, not while it is held, so the hit test
    // behind Reachable is made just for those frames.
    const bool reachable = (down[0] && !keyWasDown_[0]) || (down[1] && !keyWasDown_[1]) ? Reachable() : false;
    if (reachable && down[0] && !keyWasDown_[0]) {
        PreviousPage();
    }
    if (reachable && down[1] && !keyWasDown_[1]) {
        NextPage();
    }
    // Stored even when the panel was not reachable, so a key held down while the question is open
    // does not turn a page once it closes.
    keyWasDown_[0] = down[0];
    keyWasDown_[1] = down[1];
}

// Follows one press from start to release and turns the page at the release. pointerWasDown_ finds
// the two edges, dragging_ tells whether the press began on the panel.
void MapPicker::TurnPagesFromSwipe() {
    engine::Engine& engine = GetEngine();
    engine::InputSystem& input = engine::InputSystem::Get(engine);
    // One pointer: the first finger, else the mouse (which may also be listed as a finger).
    bool down = false;
    Vec2 at(0.0f);
    const float height = input.GetScreenSize().y;
    const Vec2 ratio = engine::RenderSystem::Get(engine).PixelsPerPoint();
    if (!input.GetTouches().empty()) {
        const engine::Touch& touch = input.GetTouches().front();
        // A finger that has just lifted is still in the list for this frame, so its phase decides
        // and not its presence.
        down = touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled;
        // Input counts y from the bottom and the UI from the top: on a screen 1080 high, y = 1000
        // becomes 80. The ratio then brings points to the pixels that element rects are in.
        at = Vec2(touch.position.x, height - touch.position.y) * ratio;
    } else if (engine::InputDevice* mouse = input.GetMouse()) {
        const engine::InputControl* button = mouse->FindControl("leftButton");
        const engine::InputControl* position = mouse->FindControl("position");
        down = button && button->ReadFloat() >= 0.5f;
        if (position) {
            const Vec2 p = position->ReadVector2();
            at = Vec2(p.x, height - p.y) * ratio;
        }
    }
    if (down && !pointerWasDown_) {
        dragging_ = false;
        const engine::GameObject* panel = panel_.Get();
        const engine::UiSystem::Element* element =
            panel ? engine::UiSystem::Get(engine).FindElement(*panel) : nullptr;
        // A press that begins outside the panel, or while something covers it, never becomes a
        // swipe, even if it slides onto the cards later.
        if (element && element->rect.Contains(at) && Reachable()) {
            dragging_ = true;
            dragStart_ = at;
        }
    }
    // Remembered while down because on the release frame the touch list may be empty, and `at` is
    // then zero or the mouse's place. The swipe is measured to this last point.
    if (down) {
        dragLast_ = at;
    }
    if (!down && pointerWasDown_ && dragging_) {
        dragging_ = false;
        const engine::GameObject* panel = panel_.Get();
        const engine::UiSystem::Element* element =
            panel ? engine::UiSystem::Get(engine).FindElement(*panel) : nullptr;
        const Vec2 moved = dragLast_ - dragStart_;
        // Canvas units to pixels: at a scale of 1.5 the swipe has to run 80 * 1.5 = 120 pixels.
        const float needed = kSwipeUnits * (element ? element->scale : 1.0f);
        // Must be clearly sideways as well: at scale 1, 90 across and 70 down is long enough, but
        // 90 is not above 1.5 * 70 = 105, so the page stays.
        if (std::abs(moved.x) >= needed && std::abs(moved.x) > 1.5f * std::abs(moved.y)) {
            // Cards follow the finger: a swipe to the left brings the next page in.
            ShowPage(page_ + (moved.x < 0.0f ? 1 : -1));
        }
    }
    pointerWasDown_ = down;
}

void MapPicker::OnFrame() {
    // Comes first so that the steps after it work on cards of maps the library still lists.
    if (OwnMapLibrary::Get(GetEngine()).Version() != libraryVersion_) {
        RebuildOwn();
    }
    ShowLanguage();
    TurnPagesFromKeys();
    TurnPagesFromSwipe();
}

// Derives the look of every card from the menu's state each frame, so a choice made elsewhere
// shows here too, without any notice being sent.
void MapPicker::OnAfterFrame() {
    const int chosenIndex = menu ? menu->CurrMap : -1;
    for (Card& card : cards_) {
        // Unlisted cards hold -1, the same value chosenIndex has without a menu; the test for
        // above 0 keeps those from counting as chosen.
        const bool chosen = card.playable && card.buildIndex > 0 && card.buildIndex == chosenIndex;
        if (engine::Image* face = card.face.Get()) {
            face->color = chosen ? kCardChosen : kCardIdle;
        }
        if (engine::Text* title = card.title.Get()) {
            title->color = chosen ? kChosenTitle : kCardTitle;
            // Fitting measures the text many times over, so it is done only when the text differs
            // from the one last fitted.
            if (title->text != card.fittedTitle) {
                FitTitle(*title); // also after the language changed a built-in map's title
                // Saved after fitting, since FitTitle may have cut the text; saving the full title
                // would make the two differ and fit it again every frame.
                card.fittedTitle = title->text;
            }
        }
        if (engine::Text* kind = card.kind.Get()) {
            kind->color = chosen ? kChosenKind : kCardKind;
        }
        if (engine::GameObject* remove = card.remove.Get()) {
            const bool shown = chosen || !card.playable;
            if (remove->IsActiveSelf() != shown) {
                remove->SetActive(shown);
            }
        }
    }
}

// Only asks: it notes the name, fills the question with the map's title and shows the pop-up. A
// map already gone from the library leaves the pop-up closed.
void MapPicker::AskRemove(const std::string& ownName) {
    const OwnMap* map = OwnMapLibrary::Get(GetEngine()).Find(ownName);
    if (!map) {
        return;
    }
    pendingRemove_ = ownName;
    if (engine::Text* text = questionText.Get()) {
        text->text =
            UiText(SettingsState::Get(GetEngine()).Current().language, "maps.remove.question", map->title);
    }
    if (engine::GameObject* shown = question.Get()) {
        shown->SetActive(true);
    }
}

// Closes the question on either answer. The cards are not touched here; OnFrame rebuilds them when
// it sees that the library's version has changed.
void MapPicker::AnswerRemove(bool yes) {
    if (yes && !pendingRemove_.empty()) {
        std::string message;
        OwnMapLibrary::Get(GetEngine()).Remove(pendingRemove_, message);
    }
    // Cleared after a no as well, so that a later yes cannot act on an old name.
    pendingRemove_.clear();
    if (engine::GameObject* shown = question.Get()) {
        shown->SetActive(false);
    }
}

MapPicker& AddMapPicker(engine::Engine& engine, engine::Transform& canvas, MenuManager& menu,
                        std::vector<MapPicker::BuiltIn> builtIn) {
    auto& panel = UiElement<engine::Image>(engine, kMapPickerName, canvas, {1.0f, 0.0f}, {-20.0f, 124.0f},
                                           {830.0f, 236.0f});
    panel.color = Vec4(0.02f, 0.03f, 0.06f, 0.72f);
    engine::Transform& at = panel.GetTransform();
    auto& title =
        UiElement<engine::Text>(engine, "Title", at, {0.0f, 1.0f}, {20.0f, -12.0f}, {500.0f, 44.0f});
    title.text = "menu.chooseMap";
    title.fontSize = 30.0f;
    title.alignment = engine::Text::Align::MiddleLeft;
    if (auto* texts = at.GetGameObject().GetComponentInParent<LocalizedTexts>()) {
        texts->Add(title, "menu.chooseMap");
    }
    auto& picker = panel.GetGameObject().AddComponent<MapPicker>();
    // Has to come before SetUp, which reads it to find the default map's card.
    picker.menu = &menu;
    picker.SetUp(at, std::move(builtIn));
    return picker;
}

// Builds the pop-up hidden and stores it in the picker, whose AskRemove and AnswerRemove show and
// hide it. Until this has run, AskRemove has nothing to show.
engine::GameObject& AddMapRemoveQuestion(engine::Engine& engine, engine::Transform& canvas,
                                         MapPicker& picker) {
    engine::GameObject& root = engine.CreateObject(kMapRemoveQuestionName, &canvas);
    root.AddComponent<engine::RectTransform>().SetStretch();
    auto& modal = root.AddComponent<engine::UiPanel>();
    modal.modal = true;
    modal.closeOnEscape = true;
    // Stretched over the whole canvas, it dims the menu and lies over the cards, so Reachable says
    // no while the question is open.
    root.AddComponent<engine::Image>().color = Vec4(0.0f, 0.0f, 0.0f, 0.6f);
    engine::Transform& at = root.GetTransform();
    auto& box = UiElement<engine::Image>(engine, "Box", at, {0.5f, 0.5f}, {0.0f, 0.0f}, {660.0f, 260.0f});
    box.color = Vec4(0.12f, 0.06f, 0.06f, 1.0f);
    // Empty until AskRemove writes the question with the map's title.
    auto& line = UiLabel(engine, "Question", at, {0.0f, 56.0f}, {620.0f, 90.0f}, "", 30.0f);
    line.raycastTarget = false;
    picker.questionText = &line;
    auto* texts = canvas.GetGameObject().GetComponentInParent<LocalizedTexts>();
    engine::Button& yes = UiButton(engine, "Yes", at, {0.5f, 0.5f}, {-140.0f, -60.0f}, {240.0f, 76.0f},
                                   kDanger, "maps.remove.yes", 26.0f);
    OnClick(yes, picker, [](MapPicker& live) { live.AnswerRemove(true); });
    engine::Button& no = UiButton(engine, "No", at, {0.5f, 0.5f}, {140.0f, -60.0f}, {240.0f, 76.0f},
                                  Vec4(0.16f, 0.36f, 0.7f, 0.96f), "maps.remove.no", 26.0f);
    OnClick(no, picker, [](MapPicker& live) { live.AnswerRemove(false); });
    if (texts) {
        for (engine::Button* button : {&yes, &no}) {
            // Depends on UiButton making a child named "Label" that carries a Text; the lookup is
            // used without a test.
            auto& caption =
                *button->GetTransform().Find("Label")->GetGameObject().GetComponent<engine::Text>();
            // The caption still holds the id given to UiButton above, so it serves as the key
            // here.
            texts->Add(caption, caption.text);
        }
    }
    root.SetActive(false);
    picker.question = &root;
    return root;
}

} // namespace content
