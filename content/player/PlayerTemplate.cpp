#include "content/player/PlayerTemplate.h"
#include "content/care/CareOverlay.h"
#include "content/kit/WeaponGraphs.h"
#include "content/player/PlayerBody.h"

#include "content/player/GameplayPanel.h"
#include "content/player/TouchControls.h"
#include "game/character/CursorLock.h"

#include "content/bots/PlayerDeathBody.h"
#include "content/feel/FeelPresets.h"

#include "content/kit/PlayerArms.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "content/weapons/WeaponRoster.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPanel.h"
#include "game/character/CameraHeight.h"
#include "game/character/CameraLook.h"
#include "game/character/Character.h"
#include "game/character/CharacterAnimationEventHandler.h"
#include "game/character/Inventory.h"
#include "game/character/Movement.h"
#include "game/feel/JumpMotion.h"
#include "game/feel/LandMotion.h"
#include "game/feel/LeaningMotion.h"
#include "game/feel/LoweredMotion.h"
#include "game/feel/MotionApplier.h"
#include "game/feel/OffsetMotion.h"
#include "game/feel/RecoilMotion.h"
#include "game/feel/SwayMotion.h"
#include "game/menu/RunSpeedPurchase.h"
#include "game/modes/Player.h"
#include "game/modes/PlayerTrace.h"

