#include "content/sandbox/SandboxScene.h"

#include <algorithm>
#include <array>
#include <string>

#include "content/bots/AllyTemplate.h"
#include "content/bots/LootTemplate.h"
#include "content/bots/NextbotFaces.h"
#include "content/bots/NextbotSkins.h"
#include "content/bots/NextbotTemplate.h"
#include "content/car/CarTemplate.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "content/maps/MapData.h"
#include "content/maps/MapSceneDecorator.h"
#include "content/player/PlayerTemplate.h"
#include "content/props/PropTemplates.h"
#include "content/skins/PlayerSkins.h"
#include "engine/core/Engine.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPanel.h"
#include "game/ai/NextSkin.h"
#include "game/character/Character.h"
#include "game/modes/CarUserControl.h"
#include "game/modes/Player.h"
#include "game/modes/SandboxLevel.h"
#include "game/modes/SandboxPanelKeys.h"
#include "game/skins/SkinLibrary.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec4;

constexpr Vec4 kSpawnColour{0.2f, 0.45f, 0.8f, 0.95f};
// Dark enough for white captions at 4.5:1.
constexpr Vec4 kPaidColour{0.7f, 0.33f, 0.05f, 0.95f};
constexpr Vec4 kDriveColour{0.25f, 0.25f, 0.3f, 0.85f};
constexpr float kCrateSize = 0.8f; // metres
// The least side of a button, canvas units: 7 mm of a 6.5-inch phone's 1080 lines at the smallest
// scale the canvas takes (1920x1080 and 1280x720).
constexpr float kFingerSide = 76.0f;
constexpr float kCrateMass = 8.0f; // kg

// Buttons call the level through a weak reference: a click queued for a level that has gone
// does nothing.
template <class Op> void Bind(engine::Button& button, SandboxLevel& level, Op op) {
    const engine::Ref<SandboxLevel> target(&level);
    button.AddListener([target, op] {
        if (SandboxLevel* live = target.Get()) {
            op(*live);
        }
    });
}

// The held driving buttons: while the player drives, throttle and brake make the accelerator
// axis and left and right the steering axis; released, both go back to 0. An axis is written only
// when its buttons change, like a key's press and release, so that the arrow keys drive too
// while no button is held.
class CarPedals final : public engine::Component {
public:
    engine::Ref<SandboxLevel> level;
    engine::Ref<engine::Button> throttle, brake, left, right;

protected:
    void OnFrame() override {
        SandboxLevel* live = level.Get();
        CarUserControl* body =
            live && live->Car ? live->Car->GetComponentInChildren<CarUserControl>(true) : nullptr;
        // Getting out lets go of a held button, as it lets go of a held key.
        const bool driving = body && live->IsIncar;
        const float accelerator = driving ? Axis(throttle, brake) : 0.0f;
        const float steering = driving ? Axis(right, left) : 0.0f;
        if (body && accelerator != accelerator_) {
            body->Throttle = accelerator;
        }
        if (body && steering != steering_) {
            body->Light = steering;
        }
        accelerator_ = accelerator;
        steering_ = steering;
    }

private:
    static float Axis(const engine::Ref<engine::Button>& plus, const engine::Ref<engine::Button>& minus) {
        return (plus && plus->IsPressed() ? 1.0f : 0.0f) - (minus && minus->IsPressed() ? 1.0f : 0.0f);
    }

    float accelerator_ = 0.0f, steering_ = 0.0f; // what the buttons made last frame
};

constexpr float kFace = 100.0f, kGap = 12.0f; // the spawn menu's face buttons, canvas units
constexpr float kOwnFace = 84.0f;
constexpr int kOwnFacesShown = 9; // one row

