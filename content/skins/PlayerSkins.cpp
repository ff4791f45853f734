#include "content/skins/PlayerSkins.h"

#include <algorithm>
#include <string>

#include "content/scenes/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/WindowEvents.h"
#include "engine/ui/Text.h"
#include "game/skins/SkinLibrary.h"

namespace content {

namespace {

// Notices already shown by any scene's target: each is shown once, in the scene where it is
// made or, for those of the folder read at start, in the first scene with a target.
uint64_t& Shown() {
    static uint64_t shown = 0;
    return shown;
}

} // namespace

void SkinDropTarget::OnCreate() {
    // The import runs while the window's events are handed out, before the frame; the screens
    // pick the new skin up in their own frame.
    token_ = GetEngine().GetWindowEvents().AddDrop(
        [](const std::string& path) { SkinLibrary::Get().Import(std::filesystem::path(path)); });
}

void SkinDropTarget::OnDestroy() {
    GetEngine().GetWindowEvents().Remove(token_);
}

void SkinDropTarget::OnFrame() {
    const SkinLibrary& library = SkinLibrary::Get();
    const double now = GetEngine().GetTime().UnscaledTime();
    engine::Text* text = notice.Get();
    if (library.NoticeCount() > Shown() && text) {
        const uint64_t fresh = std::min<uint64_t>(library.NoticeCount() - Shown(), 3);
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
    Shown() = library.NoticeCount();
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

void MixPlayerSkins(engine::Engine& /*engine*/, std::vector<std::shared_ptr<const NextSkin>>& skins,
                    int roundSize) {
    const SkinLibrary& library = SkinLibrary::Get();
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
