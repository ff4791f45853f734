#include "content/skins/PlayerSkins.h"

#include <algorithm>
#include <string>

#include "content/kit/UiKit.h"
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
    token_ = GetEngine().GetWindowEvents().AddDrop(
        [library](const std::string& path) { library->ImportLater(std::filesystem::path(path)); });
}

void SkinDropTarget::OnDestroy() {
    GetEngine().GetWindowEvents().Remove(token_);
}

void SkinDropTarget::OnFrame() {
    SkinLibrary& library = SkinLibrary::Get(GetEngine());
    const double now = GetEngine().GetTime().UnscaledTime();
    engine::Text* text = notice.Get();
    if (library.NoticeCount() > library.NoticesShown() && text) {
        const uint64_t fresh = std::min<uint64_t>(library.NoticeCount() - library.NoticesShown(), 3);
        const auto& notices = library.Notices();
        std::string lines;
        for (size_t i = notices.size() - std::min<size_t>(notices.size(), fresh); i < notices.size(); ++i) {
            lines += (lines.empty() ? "" : "\n") + notices[i];
        }
        text->text = lines;
        if (engine::GameObject* shown = panel.Get()) {
            shown->SetActive(true);
        }
        hideAt_ = now + kShowSeconds;
    }
    library.MarkNoticesShown();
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
    const int count = std::min({library.PerRound(), static_cast<int>(own.size()), std::max(roundSize, 0)});
    if (count <= 0) {
        return;
    }
    auto draw = [](std::vector<std::shared_ptr<const NextSkin>>& from, int keep) {
        std::vector<std::shared_ptr<const NextSkin>> kept;
        while (static_cast<int>(kept.size()) < keep && !from.empty()) {
            const int i = engine::Random::Range(0, static_cast<int>(from.size()));
            kept.push_back(from[static_cast<size_t>(i)]);
            from.erase(from.begin() + i);
        }
        return kept;
    };
    std::vector<std::shared_ptr<const NextSkin>> mixed = draw(skins, roundSize - count);
    for (auto& skin : draw(own, count)) {
        mixed.push_back(std::move(skin));
    }
    skins = std::move(mixed);
}

} // namespace content
