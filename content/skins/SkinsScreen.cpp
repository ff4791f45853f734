/*
 * Builds the skins screen once and keeps it in step with the skin library by polling.
 * SkinsScreen::OnFrame compares the library's version and per-round number with the last ones it
 * saw, and redraws the cards or the number when they differ. Buttons change the library and leave
 * the redraw to that poll. Removal takes two steps: a card's button stores the skin's name and
 * opens the question, and Yes or No ends in Answer. AddSkinsScreen lays out the fixed parts and
 * fills in the component's references, each of which is checked before use.
 */
#include "content/skins/SkinsScreen.h"

#include <string>

#include "content/kit/UiKit.h"
#include "engine/core/Engine.h"
#include "game/ai/NextSkin.h"
#include "game/skins/SkinLibrary.h"

namespace content {

namespace {

using engine::Vec4;

constexpr Vec4 kPanel{0.06f, 0.07f, 0.11f, 1.0f}; // opaque: the menu must not show through
constexpr Vec4 kButton{0.3f, 0.32f, 0.4f, 0.95f};
constexpr Vec4 kDanger{0.75f, 0.2f, 0.15f, 0.95f};

// Keeps the cards in step with the library and runs the remove-with-confirm.
class SkinsScreen final : public engine::Component {
public:
    engine::Ref<engine::GameObject> grid, confirm;
    engine::Ref<engine::Text> confirmText, count, empty;
    std::string pending; // the skin a confirm would remove

    // The name is kept rather than the card's index, because the list may change while the
    // question is open.
    void AskRemove(const std::string& name) {
        pending = name;
        if (confirmText) {
            TextsFor(*confirmText).SetValue(*confirmText, name);
        }
        if (confirm) {
            confirm->SetActive(true);
        }
    }
    // Ends the question either way: the pending name is cleared and the box hidden, so a later Yes
    // without a new AskRemove removes nothing. Close also comes through here with false.
    void Answer(bool yes) {
        if (yes && !pending.empty()) {
            std::string message;
            // The message is required by the call but not shown by this screen. The cards are not
            // touched here; OnFrame rebuilds them when the library's version changes.
            SkinLibrary::Get(GetEngine()).Remove(pending, message);
        }
        pending.clear();
        if (confirm) {
            confirm->SetActive(false);
        }
    }

protected:
    void OnFrame() override {
        const SkinLibrary& library = SkinLibrary::Get(GetEngine());
        // perRound_ starts at -1, so the number is written on the first frame for any setting from
        // 0 up.
        if (count && library.PerRound() != perRound_) {
            perRound_ = library.PerRound();
            TextsFor(*count).SetValue(*count, std::to_string(perRound_));
        }
        if (library.Version() != version_) {
            version_ = library.Version();
            Rebuild();
        }
    }

private:
    // Throws all cards away and builds them again from the library's list, so nothing may be kept
    // on a card between versions. If the grid is gone it does nothing.
    void Rebuild() {
        engine::GameObject* at = grid.Get();
        if (!at) {
            return;
        }
        engine::Engine& engine = GetEngine();
        // A copy of the child list, because destroying a child while walking the grid's own list
        // could change it underfoot.
        const std::vector<engine::Transform*> cards = at->GetTransform().GetChildren();
        for (engine::Transform* child : cards) {
            // Destroyed at once, so that the old "Skin 0" is gone before a new object of the same
            // name is made; scripted clicks find cards by that path.
            engine.DestroyImmediate(&child->GetGameObject());
        }
        const auto& skins = SkinLibrary::Get(engine).Skins();
        if (empty) {
            empty->GetGameObject().SetActive(skins.empty());
        }
        const engine::Ref<SkinsScreen> self(this);
        for (int i = 0; i < static_cast<int>(skins.size()) && i < kSkinsScreenCards; ++i) {
            const CustomSkin& skin = skins[static_cast<size_t>(i)];
            // Five columns, centred on 0. Card 7 is in column 2 of row 1: x = -460 + 2 * 230 = 0
            // and y = 100 - 220 = -120. With cards of 210 by 210 this leaves gaps of 20 across and
            // 10 down.
            const float x = -460.0f + 230.0f * static_cast<float>(i % 5);
            const float y = 100.0f - 220.0f * static_cast<float>(i / 5);
            auto& card = UiElement<engine::Image>(engine, "Skin " + std::to_string(i), at->GetTransform(),
                                                  {0.5f, 0.5f}, {x, y}, {210.0f, 210.0f});
            card.color = Vec4(0.15f, 0.17f, 0.24f, 0.95f);
            auto& face = UiElement<engine::Image>(engine, "Face", card.GetTransform(), {0.5f, 1.0f},
                                                  {0.0f, -8.0f}, {100.0f, 100.0f});
            // An entry without a loaded skin still gets a card, with no sprite, so it can be
            // removed.
            face.sprite = skin.skin ? skin.skin->spr : nullptr;
            face.raycastTarget = false;
            UiLabel(engine, "Name", card.GetTransform(), {0.0f, -22.0f}, {200.0f, 26.0f},
                    skin.name + (skin.sound.empty() ? "" : " ♪"), 18.0f);
            // Copied for the listener, which runs long after `skin`, a reference into the
            // library's list, may have stopped being valid.
            const std::string name = skin.name;
            Localize(UiButton(engine, "Remove", card.GetTransform(), {0.5f, 0.0f}, {0.0f, 8.0f},
                              {150.0f, 40.0f}, kDanger, "", 18.0f),
                     "skins.remove")
                .AddListener([self, name] {
                    if (SkinsScreen* live = self.Get()) {
                        live->AskRemove(name);
                    }
                });
        }
        // With 13 skins the label's value is 3. It is a child of the grid, so the next Rebuild
        // clears it along with the cards, and its path differs from that of the "More" button on
        // the screen itself.
        if (static_cast<int>(skins.size()) > kSkinsScreenCards) {
            Localize(UiLabel(engine, "More", at->GetTransform(), {0.0f, -215.0f}, {600.0f, 28.0f}, "", 18.0f),
                     "skins.more", std::to_string(skins.size() - kSkinsScreenCards));
        }
    }

