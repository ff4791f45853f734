// The display as the player template builds it: what it shows in a round, the key list written
// from the player's action map (rebound keys show as rebound), and the key names.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "content/hud/HudCanvas.h"
#include "content/kit/WeaponFamily.h"
#include "content/kit/WeaponModels.h"
#include "content/player/PlayerTemplate.h"
#include "engine/core/Engine.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionContext.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/character/Character.h"
#include "game/core/Bootstraper.h"
#include "game/input/IA_Player.h"
#include "game/rebind/BindingNames.h"
#include "game/roles/InventoryBehaviour.h"
#include "game/roles/WeaponBehaviour.h"
#include "game/settings/SettingsState.h"

namespace {

// Builds a real player from its template in a running engine and reads back what its display and
// weapon camera show. The fixture prepares the game and the action map, spawns the player over a
// ground and runs half a second of frames before a test body starts. Most of the display tests
// then change one thing (a tutorial press, a binding, a setting, the touch flag), run a frame and
// read the same label again. The key-name tests need no engine object and call the naming
// functions directly. The last two tests measure pixels and geometry instead: alpha in the weapon
// sprites, and vertices projected through the camera.
constexpr float kFrame = 1.0f / 60.0f;

// Each test gets its own fixture, so its own engine and player: a key rebound or a language
// changed in one test does not carry over through them to the next.
struct HudOnThePlayer : ::testing::Test {
    engine::Engine engine;
    engine::GameObject* player = nullptr;

    HudOnThePlayer() {
        Vantor::Tessark::Bootstraper::Initialize(engine);
        // Comes before the player is built, so the map is already the input system's default when
        // the template is instantiated.
        IA_Player::PlayerAsset(engine); // the map the executable installs at launch
        {
            // The inner scope ends the batch before the first frame runs; both objects are created
            // within it.
            engine::Engine::BuildBatch batch(engine);
            engine.CreateObject("Ground").AddComponent<engine::BoxCollider>();
            player =
                &engine.Instantiate(content::PlayerTemplate(), {0.0f, 1.0f, 0.0f}, engine::math::kIdentity);
        }
        // Thirty frames of 1/60 s give the player and its display half a second of game time to
        // start up before anything is read.
        for (int i = 0; i < 30; ++i) {
            engine.RunFrame(kFrame);
        }
    }
    // Takes a slash-separated path from the player's root. A missing object and an object without
    // a Text both come back as null, so callers assert on the result before reading it.
    engine::Text* Label(const char* path) {
        engine::Transform* found = player->GetTransform().Find(path);
        return found ? found->GetGameObject().GetComponent<engine::Text>() : nullptr;
    }
    Vantor::Tessark::Character& Character() { return *player->GetComponent<Vantor::Tessark::Character>(); }
    // Calls the character's handler directly with a context that carries only a phase, so no key
    // press or binding is involved. The frame afterwards lets the display react before the caller
    // looks at it.
    void Tutorial(engine::InputActionPhase phase) {
        engine::InputActionContext context;
        context.phase = phase;
        Character().OnUpdateTutorial(context);
        engine.RunFrame(kFrame);
    }
};

TEST_F(HudOnThePlayer, TheRoundShowsTheCountOfTheWeaponInHand) {
    engine::Text* count = Label("HUD/Weapon/Ammo");
    ASSERT_NE(count, nullptr);
    const auto weapon = Character().GetInventory()->GetEquipped();
    ASSERT_TRUE(weapon);
    // Compared with the weapon's own count and not with a fixed number, so a change to a magazine
    // size does not break the test.
    EXPECT_EQ(count->text, std::to_string(weapon->GetAmmunitionCurrent()));
    EXPECT_EQ(player->GetTransform().Find("Gameplay Panel/Ammo"), nullptr)
        << "the display's count replaced it";
    engine::Transform* body = player->GetTransform().Find("HUD/Weapon/Weapon Picture/Body");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->GetGameObject().IsActiveSelf());
}

