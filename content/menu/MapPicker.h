#pragma once

// The menu's map picker: a card per map (its picture, title and kind), three to a page, the
// built-in maps first, then the player's own (content/maps/OwnMapLibrary), those that play before
// those refused. Pages turn with
// the arrows beside the cards, the keyboard's left and right arrows or Page Up and Page Down,
// and a swipe or drag across the cards (a finger or the mouse). The chosen map's card is gold;
// an own map's card has a remove button while it is chosen (a refused one always has it), which
// asks first. A refused own map's card shows why it can't be played and cannot be chosen.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
class GameObject;
class Image;
class Text;
class Texture;
class Transform;
} // namespace engine
class MenuManager;

namespace content {

inline constexpr const char* kMapPickerName = "Maps";                        // under the menu's canvas
inline constexpr const char* kMapRemoveQuestionName = "Map Remove Question"; // likewise

class MapPicker final : public engine::Component {
public:
    static constexpr int kCardsPerPage = 3;
    // A swipe turns the page when it runs this far sideways, more than it runs up or down.
    static constexpr float kSwipeUnits = 80.0f; // canvas units

    struct BuiltIn {
        std::string scene; // the build list's name, also the card's object name
        std::string title; // text ids
        std::string kind;
        std::shared_ptr<engine::Texture> picture;
        int buildIndex = -1;
    };

    engine::Ref<MenuManager> menu;
    engine::Ref<engine::GameObject> question; // the remove question's pop-up
    engine::Ref<engine::Text> questionText;

    int Page() const { return page_; }
    int PageCount() const;
    // Wraps around: past the last page is the first.
    void ShowPage(int page);
    void NextPage() { ShowPage(page_ + 1); }
    void PreviousPage() { ShowPage(page_ - 1); }
    // The card object of every map, in the picker's order (built-in, then own).
    std::vector<engine::GameObject*> Cards() const;

    void AskRemove(const std::string& ownName);
    void AnswerRemove(bool yes);

    // Made by AddMapPicker.
    void SetUp(engine::Transform& panel, std::vector<BuiltIn> builtIn);

protected:
    void OnFrame() override;
    void OnAfterFrame() override;

private:
    struct Card {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::Image> face;
        engine::Ref<engine::Text> title, kind;
        engine::Ref<engine::GameObject> remove;
        int buildIndex = -1;
        std::string ownName; // own maps
        bool playable = true;
        std::string kindId, kindValue; // own maps: their kind line in the chosen language
        std::string fittedTitle;       // the title as last fitted to the card
        // A refused own map's reason, in the chosen language when it is one of the game's own.
        engine::Ref<engine::Text> reason;
        std::string reasonId, fileName;
    };

    void RebuildOwn();
    void Choose(size_t card);
    int OwnBuildIndex(const std::string& ownName);
    void ShowLanguage();
    void TurnPagesFromKeys();
    void TurnPagesFromSwipe();
    bool Reachable();

    engine::Ref<engine::GameObject> panel_;
    engine::Ref<engine::GameObject> previous_, next_;
    engine::Ref<engine::Text> pageText_;
    std::vector<Card> cards_;
    size_t builtInCount_ = 0;
    int page_ = 0;
    uint64_t libraryVersion_ = 0;
    uint64_t languageVersion_ = 0;
    std::string pendingRemove_;
    bool keyWasDown_[2] = {false, false};
    bool pointerWasDown_ = false;
    bool dragging_ = false;
    engine::Vec2 dragStart_{0.0f};
    engine::Vec2 dragLast_{0.0f};
};

// The picker's panel (kMapPickerName) at the lower right of `canvas`, above Start.
MapPicker& AddMapPicker(engine::Engine& engine, engine::Transform& canvas, MenuManager& menu,
                        std::vector<MapPicker::BuiltIn> builtIn);
// The remove question, over everything made before it under `canvas`.
engine::GameObject& AddMapRemoveQuestion(engine::Engine& engine, engine::Transform& canvas,
                                         MapPicker& picker);

} // namespace content