// The player's own skins in the spawn menu, after the built-in ones: each joins the level's
// skins and gets a face button, also when it is dropped on the window while the sandbox runs.
class OwnSkinRow final : public engine::Component {
public:
    engine::Ref<SandboxLevel> level;
    engine::Ref<engine::GameObject> row;

protected:
    void OnFrame() override {
        const SkinLibrary& library = SkinLibrary::Get(GetEngine());
        if (library.Version() == version_) {
            return;
        }
        version_ = library.Version();
        SandboxLevel* live = level.Get();
        engine::GameObject* at = row.Get();
        if (!live || !at) {
            return;
        }
        for (const CustomSkin& own : library.Skins()) {
            const bool known =
                std::find(live->nextSkins.begin(), live->nextSkins.end(), own.skin) != live->nextSkins.end();
            if (known || shown_ >= kOwnFacesShown) {
                continue;
            }
            const int index = static_cast<int>(live->nextSkins.size());
            live->nextSkins.push_back(own.skin);
            const float x = -(kOwnFace + kGap) * 4.0f + (kOwnFace + kGap) * static_cast<float>(shown_);
            auto& face =
                UiElement<engine::Image>(GetEngine(), "Nextbot " + std::to_string(index), at->GetTransform(),
                                         {0.5f, 0.5f}, {x, 0.0f}, {kOwnFace, kOwnFace});
            face.sprite = own.skin->spr;
            Bind(face.GetGameObject().AddComponent<engine::Button>(), *live,
                 [index](SandboxLevel& target) { target.SpawanNextBotPrefabs(index); });
            ++shown_;
        }
        if (engine::GameObject* hint = at->GetTransform().Find("Hint")
                                           ? &at->GetTransform().Find("Hint")->GetGameObject()
                                           : nullptr) {
            hint->SetActive(shown_ == 0);
        }
    }

private:
    uint64_t version_ = 0;
    int shown_ = 0;
};

void BuildSpawnMenu(engine::Engine& engine, SandboxLevel& level, engine::Transform& gamePanel) {
    // Below the row of buttons along the top (their 20 + 76 canvas units) on every shape.
    auto& menu = UiElement<engine::Image>(engine, kSandboxSpawnMenuName, gamePanel, {0.5f, 0.5f},
                                          {0.0f, -30.0f}, {920.0f, 560.0f});
    menu.color = Vec4(0.05f, 0.06f, 0.1f, 0.8f);
    // A panel: over the game panel's buttons beside it ("Get in"), and the fingers and clicks on
    // it are its own, never the touch controls' or the gun's.
    menu.GetGameObject().AddComponent<engine::UiPanel>();
    engine::Transform& at = menu.GetTransform();
    Localize(UiLabel(engine, "Title", at, {0.0f, 250.0f}, {800.0f, 44.0f}, "", 32.0f), "sandbox.spawnTitle");

    // A face per built-in skin, two rows of six, then a row of the player's own.
    Localize(UiLabel(engine, "Nextbots", at, {-350.0f, 215.0f}, {180.0f, 30.0f}, "", 20.0f),
             "sandbox.nextbots");
    for (int i = 0; i < static_cast<int>(level.nextSkins.size()); ++i) {
        const float x = -(kFace + kGap) * 2.5f + (kFace + kGap) * static_cast<float>(i % 6);
        const float y = 145.0f - (kFace + kGap) * static_cast<float>(i / 6);
        auto& face = UiElement<engine::Image>(engine, "Nextbot " + std::to_string(i), at, {0.5f, 0.5f},
                                              {x, y}, {kFace, kFace});
        face.sprite = MakeNextbotSkin(i).face;
        auto& button = face.GetGameObject().AddComponent<engine::Button>();
        Bind(button, level, [i](SandboxLevel& live) { live.SpawanNextBotPrefabs(i); });
    }

    engine::GameObject& own = engine.CreateObject("Own", &at);
    own.AddComponent<engine::RectTransform>().SetAnchored({0.5f, 0.5f}, {0.0f, -80.0f}, {900.0f, kOwnFace});
    Localize(UiLabel(engine, "Hint", own.GetTransform(), {0.0f, 0.0f}, {880.0f, 40.0f}, "", 20.0f),
             "sandbox.ownHint")
        .color = Vec4(0.75f, 0.8f, 0.9f, 1.0f);
    // On the panels' root, which stays active: the level knows the skins before the menu opens.
    auto& ownRow = gamePanel.GetParent()->GetGameObject().AddComponent<OwnSkinRow>();
    ownRow.level = &level;
    ownRow.row = &own;

    const float row = -200.0f;
    for (int i = 0; i < static_cast<int>(level.Monitor.size()); ++i) {
        const bool paid = i == SandboxLevel::kPaidMonitor;
        Bind(Localize(UiButton(engine, "Ally " + std::to_string(i), at, {0.5f, 0.5f},
                               {-340.0f + 125.0f * static_cast<float>(i), row}, {115.0f, kFingerSide},
                               paid ? kPaidColour : kSpawnColour, "", 20.0f),
                      paid ? "sandbox.allyPaid" : "sandbox.ally", std::to_string(i + 1)),
             level, [i](SandboxLevel& live) { live.SpawanMonitor(i); });
    }
    const char* boxNames[] = {"sandbox.crate", "sandbox.barrel"};
    for (int i = 0; i < static_cast<int>(level.BoxsObj.size()); ++i) {
        Bind(Localize(UiButton(engine, "Box " + std::to_string(i), at, {0.5f, 0.5f},
                               {60.0f + 125.0f * static_cast<float>(i), row}, {115.0f, kFingerSide},
                               Vec4(0.5f, 0.35f, 0.2f, 0.95f), "", 20.0f),
                      i < 2 ? boxNames[i] : "sandbox.box"),
             level, [i](SandboxLevel& live) { live.SpawanBox(i); });
    }
    Bind(Localize(UiButton(engine, "Car", at, {0.5f, 0.5f}, {340.0f, row}, {140.0f, kFingerSide}, kPaidColour,
                           "", 22.0f),
                  "sandbox.car"),
         level, [](SandboxLevel& live) { live.SpawanCar(0); });
    menu.GetGameObject().SetActive(false);
}

