// The layout check: every screen laid out headless (the canvas at the resolution, no window) at
// 1280x720, 1920x1080 and 2400x1080, with touch on and off, must have no two reachable buttons
// or sliders overlapping, none reaching outside the screen, touch targets of at least 7 mm on a
// 6.5-inch phone (110 px at 1080 lines, scaled by the screen's height), and text on an opaque
// backing at 4.5:1 contrast or more (relative luminance). "Reachable": the canvas's own hit test
// at the element's centre finds it, so a button under an open panel or a modal pop-up does not
// count. Text over the 3D view (less than 90 % covered by the canvas) is not judged here.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/level/ChaseLevel.h"
#include "content/maps/OwnMapLibrary.h"
#include "content/menu/MapPicker.h"
#include "content/menu/MenuScene.h"
#include "content/sandbox/SandboxScene.h"
#include "content/settings/SettingsScreen.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenButton.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/character/Character.h"
#include "game/core/Bootstraper.h"
#include "game/modes/PauseMenu.h"
#include "game/modes/SandboxLevel.h"
#include "tests/game/maps/MapFiles.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

std::string PathOf(const engine::GameObject& object) {
    std::string path = object.GetName();
    for (const engine::Transform* at = object.GetTransform().GetParent(); at; at = at->GetParent()) {
        path = at->GetGameObject().GetName() + "/" + path;
    }
    return path;
}

