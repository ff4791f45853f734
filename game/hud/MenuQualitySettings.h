#pragma once

#include <memory>

#include "game/hud/Element.h"

namespace engine {
class AnimationClip;
class ClipPlayer;
class GameObject;
} // namespace engine

namespace Vantor::Tessark::Interface {

// The graphics quality menu: shown (its show clip played once) when the cursor is freed, hidden
// (its hide clip) when the cursor is locked again. Its buttons call the operations below; a
// quality level goes through the player's settings, so it is applied and saved.
class MenuQualitySettings : public Element {
public:
    engine::Ref<engine::GameObject> animatedCanvas; // carries a CanvasGroup and a ClipPlayer
    std::shared_ptr<const engine::AnimationClip> animationShow;
    std::shared_ptr<const engine::AnimationClip> animationHide;
    engine::Ref<engine::ClipPlayer> animationComponent;
    bool menuIsEnabled = false;

    void SetQualityVeryLow() { SetQuality(0); }
    void SetQualityLow() { SetQuality(1); }
    void SetQualityMedium() { SetQuality(2); }
    void SetQualityHigh() { SetQuality(3); }
    void SetQualityVeryHigh() { SetQuality(4); }
    void SetQualityUltra() { SetQuality(5); }
    void Restart();
    void Quit();
    // How many clips it has played (a show or a hide each).
    int ClipsPlayed() const { return clipsPlayed_; }

protected:
    void OnFirstFrame() override;
    void Tick() override;

private:
    void SetQuality(int level);
    void SetPostProcessingState(bool) {}
    void Play(const std::shared_ptr<const engine::AnimationClip>& clip);
    int clipsPlayed_ = 0;
};

} // namespace Vantor::Tessark::Interface