TEST_F(HudOnThePlayer, TheKeyListShowsTheKeysAsTheyAreBoundWhenItOpens) {
    engine::Text* prompt = Label("HUD/Tutorial/Prompt/Text");
    engine::Text* list = Label("HUD/Tutorial/Key List/Text");
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(list, nullptr);
    // With the list closed, the prompt is what tells the player which key opens it; the two swap
    // places on the press below.
    EXPECT_NE(prompt->text.find("Tab"), std::string::npos) << prompt->text;
    EXPECT_FALSE(list->GetGameObject().IsActiveSelf());

    Tutorial(engine::InputActionPhase::Started);
    EXPECT_TRUE(list->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(prompt->GetGameObject().IsActiveSelf());
    EXPECT_NE(list->text.find("W A S D"), std::string::npos) << list->text;
    EXPECT_NE(list->text.find("LMB"), std::string::npos) << list->text;
    // F8 has to be absent before the rebind, or finding it at the end would prove nothing.
    EXPECT_EQ(list->text.find("F8"), std::string::npos) << list->text;
    // Ends the hold, so that the next Started is a new opening of the list and not a repeat within
    // the same one.
    Tutorial(engine::InputActionPhase::Canceled);

    // Rebind reload from R to F8: the list says so next time it opens.
    engine::InputActionAsset* asset = player->GetComponent<engine::PlayerInput>()->GetActions();
    ASSERT_NE(asset, nullptr);
    // Bound by reference because the path is edited in place in the asset the player's input uses;
    // a copy would leave the real binding on R. Both action and path are matched, so any other
    // binding of Reload keeps its path.
    for (engine::InputBinding& binding : asset->FindActionMap("Player")->bindings) {
        if (binding.action == "Reload" && binding.path == "<Keyboard>/r") {
            binding.path = "<Keyboard>/f8";
        }
    }
    Tutorial(engine::InputActionPhase::Started);
    EXPECT_NE(list->text.find("F8"), std::string::npos) << list->text;
}

// The prompt follows a language chosen mid-round at once, and a touch layout, with no Tab to hold,
// has none.
TEST_F(HudOnThePlayer, TheKeyListPromptFollowsTheLanguageAndIsNotShownForTouch) {
    engine::Text* prompt = Label("HUD/Tutorial/Prompt/Text");
    ASSERT_NE(prompt, nullptr);
    // No language has been chosen in this test, so this is the text the display starts with; it
    // makes the switch to English below a real change.
    EXPECT_EQ(prompt->text, "按住 Tab 查看操作");
    SettingsState::Get(engine).Change([](GameSettings& s) { s.language = "en"; });
    engine.RunFrame(kFrame);
    EXPECT_EQ(prompt->text, "Hold Tab: controls");
    // Checked just before touch is forced, so that the prompt's disappearance can only come from
    // the flag.
    EXPECT_TRUE(prompt->GetGameObject().IsActiveSelf());

    engine::InputSystem::Get(engine).touchControlsForced = true;
    engine.RunFrame(kFrame);
    EXPECT_FALSE(prompt->GetGameObject().IsActiveSelf());
}

// Covers the names a player sees for keyboard and mouse controls, and the paths that give an empty
// string: a gamepad button, pointer movement, a device with no control after the slash, and text
// that is no path at all.
TEST(KeyNames, ControlsReadAsThePlayerKnowsThem) {
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"<Keyboard>/w", "W"},
        {"<Keyboard>/leftShift", "Left Shift"},
        {"<Keyboard>/space", "Space"},
        {"<Keyboard>/escape", "Esc"},
        {"<Keyboard>/f11", "F11"},
        {"<Keyboard>/numpad5", "Num 5"},
        {"<Keyboard>/pageUp", "Page Up"},
        {"<Mouse>/leftButton", "LMB"},
        {"<Mouse>/scroll", "Wheel"},
        {"<Gamepad>/buttonSouth", ""},
        {"<Pointer>/delta", ""},
        {"<Keyboard>/", ""},
        {"nonsense", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Vantor::Tessark::Interface::BindingDisplayName(c.path), c.shown) << c.path;
    }
}

TEST(KeyNames, AnActionListsItsKeysOnceEachAndCompositesTogether) {
    // The map below is a reference into this asset, so the result must stay in scope until the
    // last check.
    const auto loaded =
        engine::InputActionAsset::FromJson(R"({"name": "t", "maps": [{"name": "Player", "id": "",
        "actions": [],
        "bindings": [
          {"name": "", "id": "", "path": "<Gamepad>/leftStick", "interactions": "", "processors": "", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": false},
          {"name": "Keys", "id": "", "path": "Dpad", "interactions": "", "processors": "", "groups": "", "action": "Move", "isComposite": true, "isPartOfComposite": false},
          {"name": "up", "id": "", "path": "<Keyboard>/upArrow", "interactions": "", "processors": "", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
          {"name": "down", "id": "", "path": "<Keyboard>/downArrow", "interactions": "", "processors": "", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
          {"name": "", "id": "", "path": "<Keyboard>/c", "interactions": "", "processors": "", "groups": "", "action": "Crouch", "isComposite": false, "isPartOfComposite": false},
          {"name": "", "id": "", "path": "<Keyboard>/c", "interactions": "", "processors": "", "groups": "", "action": "Crouch", "isComposite": false, "isPartOfComposite": false},
          {"name": "", "id": "", "path": "<Keyboard>/leftCtrl", "interactions": "", "processors": "", "groups": "", "action": "Crouch", "isComposite": false, "isPartOfComposite": false}
        ]}], "controlSchemes": []})",
                                           "test");
    ASSERT_TRUE(loaded.asset) << loaded.error;
    const engine::InputActionMap& map = *loaded.asset->FindActionMap("Player");
    // The gamepad stick and the composite's own "Dpad" entry add nothing; its two keyboard parts,
    // upArrow and downArrow, are joined by a space.
    EXPECT_EQ(Vantor::Tessark::Interface::ActionKeys(map, "Move"), "Up Down");
    // Separate bindings are joined by a slash. C is bound twice but listed once, giving "C / Left
    // Ctrl" from three entries.
    EXPECT_EQ(Vantor::Tessark::Interface::ActionKeys(map, "Crouch"), "C / Left Ctrl");
    // An action with no bindings in the map gives an empty string, not an error.
    EXPECT_EQ(Vantor::Tessark::Interface::ActionKeys(map, "Nothing"), "");
}

