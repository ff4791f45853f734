/*
 * Takes files dropped on the window into the skin or map library, shows the libraries' messages on
 * a panel, and mixes the player's skins into a round's list. The drop handler installed in
 * OnCreate only queues imports. Results reach OnFrame as notice counts that have run ahead of the
 * counts already shown, so the two sides share no state except the libraries. MixPlayerSkins is
 * separate from all that and reads the skin library directly.
 */
#include "content/skins/PlayerSkins.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/kit/UiKit.h"
#include "content/maps/OwnMapLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/WindowEvents.h"
#include "engine/ui/Text.h"
#include "game/skins/SkinLibrary.h"

namespace content {

void SkinDropTarget::OnCreate() {
    // The drop is handed to the library's workers while the window's events are handed out;
    // the skin (or why it was refused) comes in at the start of a later frame, and the screens
    // pick it up in their own frame.
    SkinLibrary* library = &SkinLibrary::Get(GetEngine());
    OwnMapLibrary* maps = &OwnMapLibrary::Get(GetEngine());
    const engine::Ref<SkinDropTarget> self(this);
    token_ = GetEngine().GetWindowEvents().AddDrop([library, maps, self](const std::string& path) {
        const std::filesystem::path dropped(path);
        const SkinDropTarget* live = self.Get();
        // Without takesMaps, or once the component is gone, a map file too goes to the skin
        // library.
        if (live && live->takesMaps && OwnMapLibrary::IsMapFile(dropped)) {
            maps->ImportLater(dropped);
            return;
        }
        library->ImportLater(dropped);
    });
}

void SkinDropTarget::OnDestroy() {
    GetEngine().GetWindowEvents().Remove(token_);
}

void SkinDropTarget::OnFrame() {
    SkinLibrary& library = SkinLibrary::Get(GetEngine());
    const double now = GetEngine().GetTime().UnscaledTime();
    engine::Text* text = notice.Get();
    OwnMapLibrary& maps = OwnMapLibrary::Get(GetEngine());
    // Both are running counts, so 12 raised and 10 shown leaves 2 fresh; the subtraction is
    // unsigned and relies on shown not passing raised.
    const uint64_t freshSkins = library.NoticeCount() - library.NoticesShown();
    const uint64_t freshMaps = takesMaps ? maps.NoticeCount() - maps.NoticesShown() : 0;
    if ((freshSkins > 0 || freshMaps > 0) && text) {
        // The latest three, maps' after skins' (a drop of several files brings both at most
        // once a frame).
        std::vector<std::string> lines;
        const auto take = [&lines](const std::vector<std::string>& notices, uint64_t fresh) {
            // Starts at the first fresh notice: with 8 kept and 2 fresh, i runs over 6 and 7. The
            // min covers a list that holds fewer notices than are fresh.
            for (size_t i = notices.size() - std::min<size_t>(notices.size(), fresh); i < notices.size();
                 ++i) {
                lines.push_back(notices[i]);
            }
        };
        take(library.Notices(), freshSkins);
        take(maps.Notices(), freshMaps);
        std::string joined;
        // Five lines start at index 2; three fresh map notices therefore push out every skin
        // notice.
        for (size_t i = lines.size() - std::min<size_t>(lines.size(), 3); i < lines.size(); ++i) {
            joined += (joined.empty() ? "" : "\n") + lines[i];
        }
        text->text = joined;
        if (engine::GameObject* shown = panel.Get()) {
            shown->SetActive(true);
        }
        hideAt_ = now + kShowSeconds;
    }
    // Marked even when the label is gone, so those notices are not shown later.
    library.MarkNoticesShown();
    // A target that takes no maps leaves the map notices unmarked for one that does.
    if (takesMaps) {
        maps.MarkNoticesShown();
    }
    if (hideAt_ >= 0.0 && now >= hideAt_) {
        if (engine::GameObject* shown = panel.Get()) {
            shown->SetActive(false);
        }
        hideAt_ = -1.0;
    }
}

SkinDropTarget& AddSkinDropTarget(engine::Engine& engine, engine::Transform& canvas) {
    auto& back = UiElement<engine::Image>(engine, kSkinNoticeName, canvas, {0.5f, 0.0f}, {-150.0f, 2.0f},
                                          {760.0f, 62.0f});
    back.color = engine::Vec4(0.08f, 0.05f, 0.02f, 0.85f);
    back.raycastTarget = false;
    auto& text = UiLabel(engine, "Text", back.GetTransform(), {0.0f, 0.0f}, {740.0f, 60.0f}, "", 18.0f);
    text.color = engine::Vec4(1.0f, 0.9f, 0.6f, 1.0f);
    back.GetGameObject().SetActive(false);
    // Sits on the canvas's object, not on the panel, so hiding the panel leaves this component's
    // own object active.
    auto& target = canvas.GetGameObject().AddComponent<SkinDropTarget>();
    target.notice = &text;
    target.panel = &back.GetGameObject();
    return target;
}

void MixPlayerSkins(engine::Engine& engine, std::vector<std::shared_ptr<const NextSkin>>& skins,
                    int roundSize) {
    const SkinLibrary& library = SkinLibrary::Get(engine);
    std::vector<std::shared_ptr<const NextSkin>> own;
    for (const CustomSkin& custom : library.Skins()) {
        own.push_back(custom.skin);
    }
    // With a setting of 4, 2 own skins and a round of 10, count is 2; a negative round size counts
    // as 0.
    const int count = std::min({library.PerRound(), static_cast<int>(own.size()), std::max(roundSize, 0)});
    if (count <= 0) {
        return;
    }
    // Draws without repeats by erasing each pick from `from`, so the caller's list is used up.
    auto draw = [](std::vector<std::shared_ptr<const NextSkin>>& from, int keep) {
        std::vector<std::shared_ptr<const NextSkin>> kept;
        while (static_cast<int>(kept.size()) < keep && !from.empty()) {
            const int i = engine::Random::Range(0, static_cast<int>(from.size()));
            kept.push_back(from[static_cast<size_t>(i)]);
            from.erase(from.begin() + i);
        }
        return kept;
    };
    // Not negative, since count is at most roundSize. In a round of 10 with 2 own skins up to 8
    // built-in ones stay; if there are fewer, all stay and the list ends up shorter than the
    // round.
    std::vector<std::shared_ptr<const NextSkin>> mixed = draw(skins, roundSize - count);
    for (auto& skin : draw(own, count)) {
        mixed.push_back(std::move(skin));
    }
    skins = std::move(mixed);
}

} // namespace content
