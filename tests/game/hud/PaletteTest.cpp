// The display's palettes: the colour-blind one keeps every pair of meanings apart as a
// deuteranope or protanope sees them, and the player's choice reaches every element that colours
// by meaning (the care overlay's marker, "Reload done" and counter, the crosshair's shade).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "content/player/PlayerTemplate.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/care/Palette.h"
#include "game/core/Bootstraper.h"
#include "game/settings/SettingsState.h"

namespace {

using engine::Vec3;
using engine::Vec4;

// Full dichromacy as a linear-light matrix (the usual physiological model of colour vision).
using Matrix = std::array<std::array<float, 3>, 3>;
constexpr Matrix kDeuteranopia{{{0.367322f, 0.860646f, -0.227968f},
                                {0.280085f, 0.672501f, 0.047413f},
                                {-0.011820f, 0.042940f, 0.968881f}}};
constexpr Matrix kProtanopia{{{0.152286f, 1.052583f, -0.204868f},
                              {0.114503f, 0.786281f, 0.099216f},
                              {-0.003882f, -0.048116f, 1.051998f}}};

float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Encoded(float c) {
    return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

Vec3 AsSeen(const Matrix& m, Vec4 colour) {
    const Vec3 in(Linear(colour.r), Linear(colour.g), Linear(colour.b));
    Vec3 out;
    for (int i = 0; i < 3; ++i) {
        const float v = m[i][0] * in.x + m[i][1] * in.y + m[i][2] * in.z;
        out[i] = Encoded(std::clamp(v, 0.0f, 1.0f));
    }
    return out;
}

// The smaller of the two dichromats' distances, on the 0..1 scale of each channel.
float Apart(Vec4 a, Vec4 b) {
    return std::min(glm::length(AsSeen(kDeuteranopia, a) - AsSeen(kDeuteranopia, b)),
                    glm::length(AsSeen(kProtanopia, a) - AsSeen(kProtanopia, b)));
}

// Under this, two colours read as one at a glance (the standard palette's orange "danger" and
// "attention" sit at 0.07 for a deuteranope).
constexpr float kDistinct = 0.19f;

TEST(Palette, TheColourBlindColoursStayApartForRedGreenBlindness) {
    constexpr HudRole kRoles[] = {HudRole::Danger, HudRole::Good,     HudRole::Warning,
                                  HudRole::Info,   HudRole::Conflict, HudRole::Attention};
    for (HudRole a : kRoles) {
        for (HudRole b : kRoles) {
            if (a < b) {
                EXPECT_GT(Apart(PaletteColour(HudPalette::ColourBlind, a),
                                PaletteColour(HudPalette::ColourBlind, b)),
                          kDistinct)
                    << static_cast<int>(a) << " and " << static_cast<int>(b);
            }
        }
    }
    // The crosshair's six names too: "red" and "green" must not become one brown.
    for (int a = 0; a < kCrosshairColours; ++a) {
        for (int b = a + 1; b < kCrosshairColours; ++b) {
            EXPECT_GT(Apart(CrosshairRgb(HudPalette::ColourBlind, static_cast<CrosshairColour>(a)),
                            CrosshairRgb(HudPalette::ColourBlind, static_cast<CrosshairColour>(b))),
                      kDistinct)
                << CrosshairColourName(static_cast<CrosshairColour>(a)) << " and "
                << CrosshairColourName(static_cast<CrosshairColour>(b));
        }
    }
    // The reason for the option: the usual shades do collapse.
    EXPECT_LT(Apart(PaletteColour(HudPalette::Standard, HudRole::Danger),
                    PaletteColour(HudPalette::Standard, HudRole::Attention)),
              kDistinct);
}

// A real player (with his care overlay and display) on the ground; the settings in memory.
struct PaletteOnThePlayer : ::testing::Test {
    engine::Engine engine;
    engine::GameObject* player = nullptr;

    PaletteOnThePlayer() {
        Vantor::Tessark::Bootstraper::Initialize(engine);
        SettingsState::Get(engine).Use(GameSettings{});
        {
            engine::Engine::BuildBatch batch(engine);
            engine.CreateObject("Ground").AddComponent<engine::BoxCollider>().SetSize({50.0f, 1.0f, 50.0f});
            player =
                &engine.Instantiate(content::PlayerTemplate(), {0.0f, 1.0f, 0.0f}, engine::math::kIdentity);
        }
        Frames(3);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(1.0f / 60.0f);
        }
    }
    template <class T> T& Part(const std::string& path) {
        engine::Transform* found = player->GetTransform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found->GetGameObject().GetComponent<T>();
    }
};

TEST_F(PaletteOnThePlayer, ThePlayersChoiceRecoloursEveryElementThatMeansSomething) {
    struct Shown {
        const char* what;
        Vec4 (*read)(PaletteOnThePlayer&);
        HudRole role;
    };
    const Shown shown[] = {
        {"the nextbot marker's dot",
         [](PaletteOnThePlayer& t) {
             return t.Part<engine::Image>("Care Overlay/Nextbot Marker/Pointer").color;
         },
         HudRole::Danger},
        {"reload done",
         [](PaletteOnThePlayer& t) { return t.Part<engine::Text>("Care Overlay/Reload Done").color; },
         HudRole::Good},
        {"the frame counter",
         [](PaletteOnThePlayer& t) { return t.Part<engine::Text>("Care Overlay/FPS").color; }, HudRole::Info},
    };
    for (HudPalette palette : {HudPalette::ColourBlind, HudPalette::Standard, HudPalette::ColourBlind}) {
        SCOPED_TRACE(std::string(PaletteName(palette)));
        SettingsState::Get(engine).Change([palette](GameSettings& s) {
            s.palette = palette;
            s.crosshairColour = CrosshairColour::Green;
        });
        Frames(2);
        for (const Shown& element : shown) {
            EXPECT_EQ(element.read(*this), PaletteColour(palette, element.role)) << element.what;
        }
        // The display is a canvas of its own the player spawns; its ring takes the palette's green.
        engine::Image* ring = nullptr;
        engine.ForEachLoadedObject([&](engine::GameObject& object) {
            if (object.GetName() == "Ring Picture") {
                ring = object.GetComponent<engine::Image>();
            }
        });
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->color, CrosshairRgb(palette, CrosshairColour::Green));
    }
}

} // namespace