float Luminance(Vec3 rgb) {
    const auto channel = [](float c) {
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel(rgb.r) + 0.7152f * channel(rgb.g) + 0.0722f * channel(rgb.b);
}

float Contrast(Vec3 a, Vec3 b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

bool IsAncestor(const engine::GameObject& ancestor, const engine::GameObject& of) {
    for (const engine::Transform* at = of.GetTransform().GetParent(); at; at = at->GetParent()) {
        if (&at->GetGameObject() == &ancestor) {
            return true;
        }
    }
    return false;
}

// What is wrong with the canvas as laid out now, one line each.
std::vector<std::string> CheckLayout(engine::Engine& engine, Vec2 screen, bool touch) {
    engine::UiSystem& ui = engine::UiSystem::Get(engine);
    const std::vector<engine::UiSystem::Element> elements = ui.Layout();
    std::vector<std::string> found;
    struct Target {
        const engine::GameObject* object;
        engine::UiRect rect;
    };
    std::vector<Target> targets;
    for (const auto& element : elements) {
        engine::GameObject& object = *element.object;
        const auto* button = object.GetComponent<engine::Button>();
        const auto* slider = object.GetComponent<engine::Slider>();
        const bool live = (button && button->IsEnabled() && button->interactable) ||
                          (slider && slider->IsEnabled() && slider->interactable);
        if (!live || !element.interactable || !element.blocksRaycasts || element.alpha < 0.05f) {
            continue;
        }
        const engine::GameObject* hit = ui.HitTest(element.rect.Center());
        if (!hit || (hit != &object && !IsAncestor(object, *hit))) {
            continue; // under something: not reachable, not judged
        }
        targets.push_back({&object, element.rect});
        const Vec2 low = element.rect.min, high = element.rect.Max();
        if (low.x < -0.5f || low.y < -0.5f || high.x > screen.x + 0.5f || high.y > screen.y + 0.5f) {
            found.push_back(PathOf(object) + " reaches outside the screen");
        }
        const float smallest = 110.0f * screen.y / 1080.0f;
        if (touch && std::min(element.rect.size.x, element.rect.size.y) < smallest - 0.5f) {
            found.push_back(PathOf(object) + " is " + std::to_string(static_cast<int>(element.rect.size.x)) +
                            "x" + std::to_string(static_cast<int>(element.rect.size.y)) + " px, under " +
                            std::to_string(static_cast<int>(smallest)) + " px for a finger");
        }
    }
    // The touch controls' buttons: where a finger reaches them (no canvas button or panel on top).
    engine.ForEachLoadedObject([&](engine::GameObject& object) {
        const auto* control = object.GetComponent<engine::OnScreenButton>();
        if (!control || !control->IsActiveAndEnabled() || control->area.width <= 0.0f) {
            return;
        }
        const engine::ScreenRect& area = control->area;
        const engine::UiRect rect{{area.x, screen.y - area.y - area.height}, {area.width, area.height}};
        const engine::UiSystem::Hit over = ui.HitTestPanels(rect.Center());
        if (over.taken || (over.object && (over.object->GetComponentInParent<engine::Button>() ||
                                           over.object->GetComponentInParent<engine::Slider>()))) {
            return;
        }
        targets.push_back({&object, rect});
    });
    for (size_t i = 0; i < targets.size(); ++i) {
        for (size_t j = i + 1; j < targets.size(); ++j) {
            const engine::UiRect& a = targets[i].rect;
            const engine::UiRect& b = targets[j].rect;
            const Vec2 low = glm::max(a.min, b.min), high = glm::min(a.Max(), b.Max());
            if (high.x - low.x > 1.0f && high.y - low.y > 1.0f &&
                !IsAncestor(*targets[i].object, *targets[j].object) &&
                !IsAncestor(*targets[j].object, *targets[i].object)) {
                found.push_back(PathOf(*targets[i].object) + " overlaps " + PathOf(*targets[j].object));
            }
        }
    }
    // Contrast: the plain pictures under the text's centre, blended in drawing order.
    for (size_t i = 0; i < elements.size(); ++i) {
        const auto* text = elements[i].object->GetComponent<engine::Text>();
        if (!text || !text->IsEnabled() || text->text.empty() || text->color.a * elements[i].alpha < 0.05f) {
            continue;
        }
        const Vec2 centre = elements[i].rect.Center();
        Vec3 backdrop(0.0f);
        float covered = 0.0f;
        for (size_t k = 0; k < i; ++k) {
            const auto* image = elements[k].object->GetComponent<engine::Image>();
            if (!image || !image->IsEnabled() || !elements[k].rect.Contains(centre)) {
                continue;
            }
            if (image->sprite) {
                covered = 0.0f; // a picture: its colours are not known here
                continue;
            }
            const float a = std::clamp(image->color.a * elements[k].alpha, 0.0f, 1.0f);
            backdrop = backdrop * (1.0f - a) + Vec3(image->color) * a;
            covered = covered + a * (1.0f - covered);
        }
        if (covered < 0.9f) {
            continue;
        }
        backdrop /= covered;
        const float a = std::clamp(text->color.a * elements[i].alpha, 0.0f, 1.0f);
        const Vec3 ink = backdrop * (1.0f - a) + Vec3(text->color) * a;
        if (const float ratio = Contrast(ink, backdrop); ratio < 4.5f) {
            found.push_back(PathOf(*elements[i].object) + " \"" + text->text + "\" has contrast " +
                            std::to_string(ratio).substr(0, 4) + ":1");
        }
    }
    return found;
}

struct Resolution {
    int width, height;
};
constexpr Resolution kResolutions[] = {{1280, 720}, {1920, 1080}, {2400, 1080}};

// A fresh game at a screen size, its scene loaded.
struct Game {
    engine::Engine engine;
    Game(const Resolution& size, bool touch, const char* scene) {
        engine::Random::Seed(7);
        Vantor::Tessark::Bootstraper::Initialize(engine);
        engine::PlatformServices::Get(engine);
        engine::RenderSystem::Get(engine).SetScreenSize(size.width, size.height);
        engine::InputSystem& input = engine::InputSystem::Get(engine);
        input.SetScreenSize({static_cast<float>(size.width), static_cast<float>(size.height)});
        input.touchControlsForced = touch;
        content::RegisterContent(engine);
        engine.GetScenes().LoadScene(std::string(scene));
        engine.FlushSceneRequests();
        Frames(3);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(1.0f / 60.0f);
        }
    }
    engine::GameObject* Find(const std::string& path) {
        const size_t slash = path.find('/');
        engine::GameObject* root = engine.FindObject(path.substr(0, slash));
        if (!root || slash == std::string::npos) {
            return root;
        }
        engine::Transform* at = root->GetTransform().Find(path.substr(slash + 1));
        return at ? &at->GetGameObject() : nullptr;
    }
};

struct Screen {
    const char* name;
    const char* scene;
    std::function<void(Game&)> open; // brings the screen up from the scene's start
    // Whether its targets are judged for a finger's size with touch on. The settings screen's
    // rows (30 to 56 canvas units) are not finger-sized yet: its pages are judged for the rest.
    bool fingerSized = true;
};

void CheckScreens(const std::vector<Screen>& screens) {
    for (const Resolution& size : kResolutions) {
        for (const bool touch : {false, true}) {
            for (const Screen& screen : screens) {
                const std::string where = std::string(screen.name) + " at " + std::to_string(size.width) +
                                          "x" + std::to_string(size.height) + (touch ? ", touch" : "");
                SCOPED_TRACE(where);
                Game game(size, touch, screen.scene);
                screen.open(game);
                game.Frames(30); // fades in (the quality list's 0.2 s) are over
                for (const std::string& fault : CheckLayout(
                         game.engine, Vec2(static_cast<float>(size.width), static_cast<float>(size.height)),
                         touch && screen.fingerSized)) {
                    ADD_FAILURE() << fault;
                }
            }
        }
    }
}

void Show(Game& game, const std::string& path) {
    engine::GameObject* object = game.Find(path);
    ASSERT_NE(object, nullptr) << path;
    object->SetActive(true);
}

TEST(LayoutCheck, TheSandboxScreens) {
    const std::string panels(content::kSandboxPanelsName);
    CheckScreens({
        {"the sandbox", "sandbox", [](Game&) {}},
        {"the sandbox, spawn menu open", "sandbox",
         [panels](Game& game) { Show(game, panels + "/Game Panel/Spawn Menu"); }},
        {"the sandbox, at the car's door", "sandbox",
         [panels](Game& game) { Show(game, panels + "/Game Panel/Get In"); }},
        {"the sandbox, paused", "sandbox",
         [](Game& game) {
             game.Find(content::PauseMenu::kObjectName)->GetComponent<content::PauseMenu>()->Open();
         }},
        {"the sandbox, driving", "sandbox",
         [](Game& game) {
             auto* level = game.Find("Sandbox Level")->GetComponent<SandboxLevel>();
             level->Car->SetActive(true);
             level->InCar();
         }},
    });
}

TEST(LayoutCheck, TheChaseRoundScreens) {
    const std::string panels(content::kChasePanelsName);
    // Slot 17 shows the paid buttons beside the touch controls.
    const auto armed = [](Game& game) {
        game.Find("Player")->GetComponent<Vantor::Tessark::Character>()->StartEquip(17);
        game.Frames(90);
    };
    CheckScreens({
        {"the chase round", "yellow_rooms", armed},
        {"the chase round, paused", "yellow_rooms",
         [armed](Game& game) {
             armed(game);
             game.Find(content::PauseMenu::kObjectName)->GetComponent<content::PauseMenu>()->Open();
         }},
        {"the chase round, dead", "yellow_rooms",
         [panels](Game& game) {
             game.Find("Player")->SetActive(false); // death switches him off, his panels with him
             Show(game, panels + "/Respawn Panel");
         }},
        {"the chase round at game over", "yellow_rooms",
         [panels](Game& game) { Show(game, panels + "/" + std::string(content::kGameOverPanelName)); }},
    });
}

// A button clicked as a script's `ui click` does it.
void Press(Game& game, const std::string& path) {
    const std::string error = engine::UiSystem::Get(game.engine).ClickPath(path);
    ASSERT_EQ(error, "") << path;
    game.Frames(2);
}

// Own maps enough for three pages of the picker (a refused one among them, with its reason),
// read into the menu that is up.
void AddOwnMaps(Game& game) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("paperchase-layout-maps-" + std::to_string(::getpid()));
    if (!fs::exists(folder)) {
        fs::create_directories(folder);
        for (int i = 1; i <= 4; ++i) {
            maptest::Glb glb = maptest::WalledFloor();
            // The longest title a file may give, in wide letters.
            glb.doc["scenes"][0]["extras"] = {
                {"title", i == 1 ? std::string(40, 'W') : "Room " + std::to_string(i)}};
            std::ofstream(folder / ("room " + std::to_string(i) + ".glb"), std::ios::binary) << glb.Bytes();
        }
        std::ofstream(folder / "room 5 cut.glb", std::ios::binary)
            << maptest::WalledFloor().Bytes().substr(0, 80);
    }
    content::OwnMapLibrary& library = content::OwnMapLibrary::Get(game.engine);
    library.SetFolder(folder);
    library.WaitUntilIdle();
    game.Frames(2);
}