engine::GameObject& BuildPanels(engine::Engine& engine, SandboxLevel& level) {
    engine::GameObject& root = engine.CreateObject(std::string(kSandboxPanelsName));
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.referenceResolution = {1280.0f, 720.0f};
    canvas.sortOrder = 10; // over the gameplay panel, under the host's advert overlay
    canvas.screenMatch = engine::Canvas::ScreenMatch::Expand; // all of 1280x720 on every shape
    engine::Transform& at = root.GetTransform();

    // On foot: the spawn menu and the board's buttons along the top right.
    engine::GameObject& game = engine.CreateObject(std::string(kSandboxGamePanelName), &at);
    game.AddComponent<engine::RectTransform>().SetStretch();
    level.GamePanl = &game;
    engine::Transform& gameAt = game.GetTransform();
    BuildSpawnMenu(engine, level, gameAt);
    engine::GameObject* menu =
        gameAt.Find(kSandboxSpawnMenuName) ? &gameAt.Find(kSandboxSpawnMenuName)->GetGameObject() : nullptr;
    const engine::Ref<engine::GameObject> menuRef(menu);
    Localize(UiButton(engine, "Spawn", gameAt, {1.0f, 1.0f}, {-20.0f, -20.0f}, {170.0f, kFingerSide},
                      kSpawnColour, ""),
             "sandbox.spawn")
        .AddListener([menuRef] {
            if (engine::GameObject* open = menuRef.Get()) {
                open->SetActive(!open->IsActiveSelf());
            }
        });
    Bind(Localize(UiButton(engine, "Start Fight", gameAt, {1.0f, 1.0f}, {-200.0f, -20.0f},
                           {190.0f, kFingerSide}, Vec4(0.75f, 0.15f, 0.15f, 0.95f), ""),
                  "sandbox.fight"),
         level, [](SandboxLevel& live) { live.AllAIStartGame(); });
    Bind(Localize(UiButton(engine, "Clear", gameAt, {1.0f, 1.0f}, {-400.0f, -20.0f}, {170.0f, kFingerSide},
                           Vec4(0.35f, 0.35f, 0.4f, 0.95f), ""),
                  "sandbox.clear"),
         level, [](SandboxLevel& live) { live.CleanObjs(); });
    Bind(Localize(UiButton(engine, "Menu", gameAt, {1.0f, 1.0f}, {-580.0f, -20.0f}, {150.0f, kFingerSide},
                           Vec4(0.2f, 0.4f, 0.75f, 0.95f), ""),
                  "sandbox.menu"),
         level, [](SandboxLevel& live) { live.MenuBtn(); });
    engine::Button& getIn = Localize(UiButton(engine, "Get In", gameAt, {0.5f, 0.0f}, {0.0f, 150.0f},
                                              {220.0f, 80.0f}, Vec4(0.15f, 0.48f, 0.2f, 0.95f), ""),
                                     "sandbox.getIn");
    Bind(getIn, level, [](SandboxLevel& live) { live.InCar(); });
    getIn.GetGameObject().SetActive(false); // the player's body shows it in the car's entry zone
    level.CarInBtn = &getIn.GetGameObject();

    // Driving: pedals bottom right, steering bottom left, get out at the top.
    engine::GameObject& car = engine.CreateObject(std::string(kSandboxCarPanelName), &at);
    car.AddComponent<engine::RectTransform>().SetStretch();
    engine::Transform& carAt = car.GetTransform();
    auto& pedals = root.AddComponent<CarPedals>();
    pedals.level = &level;
    pedals.throttle = &Localize(UiButton(engine, "Throttle", carAt, {1.0f, 0.0f}, {-40.0f, 40.0f},
                                         {150.0f, 190.0f}, kDriveColour, ""),
                                "sandbox.throttle");
    pedals.brake = &Localize(
        UiButton(engine, "Brake", carAt, {1.0f, 0.0f}, {-210.0f, 40.0f}, {150.0f, 130.0f}, kDriveColour, ""),
        "sandbox.brake");
    pedals.left = &Localize(UiButton(engine, "Left", carAt, {0.0f, 0.0f}, {40.0f, 40.0f}, {150.0f, 150.0f},
                                     kDriveColour, "", 34.0f),
                            "sandbox.left");
    pedals.right = &Localize(UiButton(engine, "Right", carAt, {0.0f, 0.0f}, {210.0f, 40.0f}, {150.0f, 150.0f},
                                      kDriveColour, "", 34.0f),
                             "sandbox.right");
    Bind(Localize(UiButton(engine, "Get Out", carAt, {1.0f, 1.0f}, {-20.0f, -20.0f}, {200.0f, kFingerSide},
                           Vec4(0.75f, 0.3f, 0.15f, 0.95f), ""),
                  "sandbox.getOut"),
         level, [](SandboxLevel& live) { live.OutCar(); });
    car.SetActive(false);
    level.CarPanl = &car;

    // The fly-energy gauge, top left: a bar that empties as he flies.
    level.FlyImage = &UiFlyGauge(engine, "Fly Gauge", at);

    // Respawn after death, for a rewarded video.
    engine::GameObject& respawn = engine.CreateObject(std::string(kRespawnPanelName), &at);
    respawn.AddComponent<engine::RectTransform>().SetStretch();
    respawn.AddComponent<engine::Image>().color = Vec4(0.25f, 0.0f, 0.0f, 0.7f);
    Localize(UiLabel(engine, "Title", respawn.GetTransform(), {0.0f, 110.0f}, {1000.0f, 100.0f}, "", 80.0f),
             "level.died");
    Localize(UiLabel(engine, "Hint", respawn.GetTransform(), {0.0f, 30.0f}, {1000.0f, 50.0f}, "", 30.0f),
             "level.diedHint");
    Bind(Localize(UiButton(engine, kRespawnButtonName, respawn.GetTransform(), {0.5f, 0.5f}, {0.0f, -70.0f},
                           {360.0f, 90.0f}, kPaidColour, "", 36.0f),
                  "level.respawn"),
         level, [](SandboxLevel& live) { live.PlayerSpawan(); });
    respawn.SetActive(false);
    level.RespawnPanl = &respawn;
    return root;
}

