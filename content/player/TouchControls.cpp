#include "content/player/TouchControls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenButton.h"
#include "engine/input/OnScreenStick.h"
#include "engine/input/TouchLookArea.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace content {

namespace {

using engine::Vec2;

// A screen region as fractions of the screen (origin bottom-left): where a control listens and
// where its picture is drawn.
struct Region {
    Vec2 min;
    Vec2 max;
};

constexpr Region kStick{{0.0f, 0.0f}, {0.35f, 0.55f}};
constexpr Region kLook{{0.35f, 0.0f}, {1.0f, 1.0f}};
constexpr Region kFire{{0.84f, 0.12f}, {0.96f, 0.33f}};
constexpr Region kJump{{0.70f, 0.05f}, {0.82f, 0.26f}};

// Keeps each control's area in pixels as the screen changes size, and shows the pictures once a
// finger has touched the screen.
class TouchLayout final : public engine::Component {
public:
    struct Entry {
        engine::Ref<engine::TouchControl> control;
        Region region;
    };
    std::vector<Entry> entries;
    std::vector<engine::Ref<engine::GameObject>> pictures;

protected:
    void OnFrame() override {
        engine::InputSystem& input = engine::InputSystem::Get(GetEngine());
        const Vec2 screen = input.GetScreenSize();
        for (const Entry& entry : entries) {
            if (engine::TouchControl* control = entry.control.Get()) {
                control->area = {entry.region.min.x * screen.x, entry.region.min.y * screen.y,
                                 (entry.region.max.x - entry.region.min.x) * screen.x,
                                 (entry.region.max.y - entry.region.min.y) * screen.y};
            }
        }
        if (!shown_ && input.GetTouchCount() > 0) {
            shown_ = true;
            for (const auto& picture : pictures) {
                if (picture) {
                    picture->SetActive(true);
                }
            }
        }
    }

private:
    bool shown_ = false;
};

// A soft-edged disc, drawn once: the buttons' picture.
const std::shared_ptr<engine::Texture>& Disc() {
    static const std::shared_ptr<engine::Texture> disc = [] {
        constexpr int kSize = 64;
        std::vector<uint8_t> rgba(kSize * kSize * 4, 255);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
                const float edge =
                    std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) * kSize * 0.5f, 0.0f, 1.0f);
                rgba[static_cast<size_t>((y * kSize + x) * 4 + 3)] = static_cast<uint8_t>(edge * 255.0f);
            }
        }
        return engine::Texture::FromPixels(kSize, kSize, std::move(rgba));
    }();
    return disc;
}

engine::GameObject& Picture(engine::Engine& engine, const char* name, engine::Transform& canvas,
                            Region region, engine::Vec4 color, bool round) {
    engine::GameObject& object = engine.CreateObject(name, &canvas);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchorMin = region.min;
    rect.anchorMax = region.max;
    rect.sizeDelta = Vec2(0.0f);
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    if (round) {
        image.sprite = Disc();
    }
    image.raycastTarget = false; // fingers go to the touch controls, not the canvas
    object.SetActive(false);
    return object;
}

} // namespace

void BuildTouchControls(engine::GameObject& player, engine::GameObject& canvas) {
    engine::Engine& engine = player.GetEngine();
    engine::GameObject& root = engine.CreateObject("Touch Controls", &player.GetTransform());
    auto& layout = root.AddComponent<TouchLayout>();

    // Buttons first: a finger on a button is the button's, even inside the look area.
    auto& fire =
        engine.CreateObject("Touch Fire", &root.GetTransform()).AddComponent<engine::OnScreenButton>();
    fire.controlPath = "<Gamepad>/rightTrigger";
    auto& jump =
        engine.CreateObject("Touch Jump", &root.GetTransform()).AddComponent<engine::OnScreenButton>();
    jump.controlPath = "<Gamepad>/buttonSouth";
    auto& stick =
        engine.CreateObject("Touch Stick", &root.GetTransform()).AddComponent<engine::OnScreenStick>();
    stick.controlPath = "<Gamepad>/leftStick";
    auto& look =
        engine.CreateObject("Touch Look", &root.GetTransform()).AddComponent<engine::TouchLookArea>();
    layout.entries = {{&fire, kFire}, {&jump, kJump}, {&stick, kStick}, {&look, kLook}};

    engine::Transform& at = canvas.GetTransform();
    layout.pictures = {&Picture(engine, "Touch Stick Picture", at, kStick, {1.0f, 1.0f, 1.0f, 0.08f}, false),
                       &Picture(engine, "Touch Fire Picture", at, kFire, {1.0f, 0.3f, 0.2f, 0.45f}, true),
                       &Picture(engine, "Touch Jump Picture", at, kJump, {0.3f, 0.7f, 1.0f, 0.45f}, true)};
}

} // namespace content