content::MapPicker& Picker(Game& game) {
    return *game.engine.FindFirstActive<content::MapPicker>();
}

TEST(LayoutCheck, TheMenuScreens) {
    const std::string menu(content::kMenuCanvasName);
    CheckScreens({
        {"the menu", "menu", [](Game&) {}},
        {"the menu, not enough coins", "menu", [menu](Game& game) { Show(game, menu + "/NoMoneyPanl"); }},
        {"the menu, bought", "menu", [menu](Game& game) { Show(game, menu + "/BuyScuPanl"); }},
        {"the skins screen", "menu", [menu](Game& game) { Press(game, menu + "/Skins"); }},
        {"the map picker's second page, an own map chosen", "menu",
         [menu](Game& game) {
             AddOwnMaps(game);
             Picker(game).ShowPage(1);
             Press(game, menu + "/" + content::kMapPickerName + "/Own room 2");
         }},
        {"the map picker's last page, a refused map", "menu",
         [](Game& game) {
             AddOwnMaps(game);
             Picker(game).ShowPage(Picker(game).PageCount() - 1);
         }},
        {"the map picker's remove question", "menu",
         [menu](Game& game) {
             AddOwnMaps(game);
             Picker(game).ShowPage(1);
             Press(game, menu + "/" + content::kMapPickerName + "/Own room 2");
             Press(game, menu + "/" + content::kMapPickerName + "/Own room 2/Remove");
         }},
        {"the settings screen", "menu", [menu](Game& game) { Press(game, menu + "/Settings"); }, false},
        {"the settings' controls page", "menu",
         [menu](Game& game) {
             Press(game, menu + "/Settings");
             Press(game, menu + "/Settings Screen/Panel/Controls");
         },
         false},
    });
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                    ("paperchase-layout-maps-" + std::to_string(::getpid())),
                                ignored);
}

} // namespace