// The rack of pickups beside the spawn: the flight refill and one weapon of each family, the
// physics gun among them (loot types are the inventory slots they switch to). A row across the
// view 2.5 m ahead and to the right of the spawn, clear of the spawn menu's placement point.
constexpr std::array<Loot::Type, 10> kRackTypes{
    Loot::Type::Jump,      Loot::Type::Weapon_1,  Loot::Type::Weapon_2, Loot::Type::Weapon_3,
    Loot::Type::Weapon_4,  Loot::Type::Weapon_6,  Loot::Type::Weapon_8, Loot::Type::Weapon_9,
    Loot::Type::Weapon_11, Loot::Type::Weapon_13,
};
constexpr float kRackAhead = 2.5f, kRackRight = 2.5f, kRackSpacing = 1.6f; // metres

void AddWeaponRack(engine::Engine& engine, const engine::GameObject& spawn) {
    const engine::Transform& at = spawn.GetTransform();
    engine::Vec3 forward = at.Forward(), right = at.Right();
    forward.y = right.y = 0.0f;
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : engine::Vec3(0.0f, 0.0f, 1.0f);
    right = glm::length(right) > 1e-4f ? glm::normalize(right) : engine::Vec3(1.0f, 0.0f, 0.0f);
    engine::GameObject& rack = engine.CreateObject("Weapon Rack");
    for (size_t i = 0; i < kRackTypes.size(); ++i) {
        const engine::Vec3 spot = at.GetPosition() + kRackAhead * forward +
                                  (kRackRight + kRackSpacing * static_cast<float>(i)) * right;
        engine::GameObject& loot =
            engine.Instantiate(LootTemplate(kRackTypes[i]), spot, engine::math::kIdentity);
        loot.GetTransform().SetParent(&rack.GetTransform(), true);
    }
}

} // namespace