// Each weapon's picture in the weapon box keeps its proportions: its silhouette stands clear of
// the picture's top and bottom rows (a pistol fitted by its length alone was cut off at both and
// read as a stretched box), and the box behind it is all but opaque.
TEST_F(HudOnThePlayer, WeaponPicturesKeepTheirShapeOnAnOpaqueBox) {
    for (size_t i = 0; i < content::kWeaponFamilyCount; ++i) {
        const auto family = static_cast<content::WeaponFamily>(i);
        SCOPED_TRACE(content::FamilyName(family));
        const auto& body = content::SpritesOf(family).body;
        ASSERT_TRUE(body);
        // Tells whether a row has any pixel that is not fully transparent. Pixels are four bytes
        // each, row after row, with alpha last: in a picture 64 wide, x 2 of row 1 has its alpha
        // at (64 + 2) * 4 + 3 = 267.
        const auto opaqueIn = [&](int row) {
            for (int x = 0; x < body->width; ++x) {
                if (body->pixels[static_cast<size_t>((row * body->width + x) * 4 + 3)] > 0) {
                    return true;
                }
            }
            return false;
        };
        // A silhouette that reaches an edge row has probably been clipped there, so both outer
        // rows must be empty.
        EXPECT_FALSE(opaqueIn(0)) << "cut off at the top";
        EXPECT_FALSE(opaqueIn(body->height - 1)) << "cut off at the bottom";
    }
    engine::Transform* box = player->GetTransform().Find("HUD/Weapon");
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->GetGameObject().GetComponent<engine::Image>()->color.a, 0.9f);
}

// The knife comes into the weapon camera's view from the lower left, held in a hand: every vertex
// of the knife and the fist inside the picture at each screen shape the game is played on (a
// desktop's 4:3 and 16:9, a phone's 20:9), none past its edges.
TEST_F(HudOnThePlayer, TheKnifeIsHeldInAHandInsideTheView) {
    // Searches depth first for the first object named "Knife", at whatever depth it hangs. It is a
    // std::function because the lambda calls itself by name, which a plain auto variable does not
    // allow.
    const std::function<engine::Transform*(engine::Transform&)> find = [&](engine::Transform& at) {
        if (at.GetGameObject().GetName() == "Knife") {
            return &at;
        }
        for (engine::Transform* child : at.GetChildren()) {
            if (engine::Transform* found = find(*child)) {
                return found;
            }
        }
        // The cast keeps the lambda's deduced return type the same as in the other returns; a bare
        // nullptr has a type of its own and would not compile.
        return static_cast<engine::Transform*>(nullptr);
    };
    engine::Transform* knife = find(player->GetTransform());
    ASSERT_NE(knife, nullptr);
    ASSERT_NE(knife->Find("Fist"), nullptr) << "a hand holds it";
    const engine::Camera* camera = Character().GetCameraDepth().Get();
    ASSERT_NE(camera, nullptr);
    for (const float aspect : {4.0f / 3.0f, 16.0f / 9.0f, 20.0f / 9.0f}) {
        SCOPED_TRACE(aspect);
        // Takes world positions to clip space, view first and then projection. Only the projection
        // depends on the aspect, but it decides how far to the sides the picture reaches.
        const engine::Mat4 clip = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
        size_t drawn = 0;
        for (engine::Transform* part : knife->GetChildren()) {
            const std::string& name = part->GetGameObject().GetName();
            const auto* renderer = part->GetGameObject().GetComponent<engine::MeshRenderer>();
            if (name == "Sleeve" || !renderer || !renderer->mesh) {
                continue; // the forearm runs out of the picture, as arms do
            }
            SCOPED_TRACE(name);
            // Counts the parts really measured, so that a knife whose parts were all skipped fails
            // below instead of passing with nothing checked.
            ++drawn;
            for (const engine::MeshVertex& vertex : renderer->mesh->vertices) {
                const engine::Vec4 at = clip * engine::Vec4(part->TransformPoint(vertex.position), 1.0f);
                // Must come before the divisions: a point behind the eye has a negative w and
                // could still land in range, as x -0.2 over w -0.5 gives 0.4.
                ASSERT_GT(at.w, 0.0f) << "in front of the eye";
                // After the division by w the picture spans -1 to 1 on both axes, so x 0.6 at w
                // 0.5 gives 1.2 and lies past the right edge.
                ASSERT_LE(std::abs(at.x / at.w), 1.0f);
                ASSERT_LE(std::abs(at.y / at.w), 1.0f);
            }
        }
        EXPECT_GE(drawn, 2u) << "the knife and the fist";
    }
}

} // namespace