    uint64_t version_ = 0;
    int perRound_ = -1; // shown on `count`
};

} // namespace

// Creates the screen's parts in drawing order and hands the component its references as they
// appear. Listeners reach the component and the root through Refs, but hold the library by plain
// reference, so it must outlive the buttons.
engine::GameObject& AddSkinsScreen(engine::Engine& engine, engine::GameObject& canvas) {
    engine::GameObject& root = engine.CreateObject(std::string(kSkinsScreenName), &canvas.GetTransform());
    root.AddComponent<engine::RectTransform>().SetStretch();
    root.AddComponent<engine::Image>().color = Vec4(0.0f, 0.0f, 0.0f, 0.6f);
    engine::Transform& at = root.GetTransform();
    auto& box = UiElement<engine::Image>(engine, "Box", at, {0.5f, 0.5f}, {0.0f, 0.0f}, {1180.0f, 660.0f});
    box.color = kPanel;
    box.raycastTarget = false;
    auto& screen = root.AddComponent<SkinsScreen>();
    const engine::Ref<SkinsScreen> self(&screen);

    Localize(UiLabel(engine, "Title", at, {0.0f, 290.0f}, {1000.0f, 56.0f}, "", 40.0f), "skins.title");
    SkinLibrary& library = SkinLibrary::Get(engine);
    // Shown in the hint in place of a path when the library has no folder.
    const std::string folder =
        library.Folder().empty() ? std::string("(no data folder)") : library.Folder().string();
    Localize(UiLabel(engine, "Hint", at, {0.0f, 240.0f}, {1120.0f, 50.0f}, "", 18.0f), "skins.hint", folder)
        .color = Vec4(0.75f, 0.8f, 0.9f, 1.0f);

    // An object of its own for the cards: Rebuild destroys every child of it, so fixed parts of
    // the screen must not be put under it.
    engine::GameObject& grid = engine.CreateObject("Grid", &at);
    grid.AddComponent<engine::RectTransform>().SetStretch();
    screen.grid = &grid;
    auto& empty =
        Localize(UiLabel(engine, "Empty", at, {0.0f, 20.0f}, {900.0f, 40.0f}, "", 26.0f), "skins.empty");
    screen.empty = &empty;

    auto& count = Localize(UiLabel(engine, "Per Round", at, {-150.0f, -285.0f}, {300.0f, 40.0f}, "", 24.0f),
                           "skins.perRound", std::to_string(library.PerRound()));
    screen.count = &count;
    // 76 canvas units: a finger's 7 mm on a 6.5-inch phone.
    UiButton(engine, "Fewer", at, {0.5f, 0.5f}, {20.0f, -285.0f}, {76.0f, 76.0f}, kButton, "−", 30.0f)
        .AddListener([&library] { library.SetPerRound(library.PerRound() - 1); });
    // Neither button limits the number; the range is left to SetPerRound, and the label follows
    // whatever PerRound() then returns.
    UiButton(engine, "More", at, {0.5f, 0.5f}, {110.0f, -285.0f}, {76.0f, 76.0f}, kButton, "+", 30.0f)
        .AddListener([&library] { library.SetPerRound(library.PerRound() + 1); });
    const engine::Ref<engine::GameObject> rootRef(&root);
    Localize(
        UiButton(engine, "Close", at, {0.5f, 0.5f}, {440.0f, -285.0f}, {220.0f, 76.0f}, kButton, "", 24.0f),
        "skins.close")
        .AddListener([rootRef, self] {
            // Answers No first, so that the screen does not open again with an old question still
            // up.
            if (SkinsScreen* live = self.Get()) {
                live->Answer(false);
            }
            if (engine::GameObject* open = rootRef.Get()) {
                open->SetActive(false);
            }
        });

    // Over everything else of the screen while it asks.
    auto& confirm =
        UiElement<engine::Image>(engine, "Confirm", at, {0.5f, 0.5f}, {0.0f, 0.0f}, {620.0f, 240.0f});
    confirm.color = Vec4(0.12f, 0.06f, 0.06f, 1.0f);
    // The value is empty until AskRemove fills in the skin's name.
    screen.confirmText = &Localize(
        UiLabel(engine, "Question", confirm.GetTransform(), {0.0f, 50.0f}, {600.0f, 50.0f}, "", 28.0f),
        "skins.removeQuestion", "");
    Localize(UiButton(engine, "Yes", confirm.GetTransform(), {0.5f, 0.5f}, {-130.0f, -60.0f}, {220.0f, 70.0f},
                      kDanger, "", 24.0f),
             "skins.remove")
        .AddListener([self] {
            if (SkinsScreen* live = self.Get()) {
                live->Answer(true);
            }
        });
    Localize(UiButton(engine, "No", confirm.GetTransform(), {0.5f, 0.5f}, {130.0f, -60.0f}, {220.0f, 70.0f},
                      kButton, "", 24.0f),
             "skins.keep")
        .AddListener([self] {
            if (SkinsScreen* live = self.Get()) {
                live->Answer(false);
            }
        });
    confirm.GetGameObject().SetActive(false);
    screen.confirm = &confirm.GetGameObject();
    root.SetActive(false);
    return root;
}

} // namespace content