const engine::Template& SandboxCrateTemplate() {
    static const engine::Template crate{
        "Crate", [](engine::GameObject& root) {
            engine::Engine& engine = root.GetEngine();
            // The body's centre is half a crate up: it lands on
            // its bottom where it is placed.
            engine::GameObject& box = engine.CreateObject("Box", &root.GetTransform());
            box.GetTransform().SetLocalPosition({0.0f, kCrateSize / 2.0f, 0.0f});
            box.GetTransform().SetLocalScale(engine::Vec3(kCrateSize));
            auto& renderer = box.AddComponent<engine::MeshRenderer>();
            static const auto mesh = engine::Mesh::Box(engine::Vec3(1.0f));
            renderer.mesh = mesh;
            renderer.material = SolidMaterial({0.7f, 0.52f, 0.28f});
            auto& collider = root.AddComponent<engine::BoxCollider>();
            collider.SetSize(engine::Vec3(kCrateSize));
            collider.SetCenter({0.0f, kCrateSize / 2.0f, 0.0f});
            root.AddComponent<engine::Rigidbody>().SetMass(kCrateMass);
        }};
    return crate;
}

void AddSandbox(engine::Engine& engine, const MapData& /*map*/, MapSceneParts& parts) {
    engine::GameObject& levelObject = engine.CreateObject("Sandbox Level");
    auto& level = levelObject.AddComponent<SandboxLevel>();
    level.NextbotPrefabs = &NextbotTemplate();
    for (int i = 0; i < kNextbotSkinCount; ++i) {
        level.nextSkins.push_back(NextbotSkin(i));
    }
    for (int i = 0; i < 3; ++i) {
        level.Monitor.push_back(&AllyTemplate(i));
    }
    level.BoxsObj = {&SandboxCrateTemplate(), &ExplosiveBarrelTemplate()};
    level.PlayerSpawnPoint = parts.spawn;
    if (const engine::GameObject* spawn = parts.spawn.Get()) {
        AddWeaponRack(engine, *spawn);
    }
    AddSkinDropTarget(engine, BuildPanels(engine, level).GetTransform());

    // The map's one car waits switched off until it is paid for.
    engine::GameObject& car = engine.Instantiate(CarTemplate());
    car.SetActive(false);
    level.Car = &car;

    // The desktop's keys: Q for the spawn menu with a free cursor, F at the car's door and in it.
    auto& keys = levelObject.AddComponent<SandboxPanelKeys>();
    keys.level = &level;
    if (engine::Transform* menu =
            level.GamePanl ? level.GamePanl->GetTransform().Find(kSandboxSpawnMenuName) : nullptr) {
        keys.spawnMenu = &menu->GetGameObject();
    }
    if (auto* driving = car.GetComponentInChildren<engine::PlayerInput>(true)) {
        driving->Connect("Interact", keys, &SandboxPanelKeys::OnInteract);
    }

    if (engine::GameObject* player = parts.player.Get()) {
        if (auto* input = player->GetComponent<engine::PlayerInput>()) {
            input->Connect("Spawn Menu", keys, &SandboxPanelKeys::OnSpawnMenu);
            input->Connect("Interact", keys, &SandboxPanelKeys::OnInteract);
        }
        level.player = player->GetComponent<Vantor::Tessark::Character>();
        if (auto* body = player->GetComponent<Player>()) {
            if (body->RespawnPanl) {
                body->RespawnPanl->SetActive(false); // the level's panel is the one shown
            }
            body->RespawnPanl = level.RespawnPanl;
            body->CarInButton = level.CarInBtn;
        }
    }
}

} // namespace content