namespace content {

namespace {

using namespace Vantor::Tessark;

void SetLayerRecursively(engine::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (engine::Transform* child : object.GetTransform().GetChildren()) {
        SetLayerRecursively(child->GetGameObject(), layer);
    }
}

engine::Mat4 At(engine::Vec3 position, engine::Vec3 eulerDegrees = engine::Vec3(0.0f),
                engine::Vec3 scale = engine::Vec3(1.0f)) {
    return glm::translate(engine::Mat4(1.0f), position) *
           glm::mat4_cast(engine::Quat(glm::radians(eulerDegrees))) * glm::scale(engine::Mat4(1.0f), scale);
}

// The knife's three shapes in the knife's axes (blade along +Z, its edge down), each one mesh in
// its own colours (vertex colours): the knife itself, the fist round its handle, and the sleeve.
struct KnifeMeshes {
    std::shared_ptr<engine::Mesh> knife, fist, sleeve;
};

const KnifeMeshes& SharedKnifeMeshes() {
    static const KnifeMeshes meshes = [] {
        constexpr engine::Vec3 kSkin{0.86f, 0.66f, 0.52f};
        constexpr engine::Vec3 kSleeve{0.6f, 0.53f, 0.37f};
        constexpr engine::Vec3 kSteel{0.78f, 0.8f, 0.84f};
        constexpr engine::Vec3 kFittings{0.3f, 0.3f, 0.32f};
        KnifeMeshes made;
        made.knife = std::make_shared<engine::Mesh>();
        engine::Mesh& knife = *made.knife;
        // The blade: a flat bar thinning to the edge below, its tip a clipped point, the edge
        // ground brighter along it.
        knife.Append(*engine::Mesh::RoundedBox({0.008f, 0.03f, 0.13f}, 0.003f), At({0.0f, 0.002f, 0.115f}),
                     engine::Vec4(kSteel, 1.0f));
        knife.Append(*engine::Mesh::RoundedBox({0.008f, 0.022f, 0.05f}, 0.003f),
                     At({0.0f, 0.004f, 0.19f}, {-24.0f, 0.0f, 0.0f}), engine::Vec4(kSteel, 1.0f));
        knife.Append(*engine::Mesh::RoundedBox({0.004f, 0.008f, 0.15f}, 0.0015f), At({0.0f, -0.016f, 0.125f}),
                     engine::Vec4(0.95f, 0.96f, 0.98f, 1.0f));
        // A fuller down the flat, darker.
        for (const float side : {-1.0f, 1.0f}) {
            knife.Append(*engine::Mesh::RoundedBox({0.002f, 0.005f, 0.09f}, 0.0008f, 1),
                         At({side * 0.004f, 0.008f, 0.11f}), engine::Vec4(kSteel * 0.65f, 1.0f));
        }
        knife.Append(*engine::Mesh::RoundedBox({0.02f, 0.06f, 0.012f}, 0.004f), At({0.0f, 0.0f, 0.045f}),
                     engine::Vec4(kFittings, 1.0f));
        // The handle in rings, dark, and the pommel.
        knife.Append(*engine::Mesh::RoundedBox({0.022f, 0.03f, 0.085f}, 0.008f), At({0.0f, -0.002f, 0.0f}),
                     engine::Vec4(0.12f, 0.1f, 0.09f, 1.0f));
        for (int i = 0; i < 4; ++i) {
            knife.Append(*engine::Mesh::RoundedBox({0.024f, 0.032f, 0.005f}, 0.002f, 1),
                         At({0.0f, -0.002f, -0.03f + 0.02f * static_cast<float>(i)}),
                         engine::Vec4(0.07f, 0.06f, 0.055f, 1.0f));
        }
        knife.Append(*engine::Mesh::RoundedBox({0.026f, 0.034f, 0.012f}, 0.005f),
                     At({0.0f, -0.002f, -0.047f}), engine::Vec4(kFittings, 1.0f));
        // The fist round the handle: four curled fingers below, the thumb over them.
        made.fist = std::make_shared<engine::Mesh>();
        engine::Mesh& fist = *made.fist;
        const engine::Vec4 skin(kSkin, 1.0f);
        fist.Append(*engine::Mesh::RoundedBox({0.05f, 0.046f, 0.07f}, 0.017f), At({0.004f, -0.008f, -0.002f}),
                    skin);
        const auto knuckle = engine::Mesh::Sphere(0.5f, 8, 5);
        for (int i = 0; i < 4; ++i) {
            fist.Append(*knuckle,
                        At({0.026f, -0.006f, 0.026f - 0.0175f * static_cast<float>(i)}, engine::Vec3(0.0f),
                           {0.016f, 0.04f, 0.018f}),
                        skin * engine::Vec4(engine::Vec3(i % 2 == 0 ? 0.92f : 0.86f), 1.0f));
        }
        fist.Append(*engine::Mesh::Capsule(0.012f, 0.05f, 10),
                    At({-0.006f, 0.018f, 0.024f}, {90.0f, 0.0f, 0.0f}),
                    skin * engine::Vec4(engine::Vec3(0.96f), 1.0f));
        // The wrist, the jacket's sleeve and its cuff: the forearm runs out of the picture.
        made.sleeve = std::make_shared<engine::Mesh>();
        made.sleeve->Append(
            *engine::Mesh::Lathe({{0.0f, -0.025f}, {0.022f, -0.025f}, {0.023f, 0.02f}, {0.0f, 0.03f}}, 12),
            At({0.004f, -0.01f, -0.06f}, {90.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.9f}),
            skin * engine::Vec4(engine::Vec3(0.94f), 1.0f));
        made.sleeve->Append(
            *engine::Mesh::Lathe({{0.0f, -0.12f}, {0.038f, -0.12f}, {0.038f, 0.1f}, {0.0f, 0.1f}}, 14),
            At({0.004f, -0.015f, -0.2f}, {90.0f, 0.0f, 0.0f}), engine::Vec4(kSleeve, 1.0f));
        made.sleeve->Append(
            *engine::Mesh::Lathe({{0.0f, 0.09f}, {0.041f, 0.09f}, {0.042f, 0.115f}, {0.0f, 0.115f}}, 14),
            At({0.004f, -0.015f, -0.2f}, {90.0f, 0.0f, 0.0f}), engine::Vec4(kSleeve * 0.75f, 1.0f));
        return made;
    }();
    return meshes;
}

// The knife in the left hand: a fist round the handle and the sleeve of the forearm behind it,
// held low at the left with the blade pointing up and in, all of it inside the view.
engine::GameObject& BuildKnife(engine::Engine& engine, engine::Transform& arms) {
    engine::GameObject& knife = engine.CreateObject("Knife", &arms);
    knife.GetTransform().SetLocalPosition({-0.19f, -0.13f, 0.48f});
    knife.GetTransform().SetLocalEulerAngles({-35.0f, 18.0f, -12.0f});
    const KnifeMeshes& meshes = SharedKnifeMeshes();
    // The parts whose shapes a merged mesh draws keep a renderer without one, so that the
    // knife's objects (and every later object's id, which traces show) stay as they were.
    auto addPart = [&](const char* name, std::shared_ptr<engine::Mesh> mesh) {
        engine::GameObject& part = engine.CreateObject(name, &knife.GetTransform());
        auto& renderer = part.AddComponent<engine::MeshRenderer>();
        renderer.mesh = std::move(mesh);
        renderer.material = SolidMaterial(engine::Vec3(1.0f));
    };
    addPart("Blade", meshes.knife);
    addPart("Edge", nullptr);
    addPart("Guard", nullptr);
    addPart("Handle", nullptr);
    addPart("Pommel", nullptr);
    addPart("Fist", meshes.fist);
    addPart("Thumb", nullptr);
    addPart("Wrist", nullptr);
    addPart("Sleeve", meshes.sleeve);
    return knife;
}

void ConnectInput(engine::PlayerInput& input, Character& character) {
    input.Connect("Look", character, &Character::OnLook);
    input.Connect("Movement", character, &Character::OnMove);
    input.Connect("Fire", character, &Character::OnTryFire);
    input.Connect("Aim", character, &Character::OnTryAiming);
    input.Connect("Reload", character, &Character::OnTryPlayReload);
    input.Connect("Holster", character, &Character::OnTryHolster);
    input.Connect("Jump", character, &Character::OnTryJump);
    input.Connect("Grenade", character, &Character::OnTryThrowGrenade);
    input.Connect("Melee", character, &Character::OnTryMelee);
    input.Connect("Run", character, &Character::OnTryRun);
    input.Connect("Inspect", character, &Character::OnTryInspect);
    input.Connect("Lock Cursor", character, &Character::OnLockCursor);
    input.Connect("Inventory Next", character, &Character::OnTryInventoryNext);
    input.Connect("Inventory Next Wheel", character, &Character::OnTryInventoryNext);
    input.Connect("Tutorial", character, &Character::OnUpdateTutorial);
}

// What outlives the player's death: his death sound and the respawn panel. Both sit on a root
// object of their own, because death switches the player's object off with all under it (its
// gameplay canvas too), which would cut the sound and hide the panel. The panel starts hidden;
// the level hooks its "Respawn" button.
// While the player is switched off (dead) his cameras are off with him: this one takes over from
// where his eyes were, backed off and looking down at where he fell, so the world stays on screen
// behind the respawn panel.
class DeathView final : public engine::Component {
public:
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::Camera> eyes; // the player's world camera
    engine::Ref<engine::Camera> view; // this object's own, off while he lives

protected:
    void OnAfterFrame() override {
        if (!player || !view) {
            return;
        }
        const bool dead = !player->IsActiveInHierarchy();
        if (dead == view->IsEnabled()) {
            return;
        }
        if (dead && eyes) {
            view->fieldOfView = 70.0f;
            view->nearClip = eyes->nearClip;
            view->farClip = eyes->farClip;
            view->clearColor = eyes->clearColor;
            view->cullingMask = eyes->cullingMask;
            const engine::Vec3 fell = player->GetTransform().GetPosition();
            const engine::Vec3 back = eyes->GetTransform().Forward() * engine::Vec3(1.0f, 0.0f, 1.0f);
            const engine::Vec3 from =
                eyes->GetTransform().GetPosition() + engine::Vec3(0.0f, 1.5f, 0.0f) -
                2.5f * (glm::length(back) > 1e-3f ? glm::normalize(back) : engine::Vec3(0, 0, 1));
            view->GetTransform().SetPositionAndRotation(from, engine::math::LookRotation(fell - from));
        }
        view->SetEnabled(dead);
    }
};

engine::GameObject& BuildAfterlife(engine::Engine& engine, Player& body, engine::Camera& eyes) {
    engine::GameObject& root = engine.CreateObject(std::string(kPlayerAfterlifeName));
    auto& view = engine.CreateObject("Death View", &root.GetTransform()).AddComponent<engine::Camera>();
    view.SetEnabled(false);
    auto& deathView = root.AddComponent<DeathView>();
    deathView.player = &body.GetGameObject();
    deathView.eyes = &eyes;
    deathView.view = &view;
    auto& sound = root.AddComponent<engine::AudioSource>();
    sound.spatialBlend = 0.0f; // his own death, heard in the head
    body.source = &sound;
    body.Dead = PlayerDeathClip();
    root.AddComponent<engine::Canvas>().referenceResolution = {1280.0f, 720.0f};

    engine::GameObject& panel = engine.CreateObject(std::string(kRespawnPanelName), &root.GetTransform());
    panel.AddComponent<engine::UiPanel>().modal = true; // nothing under it takes a finger
    panel.AddComponent<engine::RectTransform>().SetStretch();
    panel.AddComponent<engine::Image>().color = engine::Vec4(0.25f, 0.0f, 0.0f, 0.7f);
    UiLabel(engine, "Title", panel.GetTransform(), {0.0f, 90.0f}, {900.0f, 100.0f}, "你死了 You died", 80.0f);
    UiButton(engine, kRespawnButtonName, panel.GetTransform(), {0.5f, 0.5f}, {0.0f, -60.0f}, {320.0f, 84.0f},
             engine::Vec4(0.62f, 0.3f, 0.04f, 0.95f), "复活 Respawn", 36.0f);
    panel.SetActive(false);
    body.RespawnPanl = &panel;
    return root;
}

// The feel: a preset chosen by the scene, the camera's motions on `camera` and the weapon's on
// `arms`, each summed by its applier after every frame.
void AddMotions(engine::GameObject& player, engine::GameObject& camera, engine::GameObject& arms,
                Character& character, Movement& movement, Inventory& inventory) {
    auto& feel = player.AddComponent<FeelManager>();
    feel.SetPreset(FeelPresetOf(SceneKind::Plain));
    player.AddComponent<FeelPresetChooser>().feelManager = &feel;
    const engine::Ref<engine::Animator> animator = character.characterAnimator;
    for (auto [object, type] : {std::pair{&camera, MotionType::Camera}, std::pair{&arms, MotionType::Item}}) {
        object->AddComponent<MotionApplier>().applyMode = MotionApplier::ApplyMode::Override;
        auto& offset = object->AddComponent<OffsetMotion>();
        offset.feelManager = &feel;
        offset.characterAnimator = animator;
        offset.characterBehaviour = &character;
        offset.inventoryBehaviour = &inventory;
        offset.motionType = type;
        auto& sway = object->AddComponent<SwayMotion>();
        sway.feelManager = &feel;
        sway.characterAnimator = animator;
        sway.characterBehaviour = &character;
        sway.inventoryBehaviour = &inventory;
        sway.motionType = type;
        auto& jump = object->AddComponent<JumpMotion>();
        jump.feelManager = &feel;
        jump.movementBehaviour = &movement;
        jump.characterAnimator = animator;
        jump.motionType = type;
        auto& land = object->AddComponent<LandMotion>();
        land.feelManager = &feel;
        land.movementBehaviour = &movement;
        land.characterAnimator = animator;
        land.motionType = type;
        auto& leaning = object->AddComponent<LeaningMotion>();
        leaning.inventoryBehaviour = &inventory;
        leaning.characterBehaviour = &character;
        leaning.characterAnimator = animator;
        leaning.motionType = type;
        auto& recoil = object->AddComponent<RecoilMotion>();
        recoil.inventoryBehaviour = &inventory;
        recoil.characterBehaviour = &character;
        recoil.motionType = type;
    }
    // Lowering moves the weapon only. Its lower-weapon component is the one on the player.
    auto& lowered = arms.AddComponent<LoweredMotion>();
    lowered.characterBehaviour = &character;
    lowered.inventoryBehaviour = &inventory;
}

void BuildPlayer(engine::GameObject& player) {
    engine::Engine& engine = player.GetEngine();
    player.SetTag("Player");

    auto& capsule = player.AddComponent<engine::CharacterController>();
    capsule.SetHeight(2.0f);
    capsule.SetRadius(0.4f);
    capsule.SetCenter({0.0f, 1.0f, 0.0f});
    capsule.SetStepOffset(0.35f);
    capsule.SetSlopeLimit(45.0f);

    engine::GameObject& anchor = engine.CreateObject("Hunman Anchor", &player.GetTransform());
    anchor.GetTransform().SetLocalPosition({0.0f, 1.8f, 0.0f});
    engine::GameObject& nextbotAnchor = engine.CreateObject("Nextbots Anchor", &player.GetTransform());
    nextbotAnchor.GetTransform().SetLocalPosition({0.0f, 2.6f, 0.0f});

    engine::GameObject& holder = engine.CreateObject("Camera Holder", &player.GetTransform());
    holder.GetTransform().SetLocalPosition({0.0f, 1.8f, 0.0f});
    holder.AddComponent<CameraHeight>().characterController = &capsule;

    engine::GameObject& pivot = engine.CreateObject("Camera Pivot", &holder.GetTransform());
    pivot.AddComponent<CameraLook>();

    // The view's procedural offsets (kicks, leaning, sway) move both cameras and the arms together;
    // the arms carry the weapon's own on top.
    engine::GameObject& cameraMotion = engine.CreateObject("Camera Motion", &pivot.GetTransform());

    engine::GameObject& worldCameraObject = engine.CreateObject("World Camera", &cameraMotion.GetTransform());
    auto& worldCamera = worldCameraObject.AddComponent<engine::Camera>();
    worldCamera.fieldOfView = 100.0f;
    worldCamera.nearClip = 0.05f;
    worldCamera.depth = 0.0f;
    worldCamera.cullingMask = ~(1u << kWeaponLayer);

    engine::GameObject& weaponCameraObject =
        engine.CreateObject("Weapon Camera", &cameraMotion.GetTransform());
    auto& weaponCamera = weaponCameraObject.AddComponent<engine::Camera>();
    weaponCamera.fieldOfView = 55.0f;
    weaponCamera.nearClip = 0.01f;
    weaponCamera.farClip = 10.0f;
    weaponCamera.depth = 1.0f;
    weaponCamera.clearDepthOnly = true;
    weaponCamera.cullingMask = 1u << kWeaponLayer;

    engine::GameObject& arms = engine.CreateObject("Arms", &cameraMotion.GetTransform());
    auto& armsAnimator = arms.AddComponent<engine::Animator>();
    arms.AddComponent<CharacterAnimationEventHandler>();

    engine::GameObject& weaponHolder = engine.CreateObject("Weapon Holder", &arms.GetTransform());
    weaponHolder.GetTransform().SetLocalPosition(kHolderRest);
    BuildWeaponRoster(engine, weaponHolder);
    engine::GameObject& knife = BuildKnife(engine, arms.GetTransform());
    SetLayerRecursively(arms, kWeaponLayer);

    auto& inventory = weaponHolder.AddComponent<Inventory>();

    auto& movement = player.AddComponent<Movement>();
    player.AddComponent<RunSpeedPurchase>();
    // A first-person jump of about 0.8 m and a firm fall; the component's defaults are far floatier.
    movement.gravity = 22.0f;     // m/s^2 falling
    movement.jumpGravity = 18.0f; // m/s^2 rising; the jump leaves at sqrt(jumpForce x jumpGravity)
    movement.jumpForce = 1.6f;
    movement.CamTrans = &holder;
    movement.HunmanCamTrans = &anchor;
    movement.NextbotsCamTrans = &nextbotAnchor;

    auto& character = player.AddComponent<Character>();
    character.inventory = &inventory;
    character.cameraWorld = &worldCamera;
    character.cameraDepth = &weaponCamera;
    character.characterAnimator = &armsAnimator;
    character.knife = &knife;
    character.grenadePrefab = &GrenadeTemplate();
    character.audioClipsMelee = MeleeSounds();
    character.audioClipsGrenadeThrow = GrenadeThrowSounds();

    AddMotions(player, cameraMotion, arms, character, movement, inventory);

    // The gameplay panel's two paid controls; slot 18 hides them.
    engine::GameObject& panel = BuildGameplayPanel(player, character);
    inventory.Ads = &panel.GetTransform().Find("Ads")->GetGameObject();
    inventory.Hard = &panel.GetTransform().Find("Hard")->GetGameObject();
    BuildTouchControls(player, panel);
    AddCareOverlay(player, character);

    // The body the monsters see and that dies on contact.
    auto& body = player.AddComponent<Player>();
    body.PlayerRoll = &PlayerDeathBodyTemplate();
    BuildAfterlife(engine, body, worldCamera);

    ConnectInput(player.AddComponent<engine::PlayerInput>(), character);
    auto& trace = player.AddComponent<PlayerTrace>();
    trace.cameraOffset = &cameraMotion;
    trace.itemOffset = &arms;
    player.AddComponent<CursorLock>();
    AddPlayerBody(engine, player);
}

} // namespace

const engine::Template& PlayerTemplate() {
    static const engine::Template player{"Player", BuildPlayer};
    return player;
}

} // namespace content
